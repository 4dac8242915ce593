#include "startup/resource_data.h"

#include <filesystem>
#include <unordered_map>

#include "config/game_config.h"
#include "foundation/string_utils.h"
#include "foundation/tools.h"
#include "platform/engine/file_io.h"

#include "foundation/file_utils.h"
#include "foundation/global.h"
#include "foundation/log_utils.h"
#include "foundation/path_utils.h"
#include "platform/json/json.h"
#include "scripthost/method_manager.h"

namespace orlimet {

namespace {

std::optional<std::vector<ResInfo>> ReadList(const std::string& path) {
  try {
    return platform::json::FromJson<std::vector<ResInfo>>(FileUtils::ReadAllText(path));
  } catch (const std::exception&) {
    return std::nullopt;  // empty, cut short or not a list: no list, as for the JSON text null
  }
}

std::string PackagedListPath() {
  auto methods = MethodManager::Singleton();
  return PathUtils::CombinePath({PathUtils::StreamingAssetsWWWPath(),
                                 methods ? methods->GetMethodName() : GameConfig::methodName(),
                                 Tools::GetPlatformDefines(), Global::strVersion});
}

}  // namespace

void ResourceData::Load(const std::string&) {
  const std::string own = PathUtils::CombinePath(MethodManager::ResourcePath(), Global::strVersion);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(own, ec)) {
    resourceDatas_ = ReadList(MethodManager::GetResPath(Global::strVersion));
    if (!resourceDatas_) LogUtils::Log("Load version file error!");
    return;
  }
  resourceDatas_ = ReadList(own);
  if (resourceDatas_) return;
  // The list of the downloaded content does not read (a power cut, a damaged disk). An older
  // list in its place only costs downloads: files it lists with other digests are fetched
  // again, while a list rebuilt from what is known of the last update alone would claim the
  // files of every other update for the packaged ones.
  for (const std::string& from : {MethodManager::ResourcePath() + ".previous/" + Global::strVersion,
                                  PackagedListPath()}) {
    if (!std::filesystem::is_regular_file(from, ec)) continue;
    resourceDatas_ = ReadList(from);
    if (!resourceDatas_) continue;
    LogUtils::LogError(StringUtils::LinkText({"The resource list ", own, " is unreadable: using ", from}));
    try {
      Save();
    } catch (const std::exception& e) {
      LogUtils::LogException(e);
    }
    return;
  }
  LogUtils::LogError(StringUtils::LinkText({"The resource list ", own, " is unreadable and has no copy"}));
  LogUtils::Log("Load version file error!");
}

void ResourceData::Update(const ResInfo& resinfo) { Apply({resinfo}); }

void ResourceData::Apply(const std::vector<ResInfo>& entries) {
  if (entries.empty()) return;  // an empty list written here would hide the packaged one
  if (!resourceDatas_) resourceDatas_.emplace();
  std::unordered_map<std::string, std::size_t> index;  // the first entry of a name
  index.reserve(resourceDatas_->size() + entries.size());
  for (std::size_t i = 0; i < resourceDatas_->size(); ++i) index.emplace((*resourceDatas_)[i].name, i);
  for (const auto& e : entries) {
    auto [it, added] = index.emplace(e.name, resourceDatas_->size());
    if (added) {
      resourceDatas_->push_back(e);
    } else {
      (*resourceDatas_)[it->second].md5 = e.md5;
      (*resourceDatas_)[it->second].size = e.size;
    }
  }
  Save();
}

namespace {

void AppendJsonString(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  for (unsigned char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          out += "\\u00";
          out += kHex[c >> 4];
          out += kHex[c & 15];
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
}

}  // namespace

// The mapper's compact form, written directly: a list of 100,000 files is saved in a
// fraction of the time a JSON tree of it takes.
std::string ResourceData::ToText(const std::vector<ResInfo>& list) {
  std::string out;
  out.reserve(list.size() * 80 + 2);
  out += '[';
  for (const auto& e : list) {
    if (out.size() > 1) out += ',';
    out += R"({"name":)";
    AppendJsonString(out, e.name);
    out += R"(,"md5":)";
    AppendJsonString(out, e.md5);
    out += R"(,"size":)";
    out += std::to_string(e.size);
    out += '}';
  }
  out += ']';
  return out;
}

void ResourceData::Save() {
  // The start reads it to know what the device holds: old or new after a power cut, never empty.
  platform::engine::WriteFileDurably(PathUtils::CombinePath(MethodManager::ResourcePath(), Global::strVersion),
                                     ToText(*resourceDatas_));
}

}  // namespace orlimet

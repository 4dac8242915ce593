#include "startup/update_set.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <regex>

#include "config/game_config.h"
#include "foundation/file_utils.h"
#include "foundation/log_utils.h"
#include "foundation/path_utils.h"
#include "foundation/string_utils.h"
#include "platform/crypto/md5.h"
#include "platform/engine/file_io.h"
#include "platform/json/json.h"
#include "scripthost/method_manager.h"
#include "startup/r_asset_map.h"
#include "startup/resource_data.h"

namespace orlimet {

namespace {

namespace fs = std::filesystem;

struct Journal {
  std::string version;
  std::vector<ResInfo> files;
  ORLIMET_JSON_FIELDS(Journal, version, files)
};

std::function<void(const std::string&)>& CommitStepHook() {
  static std::function<void(const std::string&)> hook;
  return hook;
}

void CommitStep(const std::string& step) {
  if (CommitStepHook()) CommitStepHook()(step);
}

std::string ResourceFolder() { return MethodManager::ResourcePath(); }

std::string StagedPath(const std::string& name) { return PathUtils::CombinePath(UpdateSet::StagingFolder(), name); }

// Everything written on the disk of path so far reaches the disk: one call for a whole set,
// where a flush per file would cost one file-system commit each.
void SyncDisk(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  ::syncfs(fd);
  ::close(fd);
}

std::string AssemblyName() {
  auto methods = MethodManager::Singleton();
  return StringUtils::LinkText({methods ? methods->GetMethodName() : GameConfig::methodName(), ".bytes"});
}

bool Lists(const std::vector<ResInfo>& entries, const std::string& name) {
  return std::any_of(entries.begin(), entries.end(), [&](const ResInfo& e) { return e.name == name; });
}

// The file of the set being verified: the staged copy, else the resource folder's.
std::optional<std::string> SetFile(const std::vector<ResInfo>& entries, const std::string& name) {
  if (Lists(entries, name)) return platform::engine::ReadWholeFile(StagedPath(name));
  return platform::engine::ReadWholeFile(PathUtils::CombinePath(ResourceFolder(), name));
}

void RollForward(const Journal& journal, ResourceData* datas) {
  const std::string folder = ResourceFolder();
  for (const auto& f : journal.files) {
    if (!PathUtils::IsSafeRelativeName(f.name)) continue;
    const std::string from = StagedPath(f.name);
    std::error_code ec;
    if (!fs::exists(from, ec)) continue;  // moved before an interruption
    const fs::path to = PathUtils::CombinePath(folder, f.name);
    fs::create_directories(to.parent_path());
    fs::rename(from, to);
    CommitStep("moved " + f.name);
  }
  ResourceData onDisk;
  if (!datas) {
    onDisk.Load(GameConfig::methodName());
    datas = &onDisk;
  }
  datas->Apply(journal.files);
  if (auto config = GameConfig::Singleton()) config->UpdateVersion(journal.version);
  SyncDisk(folder);  // the set is on the disk before the journal goes
  fs::remove(UpdateSet::JournalPath());
  std::error_code ec;
  fs::remove_all(UpdateSet::StagingFolder(), ec);
}

// Temp files of atomic writes ("<name>.tmp<pid>_<n>") that a crash left behind.
bool IsLeftover(const fs::path& p) {
  static const std::regex leftover(R"(.*\.tmp[0-9]+_[0-9]+)");
  return std::regex_match(p.filename().string(), leftover);
}

template <class Iterator>
void RemoveLeftovers(const std::string& folder) {
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return;
  std::vector<fs::path> found;
  for (auto it = Iterator(folder, ec); !ec && it != Iterator(); it.increment(ec))
    if (it->is_regular_file(ec) && IsLeftover(it->path())) found.push_back(it->path());
  for (const auto& p : found) fs::remove(p, ec);
}

}  // namespace

std::string UpdateSet::StagingFolder() { return ResourceFolder() + ".staging"; }

std::string UpdateSet::JournalPath() { return ResourceFolder() + ".commit"; }

void UpdateSet::RecoverAtStart() {
  try {
    FinishPending(nullptr);
  } catch (const std::exception& e) {
    // The journal stays, and the hand-over and the next start try again.
    LogUtils::LogError(StringUtils::LinkText({"The update under way could not be finished: ", e.what()}));
  }
  RemoveLeftovers<fs::recursive_directory_iterator>(ResourceFolder());
  RemoveLeftovers<fs::recursive_directory_iterator>(StagingFolder());
  RemoveLeftovers<fs::directory_iterator>(fs::path(ResourceFolder()).parent_path().string());  // journals
}

bool UpdateSet::FinishPending(ResourceData* datas) {
  auto text = platform::engine::ReadWholeFile(JournalPath());
  if (!text) return false;
  std::optional<Journal> journal;
  try {
    journal = platform::json::FromJson<Journal>(*text);
  } catch (const std::exception&) {
  }
  if (!journal) {
    // Journals are written whole and renamed into place: one that does not read was not
    // written by a commit.
    LogUtils::LogError("The update journal " + JournalPath() + " is unreadable: the update is dropped");
    std::error_code ec;
    fs::remove(JournalPath(), ec);
    Discard();
    return false;
  }
  RollForward(*journal, datas);
  return true;
}

bool UpdateSet::IsStaged(const ResInfo& entry) {
  if (!PathUtils::IsSafeRelativeName(entry.name)) return false;
  auto bytes = platform::engine::ReadWholeFile(StagedPath(entry.name));
  if (!bytes) return false;
  const std::string digest = platform::crypto::Md5Hex(*bytes, true);
  return digest.size() == entry.md5.size() &&
         std::equal(digest.begin(), digest.end(), entry.md5.begin(),
                    [](char a, char b) { return a == std::toupper(static_cast<unsigned char>(b)); });
}

void UpdateSet::Stage(const ResInfo& entry, std::string_view bytes) {
  const std::string path = StagedPath(entry.name);
  platform::engine::WriteFileAtomically(path, bytes);
}

std::string UpdateSet::Verify(const std::vector<ResInfo>& entries) {
  const std::string assembly = AssemblyName();
  const std::string signature = assembly + ".sig";
  // The assembly and its signature are read from one set: the resource folder's pair once
  // it holds an assembly, else the packaged pair, which no update changes.
  if (Lists(entries, assembly) || Lists(entries, signature)) {
    auto bytes = SetFile(entries, assembly);
    auto sig = SetFile(entries, signature);
    if (!bytes) return "the new set has a signature but no script assembly " + assembly;
    if (!sig) return "the new set's script assembly " + assembly + " has no signature";
    if (!MethodManager::SignedByProduct(*bytes, *sig))
      return "the new set's script assembly " + assembly + " is not signed by the product's signing key";
  }
  if (Lists(entries, "resourceinfo")) {
    try {
      auto text = SetFile(entries, "resourceinfo");
      if (!text || !platform::json::FromJson<RAssetMapData>(*text)) return "the new set's resourceinfo is no asset map";
    } catch (const std::exception& e) {
      return std::string("the new set's resourceinfo is no asset map: ") + e.what();
    }
  }
  return {};
}

void UpdateSet::Commit(const std::vector<ResInfo>& entries, const std::string& version, ResourceData& datas) {
  if (entries.empty()) {  // nothing to move: the version alone is the set
    if (auto config = GameConfig::Singleton()) config->UpdateVersion(version);
    return;
  }
  Journal journal{version, entries};
  const std::string product = fs::path(JournalPath()).parent_path().string();
  SyncDisk(product);  // the staged files are on the disk before the journal names them
  platform::engine::WriteFileAtomically(JournalPath(), platform::json::ToJson(journal));
  SyncDisk(product);
  CommitStep("journal");
  RollForward(journal, &datas);
}

void UpdateSet::Discard() {
  std::error_code ec;
  fs::remove_all(StagingFolder(), ec);
}

void UpdateSet::SetCommitStepHookForTests(std::function<void(const std::string& step)> hook) {
  CommitStepHook() = std::move(hook);
}

bool UpdateSet::SetAsideFailedContent() {
  const std::string folder = ResourceFolder();
  std::error_code ec;
  if (!fs::is_regular_file(PathUtils::CombinePath(folder, AssemblyName()), ec)) return false;
  const std::string aside = folder + ".failed";
  fs::remove_all(aside, ec);
  fs::rename(folder, aside, ec);
  return !ec;
}

}  // namespace orlimet

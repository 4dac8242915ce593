#include "startup/r_asset_map.h"

#include <algorithm>
#include <filesystem>

#include "foundation/file_utils.h"
#include "foundation/log_utils.h"
#include "foundation/manager_center.h"
#include "startup/update_limits.h"

namespace orlimet {

RAssetMapData::AssetMapEntry::AssetMapEntry(std::string asset, std::string bundle)
    : bundleName(std::move(bundle)), assetName(std::move(asset)), bundelType(GetBundleType(*bundleName)) {}

BundleType RAssetMapData::AssetMapEntry::GetBundleType(std::string_view bundleName) {
  for (std::size_t t = 0; t < kBundleTypeNames.size(); ++t) {
    std::string_view name = kBundleTypeNames[t];
    if (bundleName.size() > name.size() && bundleName.substr(0, name.size()) == name &&
        bundleName[name.size()] == '_')
      return static_cast<BundleType>(t);
  }
  return BundleType::shared;
}

void RAssetMapData::ClearBuildPath() {
  for (auto& e : maniFestList)
    if (e) e->bundleBuildPath.clear();
}

RAssetMap::RAssetMap() = default;

std::shared_ptr<RAssetMap> RAssetMap::Singleton() {
  auto& center = ManagerCenter::Singleton();
  if (auto map = center.Get<RAssetMap>()) return map;
  auto map = std::make_shared<RAssetMap>();
  center.Add(map);
  return map;
}

std::string RAssetMap::GetBundelName(std::string_view assetName) const {
  for (const auto& e : assetMapData.assetEntryList)
    if (e && e->assetName && *e->assetName == assetName) return e->bundleName.value_or("");
  return "";
}

namespace {
void AddDistinct(std::vector<std::string>& names, const std::optional<std::string>& name) {
  std::string n = name.value_or("");
  if (std::find(names.begin(), names.end(), n) == names.end()) names.push_back(std::move(n));
}
}  // namespace

std::vector<std::string> RAssetMap::GetBundleByType(BundleType type) const {
  std::vector<std::string> out;
  for (const auto& e : assetMapData.assetEntryList)
    if (e && e->bundelType == type) AddDistinct(out, e->bundleName);
  return out;
}

std::vector<std::string> RAssetMap::GetAllBundleName() const {
  std::vector<std::string> out;
  for (const auto& e : assetMapData.assetEntryList)
    if (e) AddDistinct(out, e->bundleName);
  return out;
}

void RAssetMap::Clear() {
  assetMapData.methodName.clear();
  assetMapData.assetEntryList.clear();
  assetMapData.maniFestList.clear();
}

std::vector<std::string>* RAssetMap::GetAllDependencies(std::string_view bundleName) {
  for (auto& e : assetMapData.maniFestList)
    if (e && e->bundleName == bundleName) return &e->Dependencies;
  return nullptr;
}

std::string RAssetMap::GetBundleBuildPath(std::string_view bundleName) const {
  for (const auto& e : assetMapData.maniFestList)
    if (e && e->bundleName == bundleName) return e->bundleBuildPath;
  return "";
}

void RAssetMap::SetMethodName(std::string methodName) { assetMapData.methodName = std::move(methodName); }

RAssetMap& RAssetMap::Init(RAssetMapData data) {
  assetMapData = std::move(data);
  return *this;
}

void RAssetMap::AddManiFestEntry(const platform::engine::AssetBundleManifest* mainFest,
                                 const std::string& bundleBuildPath) {
  if (!mainFest || mainFest->GetAllAssetBundles().empty()) return;
  for (const auto& name : mainFest->GetAllAssetBundles()) {
    auto entry = std::make_shared<RAssetMapData::PlatFormManiFestEntry>();
    entry->bundleBuildPath = bundleBuildPath;
    entry->bundleName = name;
    LogUtils::Log("AddManiFestEntry = " + name + "  " + bundleBuildPath);
    UpdateMainFestEntry(entry);
    // Only a newly listed bundle gets the manifest's dependencies; the others keep theirs.
    auto deps = mainFest->GetAllDependencies(name);
    entry->Dependencies.insert(entry->Dependencies.end(), deps.begin(), deps.end());
  }
}

void RAssetMap::UpdateMainFestEntry(const std::shared_ptr<RAssetMapData::PlatFormManiFestEntry>& entry) {
  for (const auto& e : assetMapData.maniFestList)
    if (e && e->bundleName == entry->bundleName) return;
  assetMapData.maniFestList.push_back(entry);
}

void RAssetMap::AddAssetEntry(std::shared_ptr<RAssetMapData::AssetMapEntry> entry) { UpdateAssetEntry(std::move(entry)); }

void RAssetMap::UpdateAssetEntry(std::shared_ptr<RAssetMapData::AssetMapEntry> entry) {
  if (!entry) return;
  for (auto& e : assetMapData.assetEntryList) {
    if (e && e->assetName == entry->assetName) {
      e->assetName = entry->assetName;
      e->bundleName = entry->bundleName;
      e->bundelType = entry->bundelType;
      return;
    }
  }
  assetMapData.assetEntryList.push_back(std::move(entry));
}

std::string RAssetMap::ToString() const { return platform::json::ToJson(assetMapData); }

RAssetMapFile RAssetMapLoader::Read(const std::string& path) {
  RAssetMapFile file;
  try {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    const auto cap = UpdateLimits::Current().assetMapMaxBytes;
    if (!ec && size > static_cast<std::uintmax_t>(cap)) {
      file.kind = RAssetMapFile::Kind::kRefused;
      file.fault = "it is larger than " + std::to_string(cap) + " bytes";
      return file;
    }
    std::string text = FileUtils::ReadAllText(path);
    if (text.empty()) return file;
    // A file that grew between the size and the read is held to the same cap.
    if (text.size() > static_cast<std::size_t>(cap)) {
      file.kind = RAssetMapFile::Kind::kRefused;
      file.fault = "it is larger than " + std::to_string(cap) + " bytes";
      return file;
    }
    file.map = platform::json::FromJson<RAssetMapData>(text);
    if (file.map) {
      file.kind = RAssetMapFile::Kind::kMap;
    } else {
      file.kind = RAssetMapFile::Kind::kRefused;
      file.fault = "it is no asset map";
    }
  } catch (const std::exception& e) {
    file.kind = RAssetMapFile::Kind::kMalformed;
    file.map.reset();
    file.fault = e.what();
    file.failure = std::current_exception();
  }
  return file;
}

void RAssetMapLoader::Deserialize(const std::string& path) {
  RAssetMapFile file = Read(path);
  switch (file.kind) {
    case RAssetMapFile::Kind::kNone:
      return;
    case RAssetMapFile::Kind::kMap:
      RAssetMap::Singleton()->assetMapData = std::move(*file.map);
      return;
    case RAssetMapFile::Kind::kRefused:
      LogUtils::LogError("Deserialize resourceinfo Error! path is" + path);
      return;
    case RAssetMapFile::Kind::kMalformed:
      try {
        std::rethrow_exception(file.failure);
      } catch (const std::exception& e) {
        LogUtils::LogException(e);
      }
      return;
  }
}

}  // namespace orlimet

#pragma once
// The asset map: which bundle holds an asset, which bundles belong to a category, and each
// bundle's build path and dependencies. Read from "resourceinfo" at hand-over.

#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/i_manager.h"
#include "platform/engine/asset_bundle_manifest.h"
#include "platform/json/json.h"
#include "startup/bundle_type.h"

namespace orlimet {

struct RAssetMapData {
  struct PlatFormManiFestEntry {
    std::string bundleBuildPath;
    std::string bundleName;
    std::vector<std::string> Dependencies;
    ORLIMET_JSON_FIELDS(PlatFormManiFestEntry, bundleBuildPath, bundleName, Dependencies)
  };

  struct AssetMapEntry {
    std::optional<std::string> bundleName;
    std::optional<std::string> assetName;
    BundleType bundelType = BundleType::shared;

    AssetMapEntry() = default;
    AssetMapEntry(std::string assetName, std::string bundleName);
    // The category that the bundle name's prefix gives; shared when none matches.
    static BundleType GetBundleType(std::string_view bundleName);
    ORLIMET_JSON_FIELDS(AssetMapEntry, bundleName, assetName, bundelType)
  };

  std::vector<std::shared_ptr<PlatFormManiFestEntry>> maniFestList;
  std::vector<std::shared_ptr<AssetMapEntry>> assetEntryList;
  std::string methodName;

  RAssetMapData() = default;
  // New lists holding the same entry objects.
  RAssetMapData(const RAssetMapData& other) = default;
  void ClearBuildPath();
  ORLIMET_JSON_FIELDS(RAssetMapData, maniFestList, assetEntryList, methodName)
};

struct BundleChunk {
  std::string m_Key;
  std::optional<std::vector<std::uint8_t>> m_Data;
};

class RAssetMap : public IManager {
 public:
  RAssetMap();

  // The registered map; registers a new empty one when there is none.
  static std::shared_ptr<RAssetMap> Singleton();

  std::string GetBundelName(std::string_view assetName) const;
  std::vector<std::string> GetBundleByType(BundleType type) const;
  std::vector<std::string> GetAllBundleName() const;
  void Clear();
  // The entry's own list (not a copy), or null when no bundle has that name.
  std::vector<std::string>* GetAllDependencies(std::string_view bundleName);
  std::string GetBundleBuildPath(std::string_view bundleName) const;
  void SetMethodName(std::string methodName);
  RAssetMap& Init(RAssetMapData data);
  void Init() {}
  void UnInit() override {}
  void AddManiFestEntry(const platform::engine::AssetBundleManifest* mainFest, const std::string& bundleBuildPath);
  void AddAssetEntry(std::shared_ptr<RAssetMapData::AssetMapEntry> entry);
  // The "resourceinfo" text of the map.
  std::string ToString() const;

  RAssetMapData assetMapData;

 private:
  void UpdateAssetEntry(std::shared_ptr<RAssetMapData::AssetMapEntry> entry);
  void UpdateMainFestEntry(const std::shared_ptr<RAssetMapData::PlatFormManiFestEntry>& entry);
};

// What a "resourceinfo" file holds, as the hand-over reads it. The set check reads a new
// set's file the same way, so that nothing it lets through is dropped at the next start.
struct RAssetMapFile {
  enum class Kind {
    kNone,       // missing or empty: the map is left as it is
    kMap,        // an asset map within the cap
    kRefused,    // over the cap, or JSON that is not an asset map
    kMalformed,  // not JSON, a value of the wrong type, or unreadable
  };
  Kind kind = Kind::kNone;
  std::optional<RAssetMapData> map;
  std::string fault;           // why it was refused or malformed
  std::exception_ptr failure;  // kMalformed: what the reading raised
};

class RAssetMapLoader {
 public:
  static RAssetMapFile Read(const std::string& path);
  // Replaces the registered map with the one in the file; a missing, empty or unreadable
  // file changes nothing.
  static void Deserialize(const std::string& path);
};

}  // namespace orlimet

// The start-up subsystem's members that the script uses: the configuration and the asset map.
// (The version check's members are bound with the HTTP facade.)

#include "bindings/bindings.h"
#include "config/game_config.h"
#include "config/game_model.h"
#include "platform/script/binder.h"
#include "startup/bundle_type.h"
#include "startup/lancher.h"
#include "startup/r_asset_map.h"

namespace orlimet {

using platform::script::ScriptDomain;

void BindStartup(ScriptDomain& d) {
  d.Enum<GameModel>("GameModel", {{"Native", GameModel::Native}, {"Vesta", GameModel::Vesta}});
  d.Class<GameConfig>("GameConfig")
      .StaticProperty("Singleton", &GameConfig::Singleton)
      .Property("LocalVersion", &GameConfig::LocalVersion)
      .Property("Version", &GameConfig::Version)
      .Property("ShowLogFlag", &GameConfig::ShowLogFlag)
      .Property("Environment", &GameConfig::Environment, &GameConfig::SetEnvironment)
      .Property("LocalEnvironment", &GameConfig::LocalEnvironment)
      .Method("GetModel", &GameConfig::GetModel);

  std::vector<std::pair<std::string, long long>> types;
  for (std::size_t t = 0; t < kBundleTypeNames.size(); ++t)
    types.emplace_back(std::string(kBundleTypeNames[t]), static_cast<long long>(t));
  d.Enum<BundleType>("BundleType", types);
  d.Class<RAssetMap>("RAssetMap")
      .StaticProperty("Singleton", &RAssetMap::Singleton)
      .Method("GetBundelName", &RAssetMap::GetBundelName)
      .Method("GetBundleByType", &RAssetMap::GetBundleByType)
      .Method("GetAllBundleName", &RAssetMap::GetAllBundleName)
      .Method("Clear", &RAssetMap::Clear);
  d.Class<Lancher::EditorRunScript>("Lancher.EditorRunScript").Base<platform::engine::Component>();
}

}  // namespace orlimet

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
      .StaticProperty("Singleton", [] { return GameConfig::Singleton(); })
      .Property("LocalVersion", [](const GameConfig& c) { return c.LocalVersion(); })
      .Property("Version", [](GameConfig& c) { return c.Version(); })
      .Property("ShowLogFlag", [](const GameConfig& c) { return c.ShowLogFlag(); })
      .Property(
          "Environment", [](const GameConfig& c) { return c.Environment(); },
          [](GameConfig& c, std::string value) { c.SetEnvironment(std::move(value)); })
      .Property("LocalEnvironment", [](const GameConfig& c) { return c.LocalEnvironment(); })
      .Method("GetModel", [](const GameConfig& c) { return c.GetModel(); });

  std::vector<std::pair<std::string, long long>> types;
  for (std::size_t t = 0; t < kBundleTypeNames.size(); ++t)
    types.emplace_back(std::string(kBundleTypeNames[t]), static_cast<long long>(t));
  d.Enum<BundleType>("BundleType", types);
  d.Class<RAssetMap>("RAssetMap")
      .StaticProperty("Singleton", [] { return RAssetMap::Singleton(); })
      .Method("GetBundelName", [](const RAssetMap& m, std::string_view asset) { return m.GetBundelName(asset); })
      .Method("GetBundleByType", [](const RAssetMap& m, BundleType type) { return m.GetBundleByType(type); })
      .Method("GetAllBundleName", [](const RAssetMap& m) { return m.GetAllBundleName(); })
      .Method("Clear", [](RAssetMap& m) { m.Clear(); });
  d.Class<Lancher::EditorRunScript>("Lancher.EditorRunScript").Base<platform::engine::Component>();
}

}  // namespace orlimet

#include "bindings/shell_registration.h"

#include "bindings/bindings.h"
#include "build_settings.h"
#include "config/game_config.h"
#include "native/native_plugins.h"
#include "platform/http/http_manager.h"
#include "startup/orlimet_manager_constructor.h"
#include "startup/scene_bundles.h"

namespace orlimet {

void RegisterShell(TypeRegistry& registry, platform::engine::Player& player) {
  RegisterGameConfig(registry);
  OrlimetManagerConstructor::Register(registry);
  RegisterScriptHost(registry);
  Client::RegisterNativeBridgeTypes();
  RegisterSceneContent(platform::engine::ComponentTypes::Instance());
  platform::http::HTTPManager::RegisterFrameService(player);
  if (*build_settings::kExtraTrustedCaFile != '\0')
    platform::http::HTTPManager::SetExtraTrustedCaFile(build_settings::kExtraTrustedCaFile);
}

}  // namespace orlimet

#pragma once
// The start scene, built in code as a real scene would hold it: a canvas with the launcher
// and its three panels, an event system, and the app-state message dispatcher.

#include "platform/engine/player.h"

namespace orlimet {

// Registers the builder of the scene named Global::strStartSceneName.
void RegisterStartScene(platform::engine::Player& player);
void BuildStartScene(platform::engine::Player& player);

}  // namespace orlimet

#pragma once
// The one place that wires the shell into a player: the classes found by name and the
// per-frame services. Nothing registers itself; the player and the tests call this.

#include "foundation/type_registry.h"
#include "platform/engine/player.h"

namespace orlimet {

void RegisterShell(TypeRegistry& registry, platform::engine::Player& player);

}  // namespace orlimet

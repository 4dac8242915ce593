#pragma once

#include <cstdint>

namespace orlimet {

// How the app runs: inside a native host app, or stand-alone.
enum class GameModel : std::int32_t { Native = 0, Vesta = 1 };

}  // namespace orlimet

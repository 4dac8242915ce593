#pragma once
// Helpers of the bridge tests: image files made at test time and frames run until a result.

#include <chrono>
#include <functional>
#include <string>

#include "platform/engine/color32.h"
#include "platform/engine/player.h"

namespace bridges_test {

// Writes a w x h PNG whose bottom-left pixel has that colour; gives its path.
std::string WritePng(const std::string& path, int w, int h, platform::engine::Color32 bottomLeft);

// Runs frames until done() holds (loads end on other threads); false when the bound passes.
bool FramesUntil(platform::engine::Player& player, const std::function<bool()>& done,
                 std::chrono::milliseconds bound = std::chrono::seconds(10));

}  // namespace bridges_test

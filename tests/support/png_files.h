#pragma once
// Image files made at test time with the engine's own encoder.

#include <string>

#include "platform/engine/color32.h"

namespace testing_support {

// The bytes of a w x h PNG, clear but for its bottom-left pixel.
std::string PngOf(int w, int h, platform::engine::Color32 bottomLeft = {});
// The same written to path; gives path.
std::string WritePng(const std::string& path, int w, int h, platform::engine::Color32 bottomLeft = {});

}  // namespace testing_support

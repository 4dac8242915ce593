#pragma once
// A colour of four 8-bit channels.

#include <cstdint>

#include "platform/engine/math_types.h"

namespace platform::engine {

struct Color32 {
  std::uint8_t r = 0, g = 0, b = 0, a = 0;

  constexpr Color32() = default;
  constexpr Color32(std::uint8_t r_, std::uint8_t g_, std::uint8_t b_, std::uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}

  // Each channel over 255.
  constexpr operator Color() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }

  friend constexpr bool operator==(Color32 x, Color32 y) = default;
};

}  // namespace platform::engine

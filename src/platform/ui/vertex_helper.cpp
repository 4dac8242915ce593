/*
 * Converts colours to 8-bit channels and appends quads to the geometry buffer.
 */
#include "platform/ui/vertex_helper.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace platform::ui {

Color32 ToColor32(engine::Color c) {
  auto channel = [](float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
  };
  return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
}

// Indices count from the vertices already present: with four in the buffer, the triangles are (4,
// 5, 6) and (6, 7, 4).
void VertexHelper::AddUIVertexQuad(const UIVertex (&quad)[4]) {
  int start = currentVertCount();
  for (const auto& v : quad) AddVert(v);
  AddTriangle(start, start + 1, start + 2);
  AddTriangle(start + 2, start + 3, start);
}

}  // namespace platform::ui

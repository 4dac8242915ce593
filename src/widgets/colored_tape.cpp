/*
 * Draws a strip of colour stops as quads whose corner colours blend from one stop to the next,
 * with an optional outline, and translates between places on the strip and colours. OnPopulateMesh
 * stores the rectangle's size in RectSize; the lookups by position, GetPosition and GetScale
 * calculate with that stored size. The setters change m_Colors and mark the graphic dirty, so the
 * mesh follows at its next build.
 */
#include "widgets/colored_tape.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace orlimet {

using platform::ui::UIVertex;
using platform::ui::VertexHelper;

namespace {

void AddQuad(VertexHelper& vh, const UIVertex& a, const UIVertex& b, const UIVertex& c, const UIVertex& d) {
  const UIVertex quad[4] = {a, b, c, d};
  vh.AddUIVertexQuad(quad);
}

// The corners go top left, top right, bottom right, bottom left, as in the strip's own quads.
void AddBand(VertexHelper& vh, float x0, float y0, float x1, float y1, platform::engine::Color colour) {
  AddQuad(vh, ColoredTape::GetUIVertex({x0, y1}, colour), ColoredTape::GetUIVertex({x1, y1}, colour),
          ColoredTape::GetUIVertex({x1, y0}, colour), ColoredTape::GetUIVertex({x0, y0}, colour));
}

}  // namespace

UIVertex ColoredTape::GetUIVertex(Vector2 point, Color color) {
  UIVertex v;
  v.position = {point.x, point.y, 0};
  v.color = platform::ui::ToColor32(color);
  return v;
}

// Widens the line by half of LineWidth to each side. From (0, 0) to (10, 0) with width 4, a is 2
// and b is 0, so the offset is (0, 2) and the corners are (0, 2), (10, 2), (10, -2), (0, -2).
std::vector<UIVertex> ColoredTape::GetQuad(Vector2 startPos, Vector2 endPos, Color color, float LineWidth) {
  const float d = Vector2::Distance(startPos, endPos);
  Vector2 offset;
  // A segment without length has no direction to widen across.
  if (d > 0) {
    const float a = (LineWidth / 2) * (endPos.x - startPos.x) / d;
    const float b = (LineWidth / 2) * (endPos.y - startPos.y) / d;
    // The choice of sign keeps the offset pointing up for a line drawn from right to left too, so
    // the first two corners stay on the upper side.
    offset = a > 0 ? Vector2{-b, a} : Vector2{b, -a};
  }
  return {GetUIVertex(startPos + offset, color), GetUIVertex(endPos + offset, color),
          GetUIVertex(endPos - offset, color), GetUIVertex(startPos - offset, color)};
}

void ColoredTape::SetColors(const std::vector<Color>& colors) {
  // Stops past kMaxColors are dropped.
  m_Colors.assign(colors.begin(), colors.begin() + std::min<std::ptrdiff_t>(std::ssize(colors), kMaxColors));
  SetAllDirty();
}

void ColoredTape::SetColors(float value, E_PaletteMode mode) {
  // Another mode leaves the stops and the mesh alone.
  if (mode != E_PaletteMode::Red && mode != E_PaletteMode::Green && mode != E_PaletteMode::Blue) return;
  std::vector<Color> stops = m_Colors;
  for (auto& c : stops) {
    if (mode == E_PaletteMode::Red) c.r = value;
    if (mode == E_PaletteMode::Green) c.g = value;
    if (mode == E_PaletteMode::Blue) c.b = value;
  }
  m_Colors = std::move(stops);
  Rebuild();
}

void ColoredTape::Rebuild() { SetAllDirty(); }

ColoredTape::Color ColoredTape::GetColor(int index) const {
  if (index < 0 || index >= colorCount()) return Color::white();
  return m_Colors[static_cast<size_t>(index)];
}

void ColoredTape::OnPopulateMesh(VertexHelper& vh) {
  // Stored first because DrawOutline reads it below.
  RectSize = GetPixelAdjustedRect().size();
  vh.Clear();
  const float w = RectSize.x, h = RectSize.y;
  const int n = colorCount();
  // A strip needs two stops: n stops make n - 1 quads, so 7 stops on a height of 120 give quads 20
  // high. With fewer, just the outline can be drawn.
  if (n >= 2) {
    if (TapeDirection == E_DrawDirection::Vertical) {
      const float segment = h / static_cast<float>(n - 1);
      float top = h / 2;
      for (int i = 0; i + 1 < n; ++i) {
        const float bottom = top - segment;
        const Color& upper = m_Colors[static_cast<size_t>(i)];
        const Color& lower = m_Colors[static_cast<size_t>(i + 1)];
        AddQuad(vh, GetUIVertex({-w / 2, top}, upper), GetUIVertex({w / 2, top}, upper),
                GetUIVertex({w / 2, bottom}, lower), GetUIVertex({-w / 2, bottom}, lower));
        top = bottom;
      }
    } else {
      const float segment = w / static_cast<float>(n - 1);
      float left = -w / 2;
      for (int i = 0; i + 1 < n; ++i) {
        const float right = left + segment;
        const Color& first = m_Colors[static_cast<size_t>(i)];
        const Color& next = m_Colors[static_cast<size_t>(i + 1)];
        AddQuad(vh, GetUIVertex({left, h / 2}, first), GetUIVertex({right, h / 2}, next),
                GetUIVertex({right, -h / 2}, next), GetUIVertex({left, -h / 2}, first));
        left = right;
      }
    }
  }
  if (Outline) DrawOutline(vh);
}

void ColoredTape::DrawOutline(VertexHelper& vh) const {
  const float w = RectSize.x, h = RectSize.y, L = OuelineWidth;
  // The side bands are 2 * L taller than the strip and cover the corners, while the top and bottom
  // bands keep to its width. The bands thus do not overlap, and a translucent outline is not
  // blended twice at the corners.
  AddBand(vh, -w / 2 - L, -h / 2 - L, -w / 2, h / 2 + L, OutlineColor);
  AddBand(vh, w / 2, -h / 2 - L, w / 2 + L, h / 2 + L, OutlineColor);
  AddBand(vh, -w / 2, h / 2, w / 2, h / 2 + L, OutlineColor);
  AddBand(vh, -w / 2, -h / 2 - L, w / 2, -h / 2, OutlineColor);
}

ColoredTape::Color ColoredTape::GetColor(Vector2 position) const {
  float length, d;
  switch (TapeDirection) {
    case E_DrawDirection::Vertical:
      length = RectSize.y;
      d = RectSize.y / 2 - position.y;
      break;
    case E_DrawDirection::Horizontal:
      length = RectSize.x;
      d = RectSize.x / 2 + position.x;
      break;
    default:
      return Color::white();
  }
  const int n = colorCount();
  if (n == 0) return Color::white();
  // A position or a size that is not a number lies nowhere along the strip.
  if (std::isnan(d) || std::isnan(length)) return Color::white();
  // With one stop n - 1 is 0, so this must come before the division below.
  if (n == 1 || length <= 0) return m_Colors.front();
  const float segment = length / static_cast<float>(n - 1);
  // Along the strip in segments, the far end included in the last one. An endless or
  // vanishing size makes no stop count (and no int) out of range.
  float t = std::clamp(d, 0.0f, length) / segment;
  t = std::isnan(t) ? 0.0f : std::clamp(t, 0.0f, static_cast<float>(n - 1));
  // Ends at n - 2 so that i + 1 exists. With 3 stops on a width of 100, x = 25 gives t = 1.5, i =
  // 1 and an even mix of the last two; x = 50 gives t = 2, i = 1 and f = 1, the last stop itself.
  const int i = std::clamp(static_cast<int>(t), 0, n - 2);
  const float f = std::min(t - static_cast<float>(i), 1.0f);
  const Color& a = m_Colors[static_cast<size_t>(i)];
  const Color& b = m_Colors[static_cast<size_t>(i + 1)];
  return a * (1 - f) + b * f;
}

// The first match wins. A colour that is no stop also gives 0, so a caller cannot tell it from the
// first stop.
int ColoredTape::returnIndex(Color color) const {
  for (int i = 0; i < colorCount(); ++i)
    if (m_Colors[static_cast<size_t>(i)] == color) return i;
  return 0;
}

// Starts at the stop of the strongest channel and moves m of one step towards the stop of the
// second strongest; the weakest channel and alpha play no part. With the stops red, magenta, blue,
// cyan, green, yellow, red on a vertical strip 120 high, (1, 0.5, 0) starts at the bottom red, y =
// -60, and moves half of 20 up to -50.
ColoredTape::Vector2 ColoredTape::GetPosition(Color color) const {
  const int n = colorCount();
  if (n < 2) return {0, 0};
  std::array<float, 3> sorted{color.r, color.g, color.b};
  std::sort(sorted.begin(), sorted.end());
  const float high = sorted[2], m = sorted[1];
  const Color red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1};
  // Ties favour red, then green, here, but blue, then green, for the middle. Yellow (1, 1, 0) thus
  // gets red as dominant and green as middle, not one channel twice.
  const Color dominant = color.r == high ? red : color.g == high ? green : blue;
  Color middle = red;
  if (color.r == m) middle = red;
  if (color.g == m) middle = green;
  if (color.b == m) middle = blue;
  int i1 = returnIndex(dominant), i2 = returnIndex(middle);
  // Red closes the hue circle at the far end.
  if (dominant == red && middle == green) i1 = n - 1;
  if (middle == red && dominant == green) i2 = n - 1;
  const float steps = static_cast<float>(n - 1);
  const float w = RectSize.x, h = RectSize.y;
  switch (TapeDirection) {
    case E_DrawDirection::Vertical: {
      Vector2 p1{0, h / 2 - h * static_cast<float>(i1) / steps};
      Vector2 p2{0, h / 2 - h * static_cast<float>(i2) / steps};
      const float sign = p2.y < p1.y ? -1.0f : 1.0f;
      return p1 + Vector2{0, sign * m * h / steps};
    }
    case E_DrawDirection::Horizontal: {
      Vector2 p1{w * static_cast<float>(i1) / steps - w / 2, 0};
      Vector2 p2{w * static_cast<float>(i2) / steps - w / 2, 0};
      const float sign = p2.x < p1.x ? -1.0f : 1.0f;
      return p1 + Vector2{sign * m * w / steps, 0};
    }
    default:
      return {0, 0};
  }
}

float ColoredTape::GetScale(Color color) const {
  const Vector2 p = GetPosition(color);
  const float w = RectSize.x, h = RectSize.y;
  switch (TapeDirection) {
    case E_DrawDirection::Vertical:
      // The share of the height measured from the top: 0 there, 0.5 in the middle, 1 at the
      // bottom.
      return h != 0 ? std::fabs((h / 2 - p.y) / h) : 0;
    case E_DrawDirection::Horizontal:
      return w != 0 ? std::fabs((p.x - w / 2) / w) : 0;
    default:
      return 0;
  }
}

}  // namespace orlimet

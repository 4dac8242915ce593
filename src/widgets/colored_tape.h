#pragma once
// A strip of colour stops blended into one another, vertical or horizontal, with an optional
// outline, that answers a colour picker's questions: the colour at a point, where a colour
// lies on a hue strip and how far along that is, and a strip that varies one channel.
//
// Coordinates are relative to the rectangle's centre. The first stop lies at the top of a
// vertical strip and at the left end of a horizontal one, the others evenly spaced after it.

#include <vector>

#include "platform/engine/math_types.h"
#include "platform/ui/graphic.h"
#include "platform/ui/vertex_helper.h"

namespace orlimet {

class ColoredTape : public platform::ui::MaskableGraphic {
 public:
  using Color = platform::engine::Color;
  using Vector2 = platform::engine::Vector2;

  enum class E_PaletteMode { Hue = 0, Saturation = 1, Brightness = 2, Red = 3, Green = 4, Blue = 5 };
  enum class E_DrawDirection { Vertical = 0, Horizontal = 1 };

  // Every stop after the first is a quad of the strip: no colour picker needs more stops.
  static constexpr int kMaxColors = 1024;

  E_DrawDirection TapeDirection = E_DrawDirection::Vertical;
  bool Outline = true;
  float OuelineWidth = 1.0f;
  Color OutlineColor = Color::black();
  // Width and height of the strip as of the last geometry build.
  Vector2 RectSize;

  // The stops become colors, in order (the first kMaxColors of them); the strip is redrawn.
  virtual void SetColors(const std::vector<Color>& colors);
  // The blended colour at a position; beyond the ends, the colour of the nearer end.
  virtual Color GetColor(Vector2 position) const;
  // Where a colour lies on a hue strip whose stops include pure red, green and blue.
  virtual Vector2 GetPosition(Color color) const;
  // How far along the strip GetPosition lies.
  virtual float GetScale(Color color) const;
  // Requests a full redraw.
  virtual void Rebuild();

  // Every stop gets value in one channel (Red, Green or Blue); the other modes build no
  // stops and leave the strip as it is.
  void SetColors(float value, E_PaletteMode mode);
  // The stop at index; white for an index outside the stops.
  Color GetColor(int index) const;
  int colorCount() const { return static_cast<int>(m_Colors.size()); }

  // The four bands just outside the rectangle, OuelineWidth wide.
  void DrawOutline(platform::ui::VertexHelper& vh) const;
  static platform::ui::UIVertex GetUIVertex(Vector2 point, Color color);
  // A band LineWidth wide along the segment from startPos to endPos.
  static std::vector<platform::ui::UIVertex> GetQuad(Vector2 startPos, Vector2 endPos, Color color, float LineWidth);

 protected:
  void OnPopulateMesh(platform::ui::VertexHelper& vh) override;

 private:
  int returnIndex(Color color) const;

  std::vector<Color> m_Colors{Color{1, 0, 0, 1}, Color{1, 0, 1, 1}};
};

}  // namespace orlimet

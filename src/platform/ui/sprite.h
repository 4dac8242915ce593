#pragma once
// Sprites as the UI draws them: a rectangle of a texture and its density.

#include <memory>

#include "platform/engine/math_types.h"
#include "platform/engine/texture.h"

namespace platform::ui {

using engine::Rect;
using engine::Texture2D;

// The plain white texture graphics are drawn with when they have none of their own.
const std::shared_ptr<Texture2D>& WhiteTexture();

// Texture coordinates as (x min, y min, x max, y max).
struct UVRect {
  float xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  friend bool operator==(const UVRect&, const UVRect&) = default;
};

// A rectangle of a texture, in the texture's pixels. Sprites are shared and compared by identity.
class Sprite {
 public:
  Sprite(std::shared_ptr<Texture2D> texture, Rect rect, float pixelsPerUnit = 100)
      : texture_(std::move(texture)), rect_(rect), pixelsPerUnit_(pixelsPerUnit) {}

  const std::shared_ptr<Texture2D>& texture() const { return texture_; }
  Rect rect() const { return rect_; }
  float pixelsPerUnit() const { return pixelsPerUnit_; }
  // The sprite's rectangle as fractions of its texture; zero without a texture.
  UVRect outerUV() const;

 private:
  std::shared_ptr<Texture2D> texture_;
  Rect rect_;
  float pixelsPerUnit_;
};

}  // namespace platform::ui

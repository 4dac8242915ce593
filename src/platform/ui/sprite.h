#pragma once
// Textures and sprites as the UI draws them: sizes and texture coordinates, no pixels.

#include <memory>

#include "platform/engine/math_types.h"

namespace platform::ui {

using engine::Rect;

class Texture {
 public:
  Texture(int width, int height) : width_(width), height_(height) {}
  int width() const { return width_; }
  int height() const { return height_; }

  // The plain white texture graphics are drawn with when they have none of their own.
  static const std::shared_ptr<Texture>& whiteTexture();

 private:
  int width_;
  int height_;
};

// Texture coordinates as (x min, y min, x max, y max).
struct UVRect {
  float xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  friend bool operator==(const UVRect&, const UVRect&) = default;
};

// A rectangle of a texture, in the texture's pixels. Sprites are shared and compared by identity.
class Sprite {
 public:
  Sprite(std::shared_ptr<Texture> texture, Rect rect, float pixelsPerUnit = 100)
      : texture_(std::move(texture)), rect_(rect), pixelsPerUnit_(pixelsPerUnit) {}

  const std::shared_ptr<Texture>& texture() const { return texture_; }
  Rect rect() const { return rect_; }
  float pixelsPerUnit() const { return pixelsPerUnit_; }
  // The sprite's rectangle as fractions of its texture; zero without a texture of some size.
  UVRect outerUV() const;

 private:
  std::shared_ptr<Texture> texture_;
  Rect rect_;
  float pixelsPerUnit_;
};

}  // namespace platform::ui

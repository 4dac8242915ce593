/*
 * Builds the shared white texture once, on first use, and converts a sprite's pixel rectangle to
 * texture fractions: pixels 16 to 48 of a 64-pixel width become 0.25 to 0.75.
 */
#include "platform/ui/sprite.h"

namespace platform::ui {

const std::shared_ptr<Texture2D>& WhiteTexture() {
  static const auto white = [] {
    auto t = std::make_shared<Texture2D>(4, 4);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) t->SetPixel(x, y, {255, 255, 255, 255});
    return t;
  }();
  return white;
}

UVRect Sprite::outerUV() const {
  if (!texture_) return {};
  float w = static_cast<float>(texture_->width());
  float h = static_cast<float>(texture_->height());
  return {rect_.xMin() / w, rect_.yMin() / h, rect_.xMax() / w, rect_.yMax() / h};
}

}  // namespace platform::ui

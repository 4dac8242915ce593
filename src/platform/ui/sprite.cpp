#include "platform/ui/sprite.h"

namespace platform::ui {

const std::shared_ptr<Texture>& Texture::whiteTexture() {
  static const auto white = std::make_shared<Texture>(4, 4);
  return white;
}

UVRect Sprite::outerUV() const {
  if (!texture_ || texture_->width() <= 0 || texture_->height() <= 0) return {};
  float w = static_cast<float>(texture_->width());
  float h = static_cast<float>(texture_->height());
  return {rect_.xMin() / w, rect_.yMin() / h, rect_.xMax() / w, rect_.yMax() / h};
}

}  // namespace platform::ui

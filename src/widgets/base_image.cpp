/*
 * Gives layout and drawing their texture, preferred size and texture coordinates from
 * overrideSprite(), with a fallback for each when there is no sprite. The setters mark the graphic
 * dirty when SetClass returns true.
 */
#include "widgets/base_image.h"

#include "widgets/set_property_utility_ext.h"

namespace orlimet {


void BaseImage::SetSprite(const SpritePtr& value) {
  if (SetPropertyUtilityExt::SetClass(m_Sprite, value)) SetAllDirty();
}

void BaseImage::SetOverrideSprite(const SpritePtr& value) {
  if (SetPropertyUtilityExt::SetClass(m_OverrideSprite, value)) SetAllDirty();
}

// A sprite without a texture is treated like no sprite: the white texture stands in.
std::shared_ptr<platform::ui::Texture2D> BaseImage::mainTexture() const {
  const auto& s = overrideSprite();
  if (s && s->texture()) return s->texture();
  return platform::ui::WhiteTexture();
}

// A sprite of 200 pixels per unit on a canvas of 100 gives 2, so a sprite 300 pixels wide prefers
// 150 units.
float BaseImage::pixelsPerUnit() const {
  float spritePixelsPerUnit = m_Sprite ? m_Sprite->pixelsPerUnit() : 100;
  float referencePixelsPerUnit = 100;
  if (auto c = canvas().Lock()) referencePixelsPerUnit = c->referencePixelsPerUnit();
  // A canvas without a reference density counts as the default one, not as a division by zero.
  if (referencePixelsPerUnit <= 0) referencePixelsPerUnit = 100;
  return spritePixelsPerUnit / referencePixelsPerUnit;
}

float BaseImage::preferredWidth() const {
  const auto& s = overrideSprite();
  float ppu = pixelsPerUnit();
  // The ppu test keeps a zero density from becoming a division by zero.
  return s && ppu > 0 ? s->rect().width / ppu : 0;
}

float BaseImage::preferredHeight() const {
  const auto& s = overrideSprite();
  float ppu = pixelsPerUnit();
  return s && ppu > 0 ? s->rect().height / ppu : 0;
}

platform::ui::UVRect BaseImage::OuterUV() const {
  const auto& s = overrideSprite();
  return s ? s->outerUV() : platform::ui::UVRect{};
}

}  // namespace orlimet

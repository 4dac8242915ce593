#pragma once
// A graphic drawn with a sprite: the common base of the custom-drawn images.

#include <memory>

#include "platform/ui/graphic.h"
#include "platform/ui/sprite.h"

namespace orlimet {

class BaseImage : public platform::ui::MaskableGraphic {
 public:
  using SpritePtr = std::shared_ptr<platform::ui::Sprite>;

  const SpritePtr& sprite() const { return m_Sprite; }
  // A different sprite redraws the image in full.
  void SetSprite(const SpritePtr& value);
  // Shown instead of sprite while set.
  const SpritePtr& overrideSprite() const { return m_OverrideSprite ? m_OverrideSprite : m_Sprite; }
  void SetOverrideSprite(const SpritePtr& value);

  std::shared_ptr<platform::ui::Texture2D> mainTexture() const override;
  // Sprite pixels per canvas unit.
  float pixelsPerUnit() const;

  // Layout answers: the preferred size is the sprite's size in canvas units.
  virtual float minWidth() const { return 0; }
  virtual float minHeight() const { return 0; }
  virtual float preferredWidth() const;
  virtual float preferredHeight() const;
  virtual float flexibleWidth() const { return -1; }
  virtual float flexibleHeight() const { return -1; }
  virtual int layoutPriority() const { return 0; }
  virtual void CalculateLayoutInputHorizontal() {}
  virtual void CalculateLayoutInputVertical() {}

 protected:
  // The texture coordinates of overrideSprite, all zero without one.
  platform::ui::UVRect OuterUV() const;

 private:
  SpritePtr m_Sprite;
  SpritePtr m_OverrideSprite;
};

}  // namespace orlimet

#pragma once
// Tints one extra graphic, or the colour of one text, with an "on" or an "off" colour as a
// toggle changes.

#include "platform/engine/math_types.h"
#include "platform/engine/object.h"
#include "platform/ui/graphic.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"

namespace orlimet {

class ToggleTransitionGraphic : public platform::engine::Component {
 public:
  // At wake: the nearest toggle on this object or above it when unset.
  platform::engine::Handle<platform::ui::Toggle> toggle;
  // At wake: the graphic on this object when unset.
  platform::engine::Handle<platform::ui::Graphic> targetGraphic;
  // A colour with an alpha of exactly 0 is unset and is taken from the toggle at wake: the
  // off colour from its check mark, the on colour from its background.
  platform::engine::Color offColor;
  platform::engine::Color onColor;

  // Tweens to the colour for isOn over the toggle's colour fade duration.
  void OnValueChanged(bool isOn);
  // Sets the colour for isOn at once.
  void ChangeTargetColor(bool isOn);

  void Awake() override;
  void Start() override;

 private:
  platform::engine::Handle<platform::ui::Text> mTextComp;
  float mDuration = 0;
};

}  // namespace orlimet

#pragma once
// Cross-fades any number of extra graphics to a pressed, default or disabled colour, and
// passes pointer presses and releases on its object on to a selectable.

#include <vector>

#include "platform/engine/math_types.h"
#include "platform/engine/object.h"
#include "platform/ui/event_interfaces.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"

namespace orlimet {

class ButtonTransitionGraphic : public platform::engine::Component,
                                public platform::ui::IPointerDownHandler,
                                public platform::ui::IPointerUpHandler {
 public:
  // One graphic and its colours; a colour with an alpha of exactly 0 is unset and is taken
  // from the selectable's colours at wake.
  struct TransGraphic {
    platform::engine::Handle<platform::ui::Graphic> targetGraphics;
    platform::engine::Color pressColor;
    platform::engine::Color defaultColor;
    platform::engine::Color disableColor;
  };

  // At wake: the selectable on this object when unset.
  platform::engine::Handle<platform::ui::Selectable> button;
  // Empty at wake: the component removes itself.
  std::vector<TransGraphic> targetGraphics;

  // False: presses neither fade the graphics nor reach the selectable. Fades every graphic
  // to its default or disabled colour.
  void SetInteractable(bool value);

  void Awake() override;
  void OnPointerDown(platform::ui::PointerEventData& eventData) override;
  void OnPointerUp(platform::ui::PointerEventData& eventData) override;

 private:
  void FadeAll(platform::engine::Color TransGraphic::*colour) const;

  bool mInteractable = true;
  // The unset colours were taken from the selectable at wake.
  bool mColoursFilled = false;
  float mDuration = 0;
};

}  // namespace orlimet

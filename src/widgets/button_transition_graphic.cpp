/*
 * Keeps a set of graphics in step with a button's press state. Awake fills in the unset colours
 * and the fade time that later fades use; SetInteractable and the two pointer handlers then choose
 * one colour member and hand it to FadeAll.
 */
#include "widgets/button_transition_graphic.h"

namespace orlimet {

using platform::engine::Color;
using platform::ui::PointerEventData;
using platform::ui::Selectable;

void ButtonTransitionGraphic::Awake() {
  if (!button) button = GetComponent<Selectable>();
  if (targetGraphics.empty()) {
    // The component may be gone after this call, so nothing of it is touched before the return.
    platform::engine::Object::DestroyImmediate(platform::engine::HandleOf(this));
    return;
  }
  auto b = button.Lock();
  // Without a selectable mDuration stays 0 and the unset colours stay unset.
  if (!b) return;
  mColoursFilled = true;
  const auto& colours = b->colors();
  for (auto& entry : targetGraphics) {
    if (entry.pressColor.a == 0) entry.pressColor = colours.pressedColor;
    if (entry.defaultColor.a == 0) entry.defaultColor = colours.normalColor;
    if (entry.disableColor.a == 0) entry.disableColor = colours.disabledColor;
  }
  mDuration = colours.fadeDuration;
}

void ButtonTransitionGraphic::FadeAll(Color TransGraphic::*colour) const {
  for (const auto& entry : targetGraphics) {
    const Color& target = entry.*colour;
    // Without a selectable at wake the unset colours were never filled: fading to one
    // would make the graphic transparent.
    if (!mColoursFilled && target.a == 0) continue;
    // A graphic destroyed in the meantime no longer locks and is skipped.
    if (auto g = entry.targetGraphics.Lock()) g->CrossFadeColor(target, mDuration, true, true);
  }
}

void ButtonTransitionGraphic::SetInteractable(bool value) {
  mInteractable = value;
  FadeAll(value ? &TransGraphic::defaultColor : &TransGraphic::disableColor);
}

void ButtonTransitionGraphic::OnPointerDown(PointerEventData& eventData) {
  if (!mInteractable) return;
  FadeAll(&TransGraphic::pressColor);
  if (auto b = button.Lock()) b->OnPointerDown(eventData);
}

void ButtonTransitionGraphic::OnPointerUp(PointerEventData& eventData) {
  if (!mInteractable) return;
  FadeAll(&TransGraphic::defaultColor);
  if (auto b = button.Lock()) b->OnPointerUp(eventData);
}

}  // namespace orlimet

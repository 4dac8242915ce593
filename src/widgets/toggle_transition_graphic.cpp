/*
 * Tints a graphic with one of two colours as a toggle switches. Awake resolves the toggle,
 * graphic, colours and fade time, Start subscribes and sets the first colour at once, and later
 * changes fade through a tween.
 */
#include "widgets/toggle_transition_graphic.h"

#include "platform/tween/tween_engine.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_behaviour.h"
#include "platform/ui/ui_event.h"

namespace orlimet {

using platform::engine::Color;
using platform::tween::TweenEngine;
using platform::ui::Graphic;
using platform::ui::RectTransform;
using platform::ui::Selectable;
using platform::ui::Text;
using platform::ui::Toggle;

void ToggleTransitionGraphic::Awake() {
  if (!toggle) toggle = platform::ui::GetComponentInParent<Toggle>(gameObject());
  auto t = toggle.Lock();
  // Without a toggle there is nothing to follow.
  if (!t) return;
  // With a transition other than a colour tint the component removes itself; the return keeps the
  // rest from running on a destroyed object.
  if (t->transition() != Selectable::Transition::ColorTint) {
    platform::engine::Object::DestroyImmediate(platform::engine::HandleOf(this));
    return;
  }
  if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
  if (auto g = targetGraphic.Lock()) mTextComp = g->GetComponent<Text>();
  // Alpha 0 counts as unset: the off colour then comes from the toggle's own graphic, and the on
  // colour from its target graphic.
  if (offColor.a == 0)
    if (auto check = t->graphic().Lock()) offColor = check->color();
  if (onColor.a == 0)
    if (auto background = t->targetGraphic().Lock()) onColor = background->color();
  mDuration = t->colors().fadeDuration;
}

void ToggleTransitionGraphic::Start() {
  auto t = toggle.Lock();
  if (!t) return;
  if (auto e = t->onValueChanged())
    e->AddListener(platform::ui::UIAction<bool>::Bind(platform::engine::HandleOf(this),
                                                       &ToggleTransitionGraphic::OnValueChanged));
  ChangeTargetColor(t->isOn());
}

void ToggleTransitionGraphic::ChangeTargetColor(bool isOn) {
  if (auto g = targetGraphic.Lock()) g->SetColor(isOn ? onColor : offColor);
}

void ToggleTransitionGraphic::OnValueChanged(bool isOn) {
  auto g = targetGraphic.Lock();
  if (!g) return;
  platform::engine::Handle<RectTransform> rt = g->rectTransform();
  Color to = isOn ? onColor : offColor;
  // Text has its own tween call; both calls aim at the target graphic's rectangle.
  if (mTextComp)
    TweenEngine::TextColor(rt, to, mDuration);
  else
    TweenEngine::Color(rt, to, mDuration);
}

}  // namespace orlimet

/*
 * Keeps three flags, for pointer down, pointer inside and selection, and turns them into one state
 * whose colour is faded onto the target graphic. Event handlers update a flag and then ask for a
 * transition, which is skipped while the element is inactive or not interactable. Setters and
 * canvas group changes call the transition directly, because they must also be able to show the
 * disabled look. Disabling the component clears the flags, and enabling it picks the selection up
 * again from the event system.
 */
#include "platform/ui/selectable.h"

#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"

namespace platform::ui {

void Selectable::SetTransition(Transition t) {
  if (t == transition_) return;
  transition_ = t;
  DoStateTransition(currentSelectionState(), false);
}

void Selectable::SetColors(const ColorBlock& c) {
  if (c == colors_) return;
  colors_ = c;
  DoStateTransition(currentSelectionState(), false);
}

void Selectable::SetTargetGraphic(const engine::Handle<Graphic>& g) {
  if (g == targetGraphic_) return;
  targetGraphic_ = g;
  DoStateTransition(currentSelectionState(), false);
}

void Selectable::SetInteractable(bool v) {
  if (v == interactable_) return;
  interactable_ = v;
  // interactable_ is already false here, so a deselect event raised by clearing the selection
  // starts no transition of its own. The call at the end then shows the disabled colour.
  if (!interactable_)
    if (auto es = EventSystem::current(); es && es->currentSelectedGameObject() == gameObject())
      es->SetSelectedGameObject({});
  DoStateTransition(currentSelectionState(), false);
}

bool Selectable::IsInteractable() const { return interactable_ && GroupsAllowInteraction(gameObject()); }

void Selectable::OnCanvasGroupChanged() { DoStateTransition(currentSelectionState(), false); }

Selectable::SelectionState Selectable::currentSelectionState() const {
  // The order of the tests is the priority. A selected element held down shows Pressed, and once
  // released it shows Selected even with the pointer still inside, since Highlighted is tested
  // later.
  if (!IsInteractable()) return SelectionState::Disabled;
  if (pointerDown_) return SelectionState::Pressed;
  if (hasSelection_) return SelectionState::Selected;
  if (pointerInside_) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

void Selectable::Select() {
  auto es = EventSystem::current();
  if (!es || es->alreadySelecting()) return;
  es->SetSelectedGameObject(gameObject());
}

void Selectable::Awake() {
  // A target assigned before this runs is kept.
  if (!targetGraphic_) targetGraphic_ = GetComponent<Graphic>();
}

void Selectable::OnEnable() {
  // This object may have become the selection while the component was disabled, when hasSelection_
  // was cleared, so the flag is taken from the event system again.
  if (auto es = EventSystem::current(); es && es->currentSelectedGameObject() == gameObject()) hasSelection_ = true;
  pointerDown_ = false;
  DoStateTransition(currentSelectionState(), true);
}

void Selectable::OnDisable() { InstantClearState(); }

void Selectable::InstantClearState() {
  pointerInside_ = false;
  pointerDown_ = false;
  hasSelection_ = false;
  // Calls the tween directly, since DoStateTransition returns early once the object is inactive in
  // the hierarchy, as it can be during OnDisable.
  if (transition_ == Transition::ColorTint) StartColorTween(Color::white(), true);
}

void Selectable::DoStateTransition(SelectionState state, bool instant) {
  auto go = gameObject().Lock();
  if (!go || !go->activeInHierarchy()) return;
  if (transition_ != Transition::ColorTint) return;
  Color tint;
  switch (state) {
    case SelectionState::Normal: tint = colors_.normalColor; break;
    case SelectionState::Highlighted: tint = colors_.highlightedColor; break;
    case SelectionState::Pressed: tint = colors_.pressedColor; break;
    case SelectionState::Selected: tint = colors_.selectedColor; break;
    case SelectionState::Disabled: tint = colors_.disabledColor; break;
  }
  StartColorTween(tint * colors_.colorMultiplier, instant);
}

void Selectable::StartColorTween(Color target, bool instant) {
  auto g = targetGraphic_.Lock();
  if (!g) return;
  g->CrossFadeColor(target, instant ? 0 : colors_.fadeDuration, true, true);
}

void Selectable::OnPointerDown(PointerEventData& eventData) {
  if (eventData.button != InputButton::Left) return;
  // Selecting comes before pointerDown_ is set, so a transition raised by the selection does not
  // yet show Pressed; the evaluation below does.
  if (IsInteractable())
    if (auto es = EventSystem::current()) es->SetSelectedGameObject(gameObject(), eventData);
  // Recorded even when not interactable, so an element that becomes interactable during the press
  // shows Pressed.
  pointerDown_ = true;
  EvaluateAndTransitionToSelectionState();
}

void Selectable::OnPointerUp(PointerEventData& eventData) {
  if (eventData.button != InputButton::Left) return;
  pointerDown_ = false;
  EvaluateAndTransitionToSelectionState();
}

void Selectable::OnPointerEnter(PointerEventData&) {
  pointerInside_ = true;
  EvaluateAndTransitionToSelectionState();
}

void Selectable::OnPointerExit(PointerEventData&) {
  pointerInside_ = false;
  EvaluateAndTransitionToSelectionState();
}

void Selectable::OnSelect(BaseEventData&) {
  hasSelection_ = true;
  EvaluateAndTransitionToSelectionState();
}

void Selectable::OnDeselect(BaseEventData&) {
  hasSelection_ = false;
  EvaluateAndTransitionToSelectionState();
}

}  // namespace platform::ui

#include "platform/ui/button.h"

#include "platform/engine/time.h"

namespace platform::ui {

void Button::Press() {
  if (!IsActive() || !IsInteractable()) return;
  if (auto e = onClick_) e->Invoke();
}

void Button::OnPointerClick(PointerEventData& eventData) {
  if (eventData.button != InputButton::Left) return;
  Press();
}

void Button::OnSubmit(BaseEventData&) {
  Press();
  if (!IsActive() || !IsInteractable()) return;
  DoStateTransition(SelectionState::Pressed, false);
  StartCoroutine(OnFinishSubmit());
}

engine::Routine Button::OnFinishSubmit() {
  float fadeTime = colors().fadeDuration;
  float elapsed = 0;
  while (elapsed < fadeTime) {
    elapsed += engine::Time::unscaledDeltaTime();
    co_yield engine::NextFrame{};
  }
  DoStateTransition(currentSelectionState(), false);
}

}  // namespace platform::ui

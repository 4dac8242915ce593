#pragma once
// A selectable that raises onClick when clicked or submitted.

#include <memory>

#include "platform/engine/routine.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_event.h"

namespace platform::ui {

class Button : public Selectable, public IPointerClickHandler, public ISubmitHandler {
 public:
  class ButtonClickedEvent : public UIEvent<> {};

  // The event is shared with whoever holds it; a null event raises nothing.
  const std::shared_ptr<ButtonClickedEvent>& onClick() const { return onClick_; }
  void SetOnClick(std::shared_ptr<ButtonClickedEvent> e) { onClick_ = std::move(e); }

  void OnPointerClick(PointerEventData& eventData) override;
  // Clicks, shows the pressed look for one fade and returns to the current state.
  void OnSubmit(BaseEventData& eventData) override;

 private:
  void Press();
  engine::Routine OnFinishSubmit();

  std::shared_ptr<ButtonClickedEvent> onClick_ = std::make_shared<ButtonClickedEvent>();
};

}  // namespace platform::ui

#pragma once
// The list view of the recycling list-view package, as far as the screens use it here: it
// takes part in drags, and knows whether one is under way.

#include "platform/ui/event_interfaces.h"
#include "platform/ui/ui_behaviour.h"

namespace platform::ui {

class LoopListView : public UIBehaviour, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
 public:
  bool IsDraging() const { return isDraging_; }

  void OnBeginDrag(PointerEventData& eventData) override {
    if (eventData.button == InputButton::Left) isDraging_ = true;
  }
  void OnDrag(PointerEventData& eventData) override {}
  void OnEndDrag(PointerEventData& eventData) override {
    if (eventData.button == InputButton::Left) isDraging_ = false;
  }
  void OnDisable() override { isDraging_ = false; }

 private:
  bool isDraging_ = false;
};

}  // namespace platform::ui

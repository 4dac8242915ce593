#pragma once
// A scroll view inside another scroll view that scrolls along the other axis (vertical
// lists in a horizontal page view, say). When a drag begins, the direction of the finger's
// movement decides whether the whole drag belongs to this view or to the outer one; an
// optional list view receives the handed-on drag as well.

#include "platform/ui/loop_list_view.h"
#include "platform/ui/scroll_rect.h"

namespace orlimet {

class VHScrollRect : public platform::ui::ScrollRect {
 public:
  // The outer view that receives the drags this one does not own.
  platform::engine::Handle<platform::ui::ScrollRect> parentScroll;
  // Receives the handed-on drags as well, when set.
  platform::engine::Handle<platform::ui::LoopListView> loopView;
  // This view's axis: at start it becomes this view's vertical-scrolling setting.
  bool isVertical = false;

  void Start() override;
  void OnBeginDrag(platform::ui::PointerEventData& eventData) override;
  void OnDrag(platform::ui::PointerEventData& eventData) override;
  void OnEndDrag(platform::ui::PointerEventData& eventData) override;

 private:
  // The outer view, unless it is missing or this view itself.
  platform::engine::Handle<platform::ui::ScrollRect> Outer() const;

  bool isSelf = false;
  bool routing_ = false;  // inside this view's own begin-drag routing
};

}  // namespace orlimet

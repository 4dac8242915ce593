#include "widgets/vh_scroll_rect.h"

#include <cmath>

#include "platform/engine/application.h"

namespace orlimet {

using platform::engine::Handle;
using platform::engine::Input;
using platform::ui::PointerEventData;
using platform::ui::ScrollRect;

void VHScrollRect::Start() {
  ScrollRect::Start();
  isVertical = vertical();
}

Handle<ScrollRect> VHScrollRect::Outer() const {
  auto outer = parentScroll;
  if (outer.Get() == this) return {};
  return outer;
}

void VHScrollRect::OnBeginDrag(PointerEventData& eventData) {
  // Mouse input has no touch: the pointer's own movement decides.
  float dx = eventData.delta.x, dy = eventData.delta.y;
  if (Input::touchCount() > 0) {
    dx = Input::GetTouch(0).deltaX;
    dy = Input::GetTouch(0).deltaY;
  }
  bool owns = isVertical ? std::fabs(dx) < std::fabs(dy) : std::fabs(dx) > std::fabs(dy);
  auto outer = Outer().Lock();
  // Views whose outer views lead back to this one would hand the drag round for ever: the
  // second time round, this view keeps it. Without an outer view there is no one to hand it to.
  if (routing_ || !outer) owns = true;
  if (owns) {
    isSelf = true;
    ScrollRect::OnBeginDrag(eventData);
    return;
  }
  isSelf = false;
  routing_ = true;
  outer->OnBeginDrag(eventData);
  routing_ = false;
  // The drag came back round and this view took it.
  if (isSelf) return;
  if (auto list = loopView.Lock()) list->OnBeginDrag(eventData);
}

void VHScrollRect::OnDrag(PointerEventData& eventData) {
  if (isSelf) {
    ScrollRect::OnDrag(eventData);
    return;
  }
  if (auto outer = Outer().Lock()) outer->OnDrag(eventData);
  if (auto list = loopView.Lock()) list->OnDrag(eventData);
}

void VHScrollRect::OnEndDrag(PointerEventData& eventData) {
  if (isSelf) {
    ScrollRect::OnEndDrag(eventData);
    return;
  }
  if (auto list = loopView.Lock()) list->OnEndDrag(eventData);
  if (auto outer = Outer().Lock()) outer->OnEndDrag(eventData);
}

}  // namespace orlimet

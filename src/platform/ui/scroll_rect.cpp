/*
 * Moves the content by how far the pointer has travelled since the press, rather than adding up a
 * step per event. Beginning a drag records the press point in the viewport's space and the
 * content's anchored position, and later drag events work out the target from that pair. Drag
 * events do nothing until a left-button drag has begun, and ending the drag or disabling the view
 * stops them again.
 */
#include "platform/ui/scroll_rect.h"

#include <algorithm>

namespace platform::ui {

using engine::Handle;

Handle<RectTransform> ScrollRect::viewRect() const { return viewport_ ? viewport_ : rectTransform(); }

void ScrollRect::OnBeginDrag(PointerEventData& eventData) {
  if (eventData.button != InputButton::Left || !IsActive()) return;
  auto view = viewRect().Lock();
  auto content = content_.Lock();
  if (!view || !content) return;
  // From the press, so that the content stays under the finger once the drag threshold is passed.
  pointerStartLocal_ = view->ScreenPointToLocalPoint(eventData.pressPosition);
  contentStartPosition_ = content->anchoredPosition();
  dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& eventData) {
  if (!dragging_ || eventData.button != InputButton::Left || !IsActive()) return;
  auto view = viewRect().Lock();
  auto content = content_.Lock();
  if (!view || !content) return;
  Vector2 moved = view->ScreenPointToLocalPoint(eventData.position) - pointerStartLocal_;
  Vector2 current = content->anchoredPosition();
  Vector2 target = contentStartPosition_ + moved;
  if (!horizontal_) target.x = current.x;
  if (!vertical_) target.y = current.y;
  // The clamp measures the content where it is now, so it is given the step from the current
  // position, not the whole movement since the press.
  if (movementType == MovementType::Clamped) target += ClampOffset(*view, *content, target - current);
  content->SetAnchoredPosition(target);
}

void ScrollRect::OnEndDrag(PointerEventData& eventData) {
  if (eventData.button != InputButton::Left) return;
  dragging_ = false;
}

Vector2 ScrollRect::ClampOffset(const RectTransform& view, const RectTransform& content, Vector2 delta) const {
  Rect viewBounds = view.rect();
  Rect world = content.worldRect();
  Vector2 min = view.InverseTransformPoint(Vector3(world.min())).xy() + delta;
  Vector2 max = view.InverseTransformPoint(Vector3(world.max())).xy() + delta;
  Vector2 pivot = content.pivot();
  auto axis = [](float lo, float hi, float viewLo, float viewHi, float pv) {
    // Content smaller than the view is first widened to the view's size about its pivot. With a
    // view of 0 to 100, content at 10 to 70 and pivot 0.5, the span becomes -10 to 90, the
    // correction is 10, and the content settles centred at 20 to 80.
    float excess = (viewHi - viewLo) - (hi - lo);
    if (excess > 0) {
      lo -= excess * pv;
      hi += excess * (1 - pv);
    }
    if (lo > viewLo) return viewLo - lo;
    if (hi < viewHi) return viewHi - hi;
    return 0.0f;
  };
  Vector2 offset;
  if (horizontal_) offset.x = axis(min.x, max.x, viewBounds.xMin(), viewBounds.xMax(), pivot.x);
  if (vertical_) offset.y = axis(min.y, max.y, viewBounds.yMin(), viewBounds.yMax(), pivot.y);
  return offset;
}

}  // namespace platform::ui

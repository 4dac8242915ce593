/*
 * Keeps a value within its range and mirrors it in the anchors of the fill and the handle. A press
 * or drag is turned into a fraction of the track, then into a value, and ends in Set, where values
 * are clamped, stored, drawn and announced. Changes to the range or to rounding pass the current
 * value through Set again, so it may change and raise the event.
 */
#include "platform/ui/slider.h"

#include <algorithm>
#include <cmath>

namespace platform::ui {

void Slider::SetMinValue(float v) {
  if (v == minValue_) return;
  minValue_ = v;
  Set(value_, true);
  // Needed even when the value stays the same, because its fraction changes: 5 is 0.5 of the range
  // 0 to 10 but 0.25 of 0 to 20.
  UpdateVisuals();
}

void Slider::SetMaxValue(float v) {
  if (v == maxValue_) return;
  maxValue_ = v;
  Set(value_, true);
  UpdateVisuals();
}

void Slider::SetWholeNumbers(bool v) {
  if (v == wholeNumbers_) return;
  wholeNumbers_ = v;
  Set(value_, true);
  UpdateVisuals();
}

void Slider::SetDirection(Direction d) {
  if (d == direction_) return;
  direction_ = d;
  UpdateVisuals();
}

void Slider::SetFillRect(const engine::Handle<RectTransform>& r) {
  fillRect_ = r;
  UpdateVisuals();
}

void Slider::SetHandleRect(const engine::Handle<RectTransform>& r) {
  handleRect_ = r;
  UpdateVisuals();
}

float Slider::ClampValue(float v) const {
  // The minimum may be larger than the maximum, while std::clamp needs its bounds in order.
  float lo = std::min(minValue_, maxValue_);
  float hi = std::max(minValue_, maxValue_);
  float c = std::clamp(v, lo, hi);
  return wholeNumbers_ ? std::round(c) : c;
}

float Slider::value() const { return value_; }

void Slider::Set(float v, bool notify) {
  float c = ClampValue(v);
  // Compared after clamping, so dragging on past the end of the track raises no further events.
  if (c == value_) return;
  value_ = c;
  UpdateVisuals();
  if (notify)
    if (auto e = onValueChanged_) e->Invoke(c);
}

float Slider::normalizedValue() const {
  if (minValue_ == maxValue_) return 0;
  // Also works for a reversed range: with minimum 10, maximum 0 and value 4, -6 / -10 gives 0.6.
  return std::clamp((value() - minValue_) / (maxValue_ - minValue_), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float v) {
  SetValue(minValue_ + (maxValue_ - minValue_) * std::clamp(v, 0.0f, 1.0f));
}

void Slider::OnEnable() {
  Selectable::OnEnable();
  // Fits the stored value to the range without telling listeners. Set returns early when nothing
  // changes, hence the separate redraw after it.
  Set(value_, false);
  UpdateVisuals();
}

void Slider::UpdateVisuals() {
  float n = normalizedValue();
  // Works on a copy and replaces one coordinate, so the anchors across the slider keep their
  // values.
  auto setAxis = [&](Vector2 v, float x) {
    (axis() == 0 ? v.x : v.y) = x;
    return v;
  };
  if (auto fill = fillRect_.Lock()) {
    Vector2 lo = fill->anchorMin(), hi = fill->anchorMax();
    // At a fraction of 0.25 the fill spans 0.75 to 1 when reversed, and 0 to 0.25 otherwise.
    if (reverse()) {
      lo = setAxis(lo, 1 - n);
      hi = setAxis(hi, 1);
    } else {
      lo = setAxis(lo, 0);
      hi = setAxis(hi, n);
    }
    fill->SetAnchorMin(lo);
    fill->SetAnchorMax(hi);
  }
  if (auto handle = handleRect_.Lock()) {
    float at = reverse() ? 1 - n : n;
    handle->SetAnchorMin(setAxis(handle->anchorMin(), at));
    handle->SetAnchorMax(setAxis(handle->anchorMax(), at));
  }
}

void Slider::UpdateDrag(const PointerEventData& eventData) {
  // The area that the handle or the fill moves in: the parent of either.
  engine::Handle<RectTransform> area;
  if (auto h = handleRect_.Lock()) area = h->parentRect();
  if (!area)
    if (auto f = fillRect_.Lock()) area = f->parentRect();
  auto a = area.Lock();
  if (!a) return;
  Rect r = a->rect();
  float length = axis() == 0 ? r.width : r.height;
  if (length <= 0) return;
  Vector2 local = a->ScreenPointToLocalPoint(eventData.position);
  // The area's origin is its pivot, so its lower edge is subtracted first. With a width of 200 and
  // pivot 0.5, r.x is -100 and a local x of 50 gives 0.75, or 0.25 when reversed.
  float along = axis() == 0 ? (local.x - r.x) / length : (local.y - r.y) / length;
  along = std::clamp(along, 0.0f, 1.0f);
  SetNormalizedValue(reverse() ? 1 - along : along);
}

void Slider::OnPointerDown(PointerEventData& eventData) {
  if (!IsActive() || !IsInteractable() || eventData.button != InputButton::Left) return;
  Selectable::OnPointerDown(eventData);
  UpdateDrag(eventData);
}

void Slider::OnDrag(PointerEventData& eventData) {
  if (!IsActive() || !IsInteractable() || eventData.button != InputButton::Left) return;
  UpdateDrag(eventData);
}

}  // namespace platform::ui

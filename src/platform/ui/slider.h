#pragma once
// A selectable that holds a value between a minimum and a maximum, shown by a fill and a
// handle, and set by pressing or dragging along it.

#include <memory>

#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_event.h"

namespace platform::ui {

class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
 public:
  enum class Direction { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };
  class SliderEvent : public UIEvent<float> {};

  float minValue() const { return minValue_; }
  void SetMinValue(float v);
  float maxValue() const { return maxValue_; }
  void SetMaxValue(float v);
  bool wholeNumbers() const { return wholeNumbers_; }
  void SetWholeNumbers(bool v);
  Direction direction() const { return direction_; }
  void SetDirection(Direction d);

  float value() const;
  // Clamps (and rounds for whole numbers); raises onValueChanged when the value changes.
  void SetValue(float v) { Set(v, true); }
  void SetValueWithoutNotify(float v) { Set(v, false); }
  // The value as a fraction of the range, 0 when the range is empty.
  float normalizedValue() const;
  void SetNormalizedValue(float v);

  // The fill is stretched from the start to the value, the handle sits at the value.
  engine::Handle<RectTransform> fillRect() const { return fillRect_; }
  void SetFillRect(const engine::Handle<RectTransform>& r);
  engine::Handle<RectTransform> handleRect() const { return handleRect_; }
  void SetHandleRect(const engine::Handle<RectTransform>& r);

  const std::shared_ptr<SliderEvent>& onValueChanged() const { return onValueChanged_; }
  void SetOnValueChanged(std::shared_ptr<SliderEvent> e) { onValueChanged_ = std::move(e); }

  void OnEnable() override;
  void OnPointerDown(PointerEventData& eventData) override;
  void OnDrag(PointerEventData& eventData) override;
  void OnInitializePotentialDrag(PointerEventData& eventData) override { eventData.useDragThreshold = false; }

 private:
  float ClampValue(float v) const;
  void Set(float v, bool notify);
  void UpdateVisuals();
  void UpdateDrag(const PointerEventData& eventData);
  int axis() const { return direction_ == Direction::LeftToRight || direction_ == Direction::RightToLeft ? 0 : 1; }
  bool reverse() const { return direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom; }

  float minValue_ = 0;
  float maxValue_ = 1;
  bool wholeNumbers_ = false;
  float value_ = 0;
  Direction direction_ = Direction::LeftToRight;
  engine::Handle<RectTransform> fillRect_;
  engine::Handle<RectTransform> handleRect_;
  std::shared_ptr<SliderEvent> onValueChanged_ = std::make_shared<SliderEvent>();
};

}  // namespace platform::ui

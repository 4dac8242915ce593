#pragma once
// What the event system hands to event handlers.

#include <vector>

#include "platform/engine/math_types.h"
#include "platform/engine/object.h"

namespace platform::ui {

using engine::Vector2;
using engine::Vector3;

class BaseRaycaster;

enum class InputButton { Left = 0, Right = 1, Middle = 2 };

// One UI element found under the pointer.
struct RaycastResult {
  engine::Handle<engine::GameObject> gameObject;
  engine::Handle<BaseRaycaster> module;
  float distance = 0;
  float index = 0;  // position in the raycaster's result list
  int depth = 0;
  int sortingLayer = 0;
  int sortingOrder = 0;
  Vector3 worldPosition;
  Vector3 worldNormal;
  Vector2 screenPosition;

  bool isValid() const { return static_cast<bool>(gameObject); }
};

class BaseEventData {
 public:
  virtual ~BaseEventData() = default;
  bool used() const { return used_; }
  void Use() { used_ = true; }
  void Reset() { used_ = false; }
  // The event system's selection when the event was made.
  engine::Handle<engine::GameObject> selectedObject;

 private:
  bool used_ = false;
};

class PointerEventData : public BaseEventData {
 public:
  int pointerId = -1;
  InputButton button = InputButton::Left;
  Vector2 position;
  Vector2 delta;  // movement since the previous pointer event
  Vector2 pressPosition;

  engine::Handle<engine::GameObject> pointerEnter;     // the object the pointer is over
  engine::Handle<engine::GameObject> pointerPress;     // the object that took the press
  engine::Handle<engine::GameObject> lastPress;
  engine::Handle<engine::GameObject> rawPointerPress;  // the object under the press, handler or not
  engine::Handle<engine::GameObject> pointerDrag;      // the object that receives the drag
  std::vector<engine::Handle<engine::GameObject>> hovered;
  RaycastResult pointerCurrentRaycast;
  RaycastResult pointerPressRaycast;

  bool eligibleForClick = false;
  bool dragging = false;
  bool useDragThreshold = true;
  int clickCount = 0;
  float clickTime = 0;  // unscaled time of the last press

  bool IsPointerMoving() const { return delta.x != 0 || delta.y != 0; }
};

}  // namespace platform::ui

#pragma once
// The event system: keeps the selection and turns pointer input into events for the
// handlers of the UI elements under the pointer. There is no input module: the player and
// tests feed the pointer through PointerMove/PointerDown/PointerUp and Submit.

#include <array>
#include <vector>

#include "platform/engine/math_types.h"
#include "platform/ui/event_data.h"
#include "platform/ui/event_interfaces.h"
#include "platform/ui/execute_events.h"
#include "platform/ui/ui_behaviour.h"

namespace platform::ui {

class EventSystem : public UIBehaviour {
 public:
  // The first enabled event system, or null.
  static engine::Handle<EventSystem> current();

  // Pixels the pointer must move from the press before a drag begins.
  int pixelDragThreshold = 10;

  engine::Handle<engine::GameObject> currentSelectedGameObject() const { return selected_; }
  bool alreadySelecting() const { return selecting_; }
  // Deselects the old selection, then selects the new one (null selects nothing).
  void SetSelectedGameObject(const engine::Handle<engine::GameObject>& selected);
  void SetSelectedGameObject(const engine::Handle<engine::GameObject>& selected, BaseEventData& eventData);

  // Every enabled raycaster's hits at the event's position, top-most first.
  void RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& raycastResults) const;

  // Moves the pointer to a screen position; the top-most element there is under it.
  void PointerMove(Vector2 screenPosition);
  // Puts target under the pointer as if it were the top-most hit; the position stays.
  void PointerMoveOnto(const engine::Handle<engine::GameObject>& target);
  // Presses or releases a pointer button over what is under the pointer. A press of a
  // pressed button and a release of a released one are ignored.
  void PointerDown(InputButton button = InputButton::Left);
  void PointerUp(InputButton button = InputButton::Left);
  // Sends the submit event to the selected element.
  void Submit();

  // What is under the pointer (the hover target), or null.
  engine::Handle<engine::GameObject> pointerOver() const { return over_.gameObject; }
  const PointerEventData& pointerData(InputButton button) const { return buttons_[static_cast<size_t>(button)]; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  RaycastResult TopHit(Vector2 screenPosition) const;
  void MoveTo(Vector2 position, const RaycastResult& hit);
  void ProcessDrag(PointerEventData& data);
  void HandlePointerExitAndEnter(PointerEventData& data, const engine::Handle<engine::GameObject>& newEnter);
  void DeselectIfSelectionChanged(const engine::Handle<engine::GameObject>& currentOver, BaseEventData& data);
  static void SetPointerPress(PointerEventData& data, const engine::Handle<engine::GameObject>& press);

  engine::Handle<engine::GameObject> selected_;
  bool selecting_ = false;
  Vector2 position_;
  RaycastResult over_;
  // Per button; the left button's data also carries the hover state.
  std::array<PointerEventData, 3> buttons_{};
  std::array<bool, 3> pressed_{};
};

}  // namespace platform::ui

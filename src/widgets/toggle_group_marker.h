#pragma once
// Keeps a marker object (a highlight bar, say) on the toggle of a group that is on, moving it
// there at once or with a tween when another toggle is switched on, and hiding it while the
// toggle it follows is off.

#include "platform/engine/math_types.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/ui/toggle.h"

namespace orlimet {

class ToggleGroupMarker : public platform::engine::Component {
 public:
  // The group whose toggles are followed; at wake the group on this object when unset.
  platform::engine::Handle<platform::ui::ToggleGroup> toggleGroup;
  // The marker; placed in the local space of its parent.
  platform::engine::Handle<platform::engine::GameObject> target;
  // Seconds of an animated move.
  float speed = 0.3f;
  // Added to the toggle's position.
  platform::engine::Vector3 offset;
  bool useAnimation = false;

  // Follows toggle from now on (it becomes the current toggle when it is on), subscribed
  // exactly once to its changes. Nothing for none.
  void OnNewToggle(const platform::engine::Handle<platform::ui::Toggle>& toggle);
  // Places the marker on toggle at once, or hides it when toggle is off.
  void SetTargetPos(const platform::engine::Handle<platform::ui::Toggle>& toggle);
  // Moves the marker to the group's first toggle that is on.
  void OnValueChanged(bool isOn);
  // The end of an animated move.
  void OnFinished();

  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  platform::engine::Routine StartFollowing();
  // The marker's local position for a toggle, or nothing when either lacks a rectangle.
  bool MarkerPosition(const platform::ui::Toggle& toggle, platform::engine::Vector3& out) const;

  platform::engine::Handle<platform::ui::Toggle> mCurrentToggle;
  bool mMoving = false;
};

}  // namespace orlimet

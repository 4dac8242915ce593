#pragma once
// Toggles: selectables that are on or off, showing a check-mark graphic while on; and toggle
// groups, in which switching one toggle on switches the others off.

#include <memory>
#include <vector>

#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_event.h"

namespace platform::ui {

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler, public ISubmitHandler {
 public:
  enum class ToggleTransition { None = 0, Fade = 1 };
  class ToggleEvent : public UIEvent<bool> {};

  ToggleTransition toggleTransition = ToggleTransition::Fade;

  // The check mark: shown while on, faded out while off.
  engine::Handle<Graphic> graphic() const { return graphic_; }
  void SetGraphic(const engine::Handle<Graphic>& g);

  bool isOn() const { return isOn_; }
  // Raises onValueChanged when the state changes; a group may keep the toggle on.
  void SetIsOn(bool v) { Set(v, true); }
  void SetIsOnWithoutNotify(bool v) { Set(v, false); }

  engine::Handle<ToggleGroup> group() const { return group_; }
  void SetGroup(const engine::Handle<ToggleGroup>& g);

  // The event is shared with whoever holds it; a null event raises nothing.
  const std::shared_ptr<ToggleEvent>& onValueChanged() const { return onValueChanged_; }
  void SetOnValueChanged(std::shared_ptr<ToggleEvent> e) { onValueChanged_ = std::move(e); }

  void OnEnable() override;
  void OnDisable() override;
  void Start() override { PlayEffect(true); }
  void OnPointerClick(PointerEventData& eventData) override;
  void OnSubmit(BaseEventData& eventData) override;

 private:
  friend class ToggleGroup;
  void InternalToggle();
  void Set(bool value, bool notify);
  void PlayEffect(bool instant);
  void JoinGroup(const engine::Handle<ToggleGroup>& g, bool setMemberValue);

  engine::Handle<Graphic> graphic_;
  engine::Handle<ToggleGroup> group_;
  engine::Handle<ToggleGroup> joined_;  // the group this toggle is registered with
  bool isOn_ = false;
  std::shared_ptr<ToggleEvent> onValueChanged_ = std::make_shared<ToggleEvent>();
};

class ToggleGroup : public UIBehaviour {
 public:
  // Whether all toggles may be off at once.
  bool allowSwitchOff = false;

  // Switches the other toggles of the group off.
  void NotifyToggleOn(Toggle& toggle, bool sendCallback = true);
  void RegisterToggle(Toggle& toggle);
  void UnregisterToggle(Toggle& toggle);
  // The toggles of the group, in the order they joined it.
  std::vector<engine::Handle<Toggle>> toggles() const;
  // The toggles that are on, in the group's order.
  std::vector<engine::Handle<Toggle>> ActiveToggles() const;
  engine::Handle<Toggle> GetFirstActiveToggle() const;
  bool AnyTogglesOn() const;
  void SetAllTogglesOff(bool sendCallback = true);
  // With switching off not allowed, makes exactly one toggle on.
  void EnsureValidState();

  void Start() override { EnsureValidState(); }
  void OnEnable() override { EnsureValidState(); }

 private:
  std::vector<engine::Handle<Toggle>> toggles_;
};

}  // namespace platform::ui

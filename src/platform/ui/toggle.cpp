/*
 * Holds an on/off state shown by fading a graphic, and lets a group keep its toggles exclusive. A
 * toggle registers with its group only while active: enabling joins, disabling leaves. Turning one
 * on makes the group switch the others off through their own setters, so control passes back and
 * forth between the two classes. group_ is the group assigned, and joined_ the one the toggle is
 * registered with.
 */
#include "platform/ui/toggle.h"

#include <algorithm>

namespace platform::ui {

using engine::Handle;

// ---- Toggle ----

void Toggle::SetGraphic(const Handle<Graphic>& g) {
  graphic_ = g;
  PlayEffect(true);
}

void Toggle::SetGroup(const Handle<ToggleGroup>& g) {
  group_ = g;
  // An inactive toggle only remembers the group; OnEnable joins it later.
  if (IsActive()) JoinGroup(g, true);
}

void Toggle::JoinGroup(const Handle<ToggleGroup>& g, bool setMemberValue) {
  if (auto old = joined_.Lock(); old && old.get() != g.Get()) old->UnregisterToggle(*this);
  if (setMemberValue) group_ = g;
  joined_ = {};
  auto group = g.Lock();
  if (!group || !IsActive()) return;
  group->RegisterToggle(*this);
  joined_ = g;
  // A toggle that arrives switched on turns the other members off.
  if (isOn_) group->NotifyToggleOn(*this);
}

void Toggle::OnEnable() {
  Selectable::OnEnable();
  JoinGroup(group_, false);
  PlayEffect(true);
}

void Toggle::OnDisable() {
  if (auto g = joined_.Lock()) g->UnregisterToggle(*this);
  joined_ = {};
  Selectable::OnDisable();
}

void Toggle::Set(bool value, bool notify) {
  if (isOn_ == value) return;
  // Stored before the group is told, so that the others, while being switched off, find this one
  // on and do not turn themselves back on.
  isOn_ = value;
  if (auto g = joined_.Lock(); g && g->isActiveAndEnabled() && IsActive()) {
    // Switching off the last toggle that is on is undone here unless the group allows it: isOn_
    // goes back to true, and listeners are then called with true.
    if (isOn_ || (!g->AnyTogglesOn() && !g->allowSwitchOff)) {
      isOn_ = true;
      g->NotifyToggleOn(*this, notify);
    }
  }
  PlayEffect(toggleTransition == ToggleTransition::None);
  // By value: a listener may replace the event while it is being raised.
  if (notify)
    if (auto e = onValueChanged_) e->Invoke(isOn_);
}

void Toggle::PlayEffect(bool instant) {
  auto g = graphic_.Lock();
  if (!g) return;
  g->CrossFadeColor(Color{1, 1, 1, isOn_ ? 1.0f : 0.0f}, instant ? 0 : 0.1f, true, true, false);
}

void Toggle::InternalToggle() {
  if (!IsActive() || !IsInteractable()) return;
  SetIsOn(!isOn_);
}

void Toggle::OnPointerClick(PointerEventData& eventData) {
  if (eventData.button != InputButton::Left) return;
  InternalToggle();
}

void Toggle::OnSubmit(BaseEventData&) { InternalToggle(); }

// ---- ToggleGroup ----

void ToggleGroup::RegisterToggle(Toggle& toggle) {
  // Handles of toggles that no longer exist are dropped here, and a toggle already listed is not
  // added twice.
  std::erase_if(toggles_, [](const Handle<Toggle>& t) { return t.IsNull(); });
  if (std::none_of(toggles_.begin(), toggles_.end(), [&](const Handle<Toggle>& t) { return t.Get() == &toggle; }))
    toggles_.push_back(engine::HandleOf(&toggle));
}

void ToggleGroup::UnregisterToggle(Toggle& toggle) {
  std::erase_if(toggles_, [&](const Handle<Toggle>& t) { return t.IsNull() || t.Get() == &toggle; });
}

std::vector<Handle<Toggle>> ToggleGroup::toggles() const {
  std::vector<Handle<Toggle>> out;
  for (const auto& t : toggles_)
    if (t) out.push_back(t);
  return out;
}

void ToggleGroup::NotifyToggleOn(Toggle& toggle, bool sendCallback) {
  // A listener may change the group while it is being walked.
  for (const auto& t : toggles()) {
    if (t.Get() == &toggle) continue;
    if (sendCallback)
      t->SetIsOn(false);
    else
      t->SetIsOnWithoutNotify(false);
  }
}

std::vector<Handle<Toggle>> ToggleGroup::ActiveToggles() const {
  std::vector<Handle<Toggle>> out;
  for (const auto& t : toggles_)
    if (auto p = t.Lock(); p && p->isOn()) out.push_back(t);
  return out;
}

Handle<Toggle> ToggleGroup::GetFirstActiveToggle() const {
  // First means first in order of registration.
  auto active = ActiveToggles();
  return active.empty() ? Handle<Toggle>{} : active.front();
}

bool ToggleGroup::AnyTogglesOn() const { return GetFirstActiveToggle() != nullptr; }

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
  bool old = allowSwitchOff;
  // Without this, Set would turn the last toggle straight back on in a group that requires one.
  allowSwitchOff = true;
  for (const auto& t : toggles()) {
    if (sendCallback)
      t->SetIsOn(false);
    else
      t->SetIsOnWithoutNotify(false);
  }
  allowSwitchOff = old;
}

void ToggleGroup::EnsureValidState() {
  auto all = toggles();
  if (!allowSwitchOff && !AnyTogglesOn() && !all.empty()) {
    all.front()->SetIsOn(true);
    // Set tells the group only when both are active and the toggle has joined, so the group is
    // also notified directly.
    NotifyToggleOn(*all.front().Lock());
  }
  auto active = ActiveToggles();
  // With several on, the earliest registered stays on and the rest are switched off, raising their
  // events.
  if (active.size() > 1) {
    auto first = active.front();
    for (const auto& t : active)
      if (!(t == first)) t->SetIsOn(false);
  }
}

}  // namespace platform::ui

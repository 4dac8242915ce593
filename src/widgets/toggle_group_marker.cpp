#include "widgets/toggle_group_marker.h"

#include "platform/tween/tween_engine.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_behaviour.h"
#include "platform/ui/ui_event.h"

namespace orlimet {

using platform::engine::GameObject;
using platform::engine::Handle;
using platform::engine::Vector3;
using platform::tween::TweenEngine;
using platform::ui::RectTransform;
using platform::ui::Toggle;
using platform::ui::ToggleGroup;

void ToggleGroupMarker::Awake() {
  if (!toggleGroup) toggleGroup = GetComponent<ToggleGroup>();
}

void ToggleGroupMarker::Start() { StartCoroutine(StartFollowing()); }

platform::engine::Routine ToggleGroupMarker::StartFollowing() {
  // The group's toggles settle in their own first frame.
  co_yield platform::engine::NextFrame{};
  auto group = toggleGroup.Lock();
  if (!group) co_return;
  for (const auto& t : platform::ui::GetComponentsInChildren<Toggle>(group->gameObject())) OnNewToggle(t);
  SetTargetPos(mCurrentToggle);
}

void ToggleGroupMarker::Update() {
  if (!mMoving) SetTargetPos(mCurrentToggle);
}

void ToggleGroupMarker::OnNewToggle(const Handle<Toggle>& toggle) {
  auto t = toggle.Lock();
  if (!t) return;
  if (t->isOn()) mCurrentToggle = toggle;
  auto listener = platform::ui::UIAction<bool>::Bind(platform::engine::HandleOf(this), &ToggleGroupMarker::OnValueChanged);
  if (auto e = t->onValueChanged()) {
    e->RemoveListener(listener);
    e->AddListener(listener);
  }
}

bool ToggleGroupMarker::MarkerPosition(const Toggle& toggle, Vector3& out) const {
  auto toggleRect = toggle.GetComponent<RectTransform>().Lock();
  auto marker = target.Lock();
  if (!toggleRect || !marker || !marker->GetComponent<RectTransform>()) return false;
  Vector3 world = toggleRect->position();
  // A marker without a parent rectangle is placed in world space.
  auto parentRect = marker->GetComponent<RectTransform>()->parentRect().Lock();
  out = (parentRect ? parentRect->InverseTransformPoint(world) : world) + offset;
  return true;
}

void ToggleGroupMarker::SetTargetPos(const Handle<Toggle>& toggle) {
  auto marker = target.Lock();
  auto t = toggle.Lock();
  if (!marker || !t) return;
  if (t->isOn()) {
    if (!marker->activeSelf()) marker->SetActive(true);
    Vector3 p;
    if (MarkerPosition(*t, p)) marker->GetComponent<RectTransform>()->SetLocalPosition(p);
  } else if (marker->activeSelf()) {
    marker->SetActive(false);
    TweenEngine::Cancel(target);
    mMoving = false;
  }
}

void ToggleGroupMarker::OnValueChanged(bool) {
  auto group = toggleGroup.Lock();
  if (!group) return;
  auto active = group->ActiveToggles();
  // The toggle followed was switched off and none is on: hide the marker now, not after a
  // move under way has ended.
  if (active.empty()) {
    SetTargetPos(mCurrentToggle);
    return;
  }
  mCurrentToggle = active.front();
  auto t = mCurrentToggle.Lock();
  auto marker = target.Lock();
  if (!t || !t->isOn() || !marker) return;
  if (!marker->activeSelf()) marker->SetActive(true);
  Vector3 p;
  if (!MarkerPosition(*t, p)) return;
  if (useAnimation) {
    // A move under way would fight the new one and end it early with its completion.
    TweenEngine::Cancel(target);
    mMoving = true;
    auto done = platform::ui::UIAction<>::Bind(platform::engine::HandleOf(this), &ToggleGroupMarker::OnFinished);
    bool started = TweenEngine::MoveLocal(target, p, speed, std::move(done));
    if (started) return;
    // No tween could start: place it at once rather than leave the marker stuck as moving.
    mMoving = false;
  }
  marker->GetComponent<RectTransform>()->SetLocalPosition(p);
}

void ToggleGroupMarker::OnFinished() { mMoving = false; }

}  // namespace orlimet

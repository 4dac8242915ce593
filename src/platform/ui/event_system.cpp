/*
 * Turns pointer moves, presses and releases into handler calls, and holds the single selection. A
 * move raycasts for the top hit, stores it in over_, updates the hover chain and then advances the
 * drags of pressed buttons; PointerDown and PointerUp act on the stored hit and do not raycast
 * again, so a move has to come first. Each button has its own PointerEventData that lives on
 * between presses, which is how double clicks are counted. Hover is tracked in the left button's
 * data alone.
 */
#include "platform/ui/event_system.h"

#include <algorithm>
#include <unordered_set>

#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/ui/raycaster.h"

namespace platform::ui {

using engine::GameObject;
using engine::Handle;

namespace {
std::vector<Handle<EventSystem>>& Systems() {
  static std::vector<Handle<EventSystem>> s;
  return s;
}

// Seconds of unscaled time between two presses, not between releases.
constexpr float kDoubleClickTime = 0.3f;

// Each object counts as its own ancestor, so for a parent and its child the result is the parent.
// Null when either side is null or the two share no ancestor.
Handle<GameObject> FindCommonRoot(const Handle<GameObject>& a, const Handle<GameObject>& b) {
  // One walk up each side, not one up b for each ancestor of a: deep chains stay linear.
  std::unordered_set<const GameObject*> above;
  for (auto y = b.Lock(); y; y = y->parent().Lock()) above.insert(y.get());
  for (auto x = a.Lock(); x; x = x->parent().Lock())
    if (above.contains(x.get())) return Handle<GameObject>(x);
  return {};
}
}  // namespace

Handle<EventSystem> EventSystem::current() {
  for (const auto& h : Systems())
    if (h) return h;
  return {};
}

void EventSystem::OnEnable() {
  auto& s = Systems();
  // Removing this system before appending it keeps the list free of duplicates and puts a
  // re-enabled system last, so current() prefers those enabled earlier. Handles to destroyed
  // systems are dropped on the way.
  std::erase_if(s, [&](const Handle<EventSystem>& h) { return h.IsNull() || h.Get() == this; });
  s.push_back(engine::HandleOf(this));
}

void EventSystem::OnDisable() {
  std::erase_if(Systems(), [&](const Handle<EventSystem>& h) { return h.IsNull() || h.Get() == this; });
}

void EventSystem::SetSelectedGameObject(const Handle<GameObject>& selected) {
  BaseEventData data;
  // Handlers get the selection as it was before the change.
  data.selectedObject = selected_;
  SetSelectedGameObject(selected, data);
}

void EventSystem::SetSelectedGameObject(const Handle<GameObject>& selected, BaseEventData& eventData) {
  if (selecting_) {
    // A select or deselect handler that selects again would recurse without end.
    engine::Debug::LogError("Attempting to select " + (selected ? selected->name() : std::string("nothing")) +
                            " while already selecting an object.");
    return;
  }
  if (selected == selected_) return;
  // Stays set through both calls, so neither handler can change the selection. OnDeselect still
  // sees the old object as selected, OnSelect the new one.
  selecting_ = true;
  auto old = selected_;
  ExecuteEvents::Execute<IDeselectHandler>(old, [&](IDeselectHandler& h) { h.OnDeselect(eventData); });
  selected_ = selected;
  ExecuteEvents::Execute<ISelectHandler>(selected, [&](ISelectHandler& h) { h.OnSelect(eventData); });
  selecting_ = false;
}

void EventSystem::RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& raycastResults) const {
  raycastResults.clear();
  for (const auto& h : BaseRaycaster::All())
    if (auto r = h.Lock(); r && r->IsActive()) r->Raycast(eventData, raycastResults);
  // Canvases that overlap should differ in sorting order: depths of different canvases
  // are not comparable.
  std::stable_sort(raycastResults.begin(), raycastResults.end(), [](const RaycastResult& a, const RaycastResult& b) {
    // Layer decides first, then order, then depth, with higher values in front; after that the
    // nearer hit and the earlier index win. In one layer, a hit of depth 1 on a canvas of order
    // 30000 beats a hit of depth 7 on a canvas of order 0.
    if (a.sortingLayer != b.sortingLayer) return a.sortingLayer > b.sortingLayer;
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
    if (a.depth != b.depth) return a.depth > b.depth;
    if (a.distance != b.distance) return a.distance < b.distance;
    return a.index < b.index;
  });
}

RaycastResult EventSystem::TopHit(Vector2 screenPosition) const {
  PointerEventData probe;
  probe.position = screenPosition;
  std::vector<RaycastResult> results;
  RaycastAll(probe, results);
  return results.empty() ? RaycastResult{} : results.front();
}

void EventSystem::PointerMove(Vector2 screenPosition) { MoveTo(screenPosition, TopHit(screenPosition)); }

void EventSystem::PointerMoveOnto(const Handle<GameObject>& target) {
  RaycastResult hit;
  hit.gameObject = target;
  // The position is unchanged, so the delta is zero and ProcessDrag returns early: only the hover
  // changes.
  hit.screenPosition = position_;
  MoveTo(position_, hit);
}

void EventSystem::MoveTo(Vector2 position, const RaycastResult& hit) {
  // Buttons that are up follow the pointer too, so their next delta starts from the latest
  // position.
  for (auto& d : buttons_) {
    d.delta = position - d.position;
    d.position = position;
    d.pointerCurrentRaycast = hit;
  }
  position_ = position;
  over_ = hit;
  auto& left = buttons_[static_cast<size_t>(InputButton::Left)];
  HandlePointerExitAndEnter(left, hit.gameObject);
  for (size_t b = 0; b < buttons_.size(); ++b)
    if (pressed_[b]) ProcessDrag(buttons_[b]);
  // Movement belongs to this one move; handlers called later must not see it again.
  for (auto& d : buttons_) d.delta = {};
}

void EventSystem::SetPointerPress(PointerEventData& data, const Handle<GameObject>& press) {
  if (data.pointerPress == press) return;
  // A release sets pointerPress to null, which moves the pressed object into lastPress, where the
  // next PointerDown looks for it.
  data.lastPress = data.pointerPress;
  data.pointerPress = press;
}

void EventSystem::DeselectIfSelectionChanged(const Handle<GameObject>& currentOver, BaseEventData& data) {
  // Pressing a child of the selected element finds that same element and keeps the selection.
  // Pressing empty space finds null and clears it. The pressed element is not selected here.
  auto selectHandler = ExecuteEvents::GetEventHandler<ISelectHandler>(currentOver);
  if (!(selectHandler == selected_)) SetSelectedGameObject({}, data);
}

void EventSystem::PointerDown(InputButton button) {
  auto b = static_cast<size_t>(button);
  if (pressed_[b]) return;
  auto& d = buttons_[b];
  auto currentOver = over_.gameObject;
  d.Reset();
  d.button = button;
  d.position = position_;
  d.delta = {};
  d.pointerCurrentRaycast = over_;
  d.eligibleForClick = true;
  d.dragging = false;
  d.useDragThreshold = true;
  d.pressPosition = position_;
  d.pointerPressRaycast = over_;
  d.selectedObject = selected_;
  // MoveTo updates the hover state in the left button's data, so the other buttons copy it at the
  // press.
  if (button != InputButton::Left) {
    const auto& left = buttons_[static_cast<size_t>(InputButton::Left)];
    d.pointerEnter = left.pointerEnter;
    d.hovered = left.hovered;
  }
  // Set before any handler runs, so a nested press of the same button is ignored.
  pressed_[b] = true;

  DeselectIfSelectionChanged(currentOver, d);

  auto newPressed =
      ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(currentOver, [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
  // An element that handles clicks but not presses still has to be recorded, or PointerUp would
  // find nothing to click.
  if (!newPressed) newPressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(currentOver);

  float now = engine::Time::unscaledTime();
  // Presses on one element at 1.0 s and 1.2 s count 1 and 2; a third at 1.6 s comes 0.4 s after
  // the second and counts 1 again.
  if (newPressed && newPressed == d.lastPress && now - d.clickTime < kDoubleClickTime)
    ++d.clickCount;
  else
    d.clickCount = 1;
  d.clickTime = now;

  SetPointerPress(d, newPressed);
  d.rawPointerPress = currentOver;
  d.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(currentOver);
  // Sent after useDragThreshold was reset to true, so a handler can turn the threshold off for
  // this press.
  if (d.pointerDrag)
    ExecuteEvents::Execute<IInitializePotentialDragHandler>(
        d.pointerDrag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(d); });
}

void EventSystem::PointerUp(InputButton button) {
  auto b = static_cast<size_t>(button);
  if (!pressed_[b]) return;
  pressed_[b] = false;
  auto& d = buttons_[b];
  auto currentOver = over_.gameObject;
  d.position = position_;
  d.pointerCurrentRaycast = over_;

  ExecuteEvents::Execute<IPointerUpHandler>(d.pointerPress, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
  auto clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(currentOver);
  // The click handler is looked up from the element under the pointer now, so a press on one child
  // of a button and a release on another child still click the button.
  if (d.pointerPress && d.pointerPress == clickHandler && d.eligibleForClick) {
    ExecuteEvents::Execute<IPointerClickHandler>(d.pointerPress, [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
  } else if (d.pointerDrag && d.dragging) {
    // The drop comes before the end of the drag, while pointerDrag and dragging are still set.
    ExecuteEvents::ExecuteHierarchy<IDropHandler>(currentOver, [&](IDropHandler& h) { h.OnDrop(d); });
  }
  d.eligibleForClick = false;
  SetPointerPress(d, {});
  d.rawPointerPress = {};
  if (d.pointerDrag && d.dragging)
    ExecuteEvents::Execute<IEndDragHandler>(d.pointerDrag, [&](IEndDragHandler& h) { h.OnEndDrag(d); });
  d.dragging = false;
  d.pointerDrag = {};

  // The first call leaves the whole old chain and clears pointerEnter, so the second enters the
  // new chain from the element up to its root.
  if (button == InputButton::Left && !(currentOver == d.pointerEnter)) {
    HandlePointerExitAndEnter(d, {});
    HandlePointerExitAndEnter(d, currentOver);
  }
}

void EventSystem::ProcessDrag(PointerEventData& d) {
  if (!d.IsPointerMoving() || !d.pointerDrag) return;
  if (!d.dragging) {
    Vector2 moved = d.position - d.pressPosition;
    float threshold = static_cast<float>(pixelDragThreshold);
    // Squares are compared, which needs no root. With a threshold of 10, a move of (6, 8) gives
    // 100 and starts the drag; (6, 7) gives 85 and does not.
    if (!d.useDragThreshold || Vector2::Dot(moved, moved) >= threshold * threshold) {
      ExecuteEvents::Execute<IBeginDragHandler>(d.pointerDrag, [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
      d.dragging = true;
      // A drag never also ends in a click, not even on an element that handles both.
      d.eligibleForClick = false;
    }
  }
  if (!d.dragging) return;
  // The press belongs to another element than the drag: it ends here.
  if (!(d.pointerPress == d.pointerDrag)) {
    ExecuteEvents::Execute<IPointerUpHandler>(d.pointerPress, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
    d.eligibleForClick = false;
    SetPointerPress(d, {});
    d.rawPointerPress = {};
  }
  ExecuteEvents::Execute<IDragHandler>(d.pointerDrag, [&](IDragHandler& h) { h.OnDrag(d); });
}

void EventSystem::HandlePointerExitAndEnter(PointerEventData& d, const Handle<GameObject>& newEnter) {
  if (!newEnter || !d.pointerEnter) {
    // Iterates a copy, because an exit handler may lead to changes in the hovered list.
    auto hovered = d.hovered;
    for (const auto& h : hovered)
      ExecuteEvents::Execute<IPointerExitHandler>(h, [&](IPointerExitHandler& x) { x.OnPointerExit(d); });
    d.hovered.clear();
    if (!newEnter) {
      d.pointerEnter = {};
      return;
    }
  }
  if (d.pointerEnter && d.pointerEnter == newEnter) return;

  // Ancestors shared by both elements get neither event: from Panel/A to Panel/B, A gets the exit
  // and B the enter, while Panel stays hovered.
  auto commonRoot = FindCommonRoot(d.pointerEnter, newEnter);
  if (d.pointerEnter) {
    for (auto t = d.pointerEnter.Lock(); t; t = t->parent().Lock()) {
      if (commonRoot && commonRoot.Get() == t.get()) break;
      Handle<GameObject> th(t);
      ExecuteEvents::Execute<IPointerExitHandler>(th, [&](IPointerExitHandler& x) { x.OnPointerExit(d); });
      std::erase_if(d.hovered, [&](const Handle<GameObject>& h) { return h.IsNull() || h.Get() == t.get(); });
    }
  }
  // Exit handlers above still see the old pointerEnter; enter handlers below see the new one.
  d.pointerEnter = newEnter;
  for (auto t = newEnter.Lock(); t; t = t->parent().Lock()) {
    if (commonRoot && commonRoot.Get() == t.get()) break;
    Handle<GameObject> th(t);
    ExecuteEvents::Execute<IPointerEnterHandler>(th, [&](IPointerEnterHandler& x) { x.OnPointerEnter(d); });
    d.hovered.push_back(th);
  }
}

void EventSystem::Submit() {
  BaseEventData data;
  data.selectedObject = selected_;
  // Goes to the selected object itself, not up its parents.
  ExecuteEvents::Execute<ISubmitHandler>(selected_, [&](ISubmitHandler& h) { h.OnSubmit(data); });
}

}  // namespace platform::ui


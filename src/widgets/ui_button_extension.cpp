/*
 * Turns pointer and submit input into the button's events, times the long click and builds simple
 * UI objects in code. A left press sets isPointerDown and, on a usable button, starts HoldRoutine,
 * which checks that flag frame by frame until a release or a disable clears it. Click and submit
 * both raise m_OnClick; submit also shows the pressed look for a moment through
 * FinishSubmitRoutine. The static builders use none of this state: they create objects, link them
 * to a parent and pass its layer down the subtree.
 */
#include "widgets/ui_button_extension.h"

#include "platform/engine/time.h"
#include "platform/ui/canvas.h"
#include "platform/ui/layer_mask.h"
#include "platform/ui/raycaster.h"
#include "platform/ui/rect_transform.h"

namespace orlimet {

using platform::engine::GameObject;
using platform::engine::Handle;
using platform::engine::NextFrame;
using platform::engine::Routine;
using platform::engine::Time;
using platform::engine::Vector2;
using platform::ui::InputButton;
using platform::ui::PointerEventData;
using platform::ui::Text;

// ---- events ----

void UIButtonExtension::OnPointerDown(PointerEventData& eventData) {
  if (eventData.button != InputButton::Left) return;
  // Set before the event is raised, so a down listener already sees isDown() as true.
  isPointerDown = true;
  if (IsActive() && IsInteractable()) {
    Raise(m_OnDown);
    // One hold routine per press: a routine left from a press released in this very frame
    // has not yet seen the release and would raise a second long click.
    StopCoroutine(holdRoutine_);
    // A listener may have switched the button off; a routine would not run then.
    if (IsActive()) holdRoutine_ = StartCoroutine(HoldRoutine());
  }
  Selectable::OnPointerDown(eventData);
}

// Compares the scaled time since downTime with the wait once per frame. With the default 1.5 and a
// press at 10.0, the first frame later than 11.5 raises the long click. When repeating, downTime
// becomes that frame's time, so a late frame at 11.6 puts the next one after 13.1.
Routine UIButtonExtension::HoldRoutine() {
  downTime = Time::time();
  while (isPointerDown) {
    if (Time::time() - downTime > onLongWaitTime) {
      if (IsActive() && isPointerDown) Raise(m_OnLongClick);
      if (!onLongContinue) co_return;
      downTime = Time::time();
      // A negative hold time is exceeded at once; repeat once per frame instead of
      // looping for ever within one.
      if (onLongWaitTime < 0) co_yield NextFrame{};
      // Tests isPointerDown again first, because a listener that disabled the button has cleared
      // it.
      continue;
    }
    co_yield NextFrame{};
  }
}

void UIButtonExtension::OnPointerUp(PointerEventData& eventData) {
  if (eventData.button != InputButton::Left) return;
  // Raised before the flag is cleared, because the flag proves that the press began here. A
  // release after OnDisable finds it false and raises nothing.
  if (IsActive() && IsInteractable() && isPointerDown) Raise(m_OnUp);
  isPointerDown = false;
  Selectable::OnPointerUp(eventData);
}

void UIButtonExtension::OnPointerEnter(PointerEventData& eventData) {
  Selectable::OnPointerEnter(eventData);
  isPointerInside = true;
  if (IsActive()) Raise(m_OnEnter);
}

void UIButtonExtension::OnPointerExit(PointerEventData& eventData) {
  // An exit without an enter before it, or after OnDisable has cleared the flag, raises nothing.
  if (IsActive() && isPointerInside) Raise(m_OnExit);
  isPointerInside = false;
  Selectable::OnPointerExit(eventData);
}

void UIButtonExtension::OnPointerClick(PointerEventData& eventData) {
  if (eventData.button != InputButton::Left) return;
  if (IsActive() && IsInteractable()) Raise(m_OnClick);
}

void UIButtonExtension::OnSubmit(platform::ui::BaseEventData&) {
  if (IsActive() && IsInteractable()) Raise(m_OnClick);
  // Checked again because a click listener may have switched the button off.
  if (!IsActive() || !IsInteractable()) return;
  DoStateTransition(SelectionState::Pressed, false);
  StartCoroutine(FinishSubmitRoutine());
}

// Counts unscaled time, so the pressed look also ends while game time stands still. With a fade of
// 0.1 and frames of 0.04 the sum passes 0.1 at the third step. The state is read at the end, so it
// fits what happened meanwhile.
Routine UIButtonExtension::FinishSubmitRoutine() {
  float fadeTime = colors().fadeDuration;
  float elapsedTime = 0;
  while (elapsedTime < fadeTime) {
    elapsedTime += Time::unscaledDeltaTime();
    co_yield NextFrame{};
  }
  DoStateTransition(currentSelectionState(), false);
}

// Clearing isPointerDown also ends a running HoldRoutine at its next check.
void UIButtonExtension::OnDisable() {
  isPointerDown = false;
  isPointerInside = false;
  Selectable::OnDisable();
}

// ---- label ----

Handle<Text> UIButtonExtension::Label() const {
  auto go = gameObject().Lock();
  if (!go) return {};
  auto children = go->children();
  for (const auto& child : children)
    if (child->name() == "Text") {
      // Only the first child named "Text" is tried; if it has no text component, the first child
      // of all is used instead.
      if (auto t = child->GetComponent<Text>()) return t;
      break;
    }
  if (!children.empty()) return children.front()->GetComponent<Text>();
  return {};
}

std::optional<std::string> UIButtonExtension::text() const {
  auto label = Label().Lock();
  if (!label) return std::nullopt;
  return label->text();
}

void UIButtonExtension::SetText(const std::string& value) {
  if (auto label = Label().Lock()) label->SetText(value);
}

// ---- building UI objects ----

UIButtonExtension::GameObjectHandle UIButtonExtension::CreateUIElementRoot(const std::string& name, Vector2 size) {
  auto go = GameObject::Create(name);
  platform::ui::EnsureRectTransform(go)->SetSizeDelta(size);
  return go;
}

UIButtonExtension::GameObjectHandle UIButtonExtension::CreateUIElementRoot(const std::string& name, float w, float h) {
  return CreateUIElementRoot(name, Vector2{w, h});
}

// With a null parent the object is still returned, but unlinked and with its layer unchanged.
UIButtonExtension::GameObjectHandle UIButtonExtension::CreateUIObject(const std::string& name,
                                                                      const GameObjectHandle& parent) {
  auto go = GameObject::Create(name);
  platform::ui::EnsureRectTransform(go);
  SetParentAndAlign(go, parent);
  return go;
}

UIButtonExtension::GameObjectHandle UIButtonExtension::CreateUIText(const std::string& name, const std::string& text,
                                                                    const GameObjectHandle& parent) {
  auto go = CreateUIObject(name, parent);
  auto lbl = go->AddComponent<Text>();
  lbl->SetText(text);
  lbl->SetAlignment(platform::ui::TextAnchor::MiddleCenter);
  SetDefaultTextValues(lbl);
  auto rt = go->GetComponent<platform::ui::RectTransform>();
  // Anchors in opposite corners with a zero size delta make the label fill its parent and follow
  // its size.
  rt->SetAnchorMin(Vector2{0, 0});
  rt->SetAnchorMax(Vector2{1, 1});
  rt->SetSizeDelta(Vector2::zero());
  return go;
}

void UIButtonExtension::SetDefaultTextValues(const Handle<Text>& lbl) {
  if (auto t = lbl.Lock()) t->SetColor(platform::engine::Color(50 / 255.0f, 50 / 255.0f, 50 / 255.0f, 1));
}

void UIButtonExtension::SetParentAndAlign(const GameObjectHandle& child, const GameObjectHandle& parent) {
  auto p = parent.Lock();
  auto c = child.Lock();
  if (!p || !c) return;
  // Local position and scale are what a rect transform keeps, so relinking keeps them.
  c->SetParent(parent);
  SetLayerRecursively(child, p->layer());
}

void UIButtonExtension::SetLayerRecursively(const GameObjectHandle& go, int layer) {
  // Without recursion: a script can build a chain far deeper than the stack.
  std::vector<GameObjectHandle> stack{go};
  while (!stack.empty()) {
    auto g = stack.back().Lock();
    stack.pop_back();
    // An object that is gone is skipped, and the rest of the stack still gets the layer.
    if (!g) continue;
    g->SetLayer(layer);
    auto children = g->children();
    stack.insert(stack.end(), children.begin(), children.end());
  }
}

UIButtonExtension::GameObjectHandle UIButtonExtension::CreateNewUI() {
  auto root = GameObject::Create("Canvas");
  root->SetLayer(platform::ui::LayerMask::NameToLayer("UI"));
  auto canvas = root->AddComponent<platform::ui::Canvas>();
  canvas->SetRenderMode(platform::ui::RenderMode::ScreenSpaceOverlay);
  root->AddComponent<platform::ui::CanvasScaler>();
  // Without a raycaster the graphics on this canvas would receive no pointer events.
  root->AddComponent<platform::ui::GraphicRaycaster>();
  return root;
}

}  // namespace orlimet

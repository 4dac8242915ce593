#include "platform/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/application.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"

namespace platform::ui {

using engine::Handle;

void Canvas::Awake() { EnsureRectTransform(gameObject()); }

Handle<Canvas> FindCanvas(const Handle<engine::GameObject>& go) {
  for (auto g = go.Lock(); g; g = g->parent().Lock())
    for (auto& c : g->GetComponents<Canvas>())
      if (c->enabled()) return c;
  return {};
}

bool Canvas::isRootCanvas() const {
  auto go = gameObject().Lock();
  return !go || !FindCanvas(go->parent());
}

Handle<Canvas> Canvas::rootCanvas() const {
  Handle<Canvas> root = engine::HandleOf(const_cast<Canvas*>(this));
  for (auto c = FindCanvas(gameObject()->parent()); c; c = FindCanvas(c->gameObject()->parent())) root = c;
  return root;
}

float CanvasScaler::ComputeScaleFactor() const {
  if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor;
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
  // Blends width and height in log space, so that a match of 0.5 treats halving one
  // dimension and doubling the other as no change.
  float w = std::log2(static_cast<float>(engine::Screen::width()) / referenceResolution.x);
  float h = std::log2(static_cast<float>(engine::Screen::height()) / referenceResolution.y);
  float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  return std::pow(2.0f, w + (h - w) * m);
}

void CanvasScaler::Apply() {
  auto canvas = GetComponent<Canvas>();
  if (!canvas || !canvas->isRootCanvas()) return;
  canvas->SetScaleFactor(ComputeScaleFactor());
  canvas->SetReferencePixelsPerUnit(referencePixelsPerUnit);
}

void CanvasGroup::SetInteractable(bool v) {
  if (interactable_ == v) return;
  interactable_ = v;
  NotifyChildren();
}

void CanvasGroup::SetIgnoreParentGroups(bool v) {
  if (ignoreParentGroups_ == v) return;
  ignoreParentGroups_ = v;
  NotifyChildren();
}

void CanvasGroup::NotifyChildren() {
  for (auto& s : GetComponentsInChildren<Selectable>(gameObject()))
    if (auto p = s.Lock()) p->OnCanvasGroupChanged();
}

namespace {
template <class Blocks>
bool GroupsAllow(const Handle<engine::GameObject>& go, Blocks blocks) {
  for (auto g = go.Lock(); g; g = g->parent().Lock()) {
    bool stop = false;
    for (auto& group : g->GetComponents<CanvasGroup>()) {
      if (!group->enabled()) continue;
      if (blocks(*group.Lock())) return false;
      if (group->ignoreParentGroups()) stop = true;
    }
    if (stop) break;
  }
  return true;
}
}  // namespace

bool GroupsAllowInteraction(const Handle<engine::GameObject>& go) {
  return GroupsAllow(go, [](const CanvasGroup& g) { return !g.interactable(); });
}

bool GroupsAllowRaycasts(const Handle<engine::GameObject>& go) {
  return GroupsAllow(go, [](const CanvasGroup& g) { return !g.blocksRaycasts(); });
}

}  // namespace platform::ui

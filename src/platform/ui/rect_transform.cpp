#include "platform/ui/rect_transform.h"

#include "platform/engine/application.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_behaviour.h"

namespace platform::ui {

using engine::Handle;
using engine::Screen;

namespace {
float SafeDiv(float a, float b) { return b == 0 ? 0 : a / b; }
}  // namespace

Handle<RectTransform> UIBehaviour::rectTransform() const { return GetComponent<RectTransform>(); }

Handle<RectTransform> EnsureRectTransform(const Handle<engine::GameObject>& go) {
  auto g = go.Lock();
  if (!g) return {};
  if (auto rt = g->GetComponent<RectTransform>()) return rt;
  return g->AddComponent<RectTransform>();
}

bool RectTransform::DrivenByCanvas() const {
  auto canvas = GetComponent<Canvas>();
  return canvas && canvas->enabled() && canvas->isRootCanvas() && canvas->renderMode() != RenderMode::WorldSpace;
}

Handle<RectTransform> RectTransform::parentRect() const {
  auto go = gameObject().Lock();
  if (!go) return {};
  auto parent = go->parent().Lock();
  return parent ? parent->GetComponent<RectTransform>() : Handle<RectTransform>{};
}

Vector2 RectTransform::pivot() const { return DrivenByCanvas() ? Vector2{0.5f, 0.5f} : pivot_; }

Rect RectTransform::ParentRect() const {
  auto p = parentRect().Lock();
  return p ? p->rect() : Rect{};
}

Rect RectTransform::rect() const {
  Vector2 size;
  if (DrivenByCanvas()) {
    float s = GetComponent<Canvas>()->scaleFactor();
    size = Vector2{SafeDiv(static_cast<float>(Screen::width()), s), SafeDiv(static_cast<float>(Screen::height()), s)};
  } else {
    size = Vector2::Scale(ParentRect().size(), anchorMax_ - anchorMin_) + sizeDelta_;
  }
  Vector2 pv = pivot();
  return Rect{-pv.x * size.x, -pv.y * size.y, size.x, size.y};
}

Vector2 RectTransform::AnchorReference() const {
  Rect parent = ParentRect();
  Vector2 a = anchorMin_ + Vector2::Scale(anchorMax_ - anchorMin_, pivot_);
  return parent.min() + Vector2::Scale(parent.size(), a);
}

Vector3 RectTransform::localPosition() const {
  if (DrivenByCanvas()) return position();
  Vector2 p = AnchorReference() + anchoredPosition_;
  return {p.x, p.y, localZ_};
}

void RectTransform::SetLocalPosition(Vector3 p) {
  anchoredPosition_ = p.xy() - AnchorReference();
  localZ_ = p.z;
}

Vector3 RectTransform::lossyScale() const {
  if (DrivenByCanvas()) {
    float s = GetComponent<Canvas>()->scaleFactor();
    return {s, s, 1};
  }
  auto p = parentRect().Lock();
  return p ? Vector3::Scale(p->lossyScale(), localScale_) : localScale_;
}

Vector3 RectTransform::position() const {
  if (DrivenByCanvas())
    return {static_cast<float>(Screen::width()) / 2, static_cast<float>(Screen::height()) / 2, 0};
  auto p = parentRect().Lock();
  return p ? p->TransformPoint(localPosition()) : localPosition();
}

void RectTransform::SetPosition(Vector3 world) {
  if (DrivenByCanvas()) return;
  auto p = parentRect().Lock();
  SetLocalPosition(p ? p->InverseTransformPoint(world) : world);
}

Vector3 RectTransform::TransformPoint(Vector3 local) const { return position() + Vector3::Scale(lossyScale(), local); }

Vector3 RectTransform::InverseTransformPoint(Vector3 world) const {
  Vector3 d = world - position();
  Vector3 s = lossyScale();
  return {SafeDiv(d.x, s.x), SafeDiv(d.y, s.y), SafeDiv(d.z, s.z)};
}

Rect RectTransform::worldRect() const {
  Rect r = rect();
  Vector3 a = TransformPoint(Vector3(r.min()));
  Vector3 b = TransformPoint(Vector3(r.max()));
  return Rect::MinMax(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
}

bool RectTransform::RectangleContainsScreenPoint(Vector2 screenPoint) const {
  return worldRect().Contains(screenPoint);
}

Vector2 RectTransform::ScreenPointToLocalPoint(Vector2 screenPoint) const {
  return InverseTransformPoint(Vector3(screenPoint)).xy();
}

}  // namespace platform::ui

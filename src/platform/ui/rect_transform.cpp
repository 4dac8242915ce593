/*
 * Computes where UI rectangles lie on screen from anchors, pivot, offsets and scale. A placement
 * holds an element's rectangle in its own space plus its world scale and position, and is derived
 * from the parent's placement, starting at a screen-driven canvas or a root. Results are cached on
 * each element and hold while the tree version and screen size stay the same, so a change to the
 * layout values must bump that version. Conversions between local and world points, and hit tests,
 * all read the placement.
 */
#include "platform/ui/rect_transform.h"

#include <iterator>
#include <vector>

#include "platform/engine/application.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_behaviour.h"

namespace platform::ui {

using engine::Handle;
using engine::Screen;

namespace {
// Makes a zero scale collapse to 0 instead of giving infinity or NaN.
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

// Looks at the direct parent only: below an object without a rect transform, an element is placed
// as a root.
Handle<RectTransform> RectTransform::parentRect() const {
  auto go = gameObject().Lock();
  if (!go) return {};
  auto parent = go->parent().Lock();
  return parent ? parent->GetComponent<RectTransform>() : Handle<RectTransform>{};
}

Vector2 RectTransform::pivot() const { return DrivenByCanvas() ? Vector2{0.5f, 0.5f} : pivot_; }

Rect RectTransform::ParentRect() const {
  auto p = parentRect().Lock();
  return p ? p->Place().rect : Rect{};
}

RectTransform::Placement RectTransform::PlaceUnder(const Placement* parent) const {
  Placement out;
  if (DrivenByCanvas()) {
    float s = GetComponent<Canvas>()->scaleFactor();
    // The size is in canvas units: a 1920 by 1080 screen at scale factor 2 gives 960 by 540,
    // centred on the world point (960, 540).
    Vector2 size{SafeDiv(static_cast<float>(Screen::width()), s), SafeDiv(static_cast<float>(Screen::height()), s)};
    out.rect = Rect{-0.5f * size.x, -0.5f * size.y, size.x, size.y};
    out.scale = {s, s, 1};
    out.position = {static_cast<float>(Screen::width()) / 2, static_cast<float>(Screen::height()) / 2, 0};
    return out;
  }
  Rect parentRect = parent ? parent->rect : Rect{};
  // The anchors' span takes a share of the parent and sizeDelta_ adds to it: in a parent 200 wide,
  // anchors 0 to 1 with -20 give 180. Without a parent the size is sizeDelta_ alone.
  Vector2 size = Vector2::Scale(parentRect.size(), anchorMax_ - anchorMin_) + sizeDelta_;
  // The origin of an element's own space is its pivot, so the rectangle starts at minus the
  // pivot's share of the size.
  out.rect = Rect{-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
  Vector2 anchored = AnchorReference(parentRect) + anchoredPosition_;
  Vector3 local{anchored.x, anchored.y, localZ_};
  out.scale = parent ? Vector3::Scale(parent->scale, localScale_) : localScale_;
  // The offset is in the parent's units, so the parent's scale applies, not the element's own.
  out.position = parent ? parent->position + Vector3::Scale(parent->scale, local) : local;
  return out;
}

// Climbs until a placement is known or needs no parent, then works back down and caches each one.
// A loop does this, so deep trees do not use up the stack.
RectTransform::Placement RectTransform::Place() const {
  const std::uint64_t version = engine::TreeVersion();
  const int width = Screen::width(), height = Screen::height();
  auto fresh = [&](const RectTransform& r) {
    return r.placedVersion_ == version && r.placedWidth_ == width && r.placedHeight_ == height;
  };
  if (fresh(*this)) return placed_;
  // Up to a canvas-driven element (it ignores its parent), a root element or one whose
  // placement is still valid.
  std::vector<std::shared_ptr<RectTransform>> chain;
  // The chain holds shared pointers so that its elements stay alive during the walk.
  chain.push_back(std::const_pointer_cast<RectTransform>(
      std::static_pointer_cast<const RectTransform>(shared_from_this())));
  bool known = false;
  while (!chain.back()->DrivenByCanvas()) {
    auto p = chain.back()->parentRect().Lock();
    if (!p) break;
    known = fresh(*p);
    chain.push_back(std::move(p));
    if (known) break;
  }
  auto it = chain.rbegin();
  // The top of the chain is either still valid and reused, or is canvas-driven or a root and needs
  // no parent.
  Placement placed = known ? (*it)->placed_ : (*it)->PlaceUnder(nullptr);
  auto keep = [&](const RectTransform& r) {
    r.placed_ = placed;
    r.placedVersion_ = version;
    r.placedWidth_ = width;
    r.placedHeight_ = height;
  };
  keep(**it);
  for (++it; it != chain.rend(); ++it) {
    placed = (*it)->PlaceUnder(&placed);
    keep(**it);
  }
  return placed;
}

Rect RectTransform::rect() const { return Place().rect; }

// The point between the anchors, chosen by the pivot, from which anchoredPosition_ is measured.
// For a parent from -100 to 100, anchors 0.25 and 0.75 and pivot 0, it is -100 + 200 * 0.25 = -50.
Vector2 RectTransform::AnchorReference(const Rect& parent) const {
  Vector2 a = anchorMin_ + Vector2::Scale(anchorMax_ - anchorMin_, pivot_);
  return parent.min() + Vector2::Scale(parent.size(), a);
}

Vector3 RectTransform::localPosition() const {
  if (DrivenByCanvas()) return position();
  Vector2 p = AnchorReference(ParentRect()) + anchoredPosition_;
  return {p.x, p.y, localZ_};
}

void RectTransform::SetLocalPosition(Vector3 p) {
  // Solves localPosition for the anchored position, so the anchors and size stay as they are.
  anchoredPosition_ = p.xy() - AnchorReference(ParentRect());
  localZ_ = p.z;
  // Without this, this element and those below it would keep their cached placements.
  engine::BumpTreeVersion();
}

Vector3 RectTransform::lossyScale() const { return Place().scale; }

Vector3 RectTransform::position() const { return Place().position; }

void RectTransform::SetPosition(Vector3 world) {
  // The screen sets the position of such an element, so a request to move it is ignored.
  if (DrivenByCanvas()) return;
  auto p = parentRect().Lock();
  SetLocalPosition(p ? p->InverseTransformPoint(world) : world);
}

Vector3 RectTransform::TransformPoint(Vector3 local) const {
  Placement placed = Place();
  return placed.position + Vector3::Scale(placed.scale, local);
}

// Undoes TransformPoint, except that an axis with scale 0 gives 0.
Vector3 RectTransform::InverseTransformPoint(Vector3 world) const {
  Placement placed = Place();
  Vector3 d = world - placed.position;
  Vector3 s = placed.scale;
  return {SafeDiv(d.x, s.x), SafeDiv(d.y, s.y), SafeDiv(d.z, s.z)};
}

Rect RectTransform::worldRect() const {
  Placement placed = Place();
  Rect r = placed.rect;
  Vector3 a = placed.position + Vector3::Scale(placed.scale, Vector3(r.min()));
  Vector3 b = placed.position + Vector3::Scale(placed.scale, Vector3(r.max()));
  // A negative scale swaps the corners, so they are sorted again.
  return Rect::MinMax(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
}

bool RectTransform::RectangleContainsScreenPoint(Vector2 screenPoint) const {
  // World units are screen pixels here, so the point needs no conversion.
  return worldRect().Contains(screenPoint);
}

Vector2 RectTransform::ScreenPointToLocalPoint(Vector2 screenPoint) const {
  return InverseTransformPoint(Vector3(screenPoint)).xy();
}

}  // namespace platform::ui

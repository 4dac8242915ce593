#pragma once
// Position and size of a UI element relative to its parent's rectangle.
//
// The element's rectangle spans the part of the parent's rectangle between anchorMin and
// anchorMax (fractions of the parent's size), grown by sizeDelta. Its pivot, a fraction of
// its own size, sits at anchoredPosition from the anchor reference point (the point of the
// anchor area that the pivot names). There is no rotation. A root canvas's element covers
// the screen: on a screen-space canvas one world unit is one screen pixel.

#include "platform/engine/math_types.h"
#include "platform/engine/object.h"

namespace platform::ui {

using engine::Color;
using engine::Rect;
using engine::Vector2;
using engine::Vector3;

class RectTransform : public engine::Component {
 public:
  Vector2 anchorMin() const { return anchorMin_; }
  void SetAnchorMin(Vector2 v) { anchorMin_ = v; engine::BumpTreeVersion(); }
  Vector2 anchorMax() const { return anchorMax_; }
  void SetAnchorMax(Vector2 v) { anchorMax_ = v; engine::BumpTreeVersion(); }
  Vector2 pivot() const;
  void SetPivot(Vector2 v) { pivot_ = v; engine::BumpTreeVersion(); }
  Vector2 sizeDelta() const { return sizeDelta_; }
  void SetSizeDelta(Vector2 v) { sizeDelta_ = v; engine::BumpTreeVersion(); }
  Vector2 anchoredPosition() const { return anchoredPosition_; }
  void SetAnchoredPosition(Vector2 v) { anchoredPosition_ = v; engine::BumpTreeVersion(); }
  Vector3 localScale() const { return localScale_; }
  void SetLocalScale(Vector3 v) { localScale_ = v; engine::BumpTreeVersion(); }

  // Position of the pivot in the parent's space (relative to the parent's pivot).
  Vector3 localPosition() const;
  void SetLocalPosition(Vector3 p);
  // Position of the pivot in world space.
  Vector3 position() const;
  void SetPosition(Vector3 p);
  Vector3 lossyScale() const;

  // The rectangle in this element's own space: the pivot is the origin.
  Rect rect() const;
  // The rectangle in world space (screen pixels on a screen-space canvas).
  Rect worldRect() const;

  Vector3 TransformPoint(Vector3 local) const;
  Vector3 InverseTransformPoint(Vector3 world) const;

  bool RectangleContainsScreenPoint(Vector2 screenPoint) const;
  // The screen point in this element's own space.
  Vector2 ScreenPointToLocalPoint(Vector2 screenPoint) const;

  // The rect transform of the parent object, or null.
  engine::Handle<RectTransform> parentRect() const;

 private:
  // Where the element sits in the world, worked out from the top of its chain of rect
  // transforms down in one pass, without recursion: a script can build a chain far deeper
  // than the stack, and a per-level recursion would also walk the chain once per level.
  struct Placement {
    Rect rect;
    Vector3 position;
    Vector3 scale;
  };
  Placement Place() const;
  // This element's part of Place, given its parent's placement (null for a root element).
  Placement PlaceUnder(const Placement* parent) const;
  bool DrivenByCanvas() const;
  Rect ParentRect() const;
  Vector2 AnchorReference(const Rect& parent) const;

  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  Vector2 pivot_{0.5f, 0.5f};
  Vector2 sizeDelta_{100, 100};
  Vector2 anchoredPosition_{0, 0};
  float localZ_ = 0;
  Vector3 localScale_{1, 1, 1};
  // The last Place, valid while the tree version and the screen size are those it was
  // worked out for: the elements below share their ancestors' placements instead of each
  // walking to the top again.
  mutable Placement placed_;
  mutable std::uint64_t placedVersion_ = 0;
  mutable int placedWidth_ = 0, placedHeight_ = 0;
};

// The rect transform of go, added when it has none. Null for a null object.
engine::Handle<RectTransform> EnsureRectTransform(const engine::Handle<engine::GameObject>& go);

}  // namespace platform::ui

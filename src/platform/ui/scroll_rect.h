#pragma once
// A scroll view: dragging moves its content inside its viewport, along the axes it scrolls.

#include "platform/ui/event_interfaces.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_behaviour.h"

namespace platform::ui {

class ScrollRect : public UIBehaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
 public:
  // Unrestricted lets the content leave the viewport; Clamped keeps the viewport covered
  // (content smaller than the viewport stays where its pivot puts it).
  enum class MovementType { Unrestricted = 0, Clamped = 2 };

  engine::Handle<RectTransform> content() const { return content_; }
  void SetContent(const engine::Handle<RectTransform>& c) { content_ = c; }
  // The area the content is seen through; this view's own rectangle when none is set.
  engine::Handle<RectTransform> viewport() const { return viewport_; }
  void SetViewport(const engine::Handle<RectTransform>& v) { viewport_ = v; }
  bool horizontal() const { return horizontal_; }
  void SetHorizontal(bool v) { horizontal_ = v; }
  bool vertical() const { return vertical_; }
  void SetVertical(bool v) { vertical_ = v; }
  MovementType movementType = MovementType::Clamped;

  void OnInitializePotentialDrag(PointerEventData& eventData) override {}
  void OnBeginDrag(PointerEventData& eventData) override;
  void OnDrag(PointerEventData& eventData) override;
  void OnEndDrag(PointerEventData& eventData) override;
  void OnDisable() override { dragging_ = false; }

 private:
  engine::Handle<RectTransform> viewRect() const;
  Vector2 ClampOffset(const RectTransform& view, const RectTransform& content, Vector2 delta) const;

  engine::Handle<RectTransform> content_;
  engine::Handle<RectTransform> viewport_;
  bool horizontal_ = true;
  bool vertical_ = true;
  bool dragging_ = false;
  Vector2 pointerStartLocal_;
  Vector2 contentStartPosition_;
};

}  // namespace platform::ui

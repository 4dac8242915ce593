/*
 * Finds the graphics under a pointer on one canvas and appends them as raycast results. The public
 * Raycast rejects pointers outside the viewport, measures how far away a blocking physics object
 * lies, then lets the private overload pick at most two graphics and drops those at or behind the
 * blocker. The canvas is looked up in Awake, so before that call no hits are reported; the camera
 * is looked up when first needed.
 */
#include "widgets/op_graphic_raycaster.h"

#include <limits>

#include "platform/engine/application.h"
#include "platform/ui/physics_raycast.h"
#include "platform/ui/rect_transform.h"

namespace orlimet {

using platform::engine::Handle;
using platform::engine::Screen;
using platform::engine::Vector2;
using platform::engine::Vector3;
using platform::ui::BlockingObjects;
using platform::ui::Camera;
using platform::ui::Canvas;
using platform::ui::Graphic;
using platform::ui::Physics;
using platform::ui::PointerEventData;
using platform::ui::RaycastResult;
using platform::ui::RectTransform;
using platform::ui::RenderMode;

void OpGraphicRaycaster::Awake() {
  GraphicRaycaster::Awake();
  mCanvas = GetComponent<Canvas>();
}

Handle<Camera> OpGraphicRaycaster::eventCamera() const {
  // While no camera is found the handle stays empty, so the base lookup runs again on the next
  // call.
  if (!mEventCamera) mEventCamera = GraphicRaycaster::eventCamera();
  return mEventCamera;
}

void OpGraphicRaycaster::Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& resultAppendList) {
  auto canvas = mCanvas.Lock();
  if (!canvas) return;
  auto camera = eventCamera().Lock();
  const Vector2 pointer = eventData.position;

  Vector2 viewport;
  if (camera) {
    viewport = camera->ScreenToViewportPoint(Vector3(pointer)).xy();
  } else {
    // A screen without pixels has no point inside it.
    if (Screen::width() <= 0 || Screen::height() <= 0) return;
    viewport = {pointer.x / static_cast<float>(Screen::width()), pointer.y / static_cast<float>(Screen::height())};
  }
  if (viewport.x < 0 || viewport.x > 1 || viewport.y < 0 || viewport.y > 1) return;

  float hitDistance = std::numeric_limits<float>::max();
  const platform::ui::Ray ray = camera ? camera->ScreenPointToRay(pointer) : platform::ui::Ray{};
  const bool overlay = canvas->renderMode() == RenderMode::ScreenSpaceOverlay;
  if (!overlay && blockingObjects != BlockingObjects::None) {
    const float dist = camera ? camera->farClipPlane - camera->nearClipPlane : 100.0f;
    const auto& physics = Physics::blocking();
    if (blockingObjects == BlockingObjects::ThreeD || blockingObjects == BlockingObjects::All)
      if (auto hit = physics.Raycast(ray, dist, blockingMask)) hitDistance = *hit;
    // The 2D cast yields a fraction of the cast length; multiplied by dist it compares with
    // graphic distances: 0.25 of 100 is 25.
    if (blockingObjects == BlockingObjects::TwoD || blockingObjects == BlockingObjects::All)
      if (auto fraction = physics.Raycast2D(ray.origin.xy(), ray.direction.xy(), dist, blockingMask))
        hitDistance = *fraction * dist;
  }

  // The overload appends, so hits from the previous pointer must go first.
  m_RaycastResults.clear();
  Raycast(*canvas, camera.get(), pointer, m_RaycastResults);

  const Vector3 forward = Camera::forward();
  auto self = platform::engine::HandleOf(static_cast<platform::ui::BaseRaycaster*>(this));
  for (const auto& h : m_RaycastResults) {
    auto graphic = h.Lock();
    if (!graphic) continue;
    auto rt = graphic->rectTransform().Lock();
    // Rect transforms do not rotate: every graphic faces the world's forward axis.
    const Vector3 graphicForward{0, 0, 1};
    if (ignoreReversedGraphics && Vector3::Dot(forward, graphicForward) <= 0) continue;
    // Stays 0 on an overlay canvas or without a camera, where depth along a ray has no meaning.
    float distance = 0;
    if (camera && !overlay && rt) {
      // Distance along the ray to the graphic's plane: origin z -10, graphic z 0 and direction z
      // 0.8 give 10 / 0.8 = 12.5. A negative value means the plane lies behind the ray's origin.
      distance = Vector3::Dot(graphicForward, rt->position() - ray.origin) / Vector3::Dot(graphicForward, ray.direction);
      if (distance < 0) continue;
    }
    if (distance >= hitDistance) continue;
    RaycastResult r;
    r.gameObject = graphic->gameObject();
    r.module = self;
    r.distance = distance;
    r.screenPosition = pointer;
    r.index = static_cast<float>(resultAppendList.size());
    r.depth = graphic->depth();
    r.sortingLayer = canvas->sortingLayerID();
    r.sortingOrder = canvas->sortingOrder();
    resultAppendList.push_back(r);
  }
}

void OpGraphicRaycaster::Raycast(const Canvas& canvas, const Camera* eventCamera, Vector2 pointerPosition,
                                 std::vector<Handle<Graphic>>& results) {
  Handle<Graphic> top, second;
  // Depth -1 marks a graphic to be skipped, so starting here lets depth 0 qualify.
  int topDepth = -1, secondDepth = -1;
  const platform::ui::CanvasDepths depths(canvas);
  for (const auto& h : platform::ui::GraphicRegistry::GraphicsForCanvas(canvas)) {
    auto g = h.Lock();
    if (!g || !g->raycastTarget()) continue;
    const int depth = depths.Of(*g);
    if (depth == -1 || g->canvasRenderer().cull) continue;
    auto rt = g->rectTransform().Lock();
    if (!rt || !rt->RectangleContainsScreenPoint(pointerPosition)) continue;
    if (eventCamera && eventCamera->WorldToScreenPoint(rt->position()).z > eventCamera->farClipPlane) continue;
    if (!g->Raycast(pointerPosition)) continue;
    // With depths 3, 7, 5 in turn, 3 leads, 7 pushes it to second and 5 replaces it, leaving 7
    // then 5. The comparison is strict, so of equal depths the earlier one stays ahead.
    if (depth > topDepth) {
      second = top;
      secondDepth = topDepth;
      top = h;
      topDepth = depth;
    } else if (depth > secondDepth) {
      second = h;
      secondDepth = depth;
    }
  }
  if (top) results.push_back(top);
  if (second) results.push_back(second);
}

}  // namespace orlimet

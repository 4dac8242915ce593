/*
 * Keeps the list of enabled raycasters and finds the graphics of a canvas under a screen point. A
 * hit test narrows the registered graphics by flags, drawing order, rectangle and the graphic's
 * own test, then sorts them top-most first. The raycaster turns those into results appended after
 * the ones already in the caller's list.
 */
#include "platform/ui/raycaster.h"

#include <algorithm>

#include "platform/ui/rect_transform.h"

namespace platform::ui {

using engine::Handle;

namespace {
std::vector<Handle<BaseRaycaster>>& Raycasters() {
  static std::vector<Handle<BaseRaycaster>> r;
  return r;
}
}  // namespace

void BaseRaycaster::OnEnable() {
  auto& r = Raycasters();
  // Dropping its own handle first keeps one entry per raycaster and moves it to the end; handles
  // that have become null go as well.
  std::erase_if(r, [&](const Handle<BaseRaycaster>& h) { return h.IsNull() || h.Get() == this; });
  r.push_back(engine::HandleOf(this));
}

void BaseRaycaster::OnDisable() {
  std::erase_if(Raycasters(), [&](const Handle<BaseRaycaster>& h) { return h.IsNull() || h.Get() == this; });
}

// Returns a copy, so raycasters may be enabled or disabled while the caller goes through it.
std::vector<Handle<BaseRaycaster>> BaseRaycaster::All() {
  std::vector<Handle<BaseRaycaster>> out;
  for (const auto& h : Raycasters())
    if (h) out.push_back(h);
  return out;
}

Handle<Camera> GraphicRaycaster::eventCamera() const {
  auto canvas = GetComponent<Canvas>().Lock();
  if (!canvas || canvas->renderMode() == RenderMode::ScreenSpaceOverlay) return {};
  return canvas->worldCamera();
}

std::vector<Handle<Graphic>> GraphicRaycaster::GraphicsAt(const Canvas& canvas, Vector2 screenPoint) {
  struct Hit {
    Handle<Graphic> graphic;
    int depth;
  };
  std::vector<Hit> hits;
  const CanvasDepths depths(canvas);
  for (const auto& h : GraphicRegistry::GraphicsForCanvas(canvas)) {
    auto g = h.Lock();
    if (!g || !g->raycastTarget() || g->canvasRenderer().cull) continue;
    int depth = depths.Of(*g);
    // A registered graphic can still be one that the canvas does not draw, and that cannot be hit.
    if (depth == -1) continue;
    auto rt = g->rectTransform().Lock();
    if (!rt || !rt->RectangleContainsScreenPoint(screenPoint)) continue;
    // Runs last because it is virtual and by default looks through the canvas groups above.
    if (!g->Raycast(screenPoint)) continue;
    hits.push_back({h, depth});
  }
  std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.depth > b.depth; });
  std::vector<Handle<Graphic>> out;
  for (auto& h : hits) out.push_back(h.graphic);
  return out;
}

void GraphicRaycaster::Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& resultAppendList) {
  auto canvas = GetComponent<Canvas>().Lock();
  if (!canvas || !canvas->enabled()) return;
  auto self = engine::HandleOf(static_cast<BaseRaycaster*>(this));
  // One walk of the canvas for every hit's depth, not one each.
  const CanvasDepths depths(*canvas);
  for (const auto& h : GraphicsAt(*canvas, eventData.position)) {
    auto g = h.Lock();
    RaycastResult r;
    r.gameObject = g->gameObject();
    r.module = self;
    r.distance = 0;
    // Counts on from earlier results: with 3 already in the list, the first hit here gets 3.
    r.index = static_cast<float>(resultAppendList.size());
    r.depth = depths.Of(*g);
    r.sortingLayer = canvas->sortingLayerID();
    r.sortingOrder = canvas->sortingOrder();
    r.screenPosition = eventData.position;
    resultAppendList.push_back(r);
  }
}

}  // namespace platform::ui

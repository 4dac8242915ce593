#pragma once
// Raycasters find the UI elements under a screen point for the event system.

#include <vector>

#include "platform/ui/canvas.h"
#include "platform/ui/event_data.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_behaviour.h"

namespace platform::ui {

class BaseRaycaster : public UIBehaviour {
 public:
  // Appends the elements under the event's position, top-most first.
  virtual void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& resultAppendList) = 0;
  // The camera the raycaster's elements are seen through, or null.
  virtual engine::Handle<Camera> eventCamera() const { return {}; }

  void OnEnable() override;
  void OnDisable() override;

  // The enabled raycasters, in the order they were enabled.
  static std::vector<engine::Handle<BaseRaycaster>> All();
};

enum class BlockingObjects { None = 0, TwoD = 1, ThreeD = 2, All = 3 };

// Finds the graphics of the canvas on its own object. The canvases of this player are
// screen-space, so no camera takes part and every hit is at distance 0.
class GraphicRaycaster : public BaseRaycaster {
 public:
  // Settings for raycasters that look at rotation and physics; this one has neither to test.
  bool ignoreReversedGraphics = true;
  BlockingObjects blockingObjects = BlockingObjects::None;
  int blockingMask = -1;

  void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& resultAppendList) override;
  // Null for an overlay canvas; otherwise the canvas's camera.
  engine::Handle<Camera> eventCamera() const override;

  // The canvas's graphics hit at screenPoint, highest depth first (equal depths keep
  // registry order).
  static std::vector<engine::Handle<Graphic>> GraphicsAt(const Canvas& canvas, Vector2 screenPoint);
};

}  // namespace platform::ui

#pragma once
// The canvas that UI elements are drawn on, its scaler, and canvas groups.

#include "platform/engine/math_types.h"
#include "platform/ui/camera.h"
#include "platform/ui/ui_behaviour.h"

namespace platform::ui {

enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

class Canvas : public engine::Component {
 public:
  RenderMode renderMode() const { return renderMode_; }
  void SetRenderMode(RenderMode m) {
    renderMode_ = m;
    engine::BumpTreeVersion();
  }
  // Screen pixels per canvas unit.
  float scaleFactor() const { return scaleFactor_; }
  void SetScaleFactor(float s) {
    scaleFactor_ = s > 0 ? s : scaleFactor_;
    engine::BumpTreeVersion();
  }
  float referencePixelsPerUnit() const { return referencePixelsPerUnit_; }
  void SetReferencePixelsPerUnit(float v) { referencePixelsPerUnit_ = v; }
  int sortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int v) { sortingOrder_ = v; }
  int sortingLayerID() const { return sortingLayerID_; }
  void SetSortingLayerID(int v) { sortingLayerID_ = v; }
  // The camera a screen-space-camera or world-space canvas is seen through; null for none.
  engine::Handle<Camera> worldCamera() const { return worldCamera_; }
  void SetWorldCamera(const engine::Handle<Camera>& c) { worldCamera_ = c; }

  // No enabled canvas above this one.
  bool isRootCanvas() const;
  // The top-most enabled canvas of this one's hierarchy (this one when it is the root).
  engine::Handle<Canvas> rootCanvas() const;

  void Awake() override;

 private:
  RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;
  float scaleFactor_ = 1;
  float referencePixelsPerUnit_ = 100;
  int sortingOrder_ = 0;
  int sortingLayerID_ = 0;
  engine::Handle<Camera> worldCamera_;
};

// The nearest enabled canvas on go or above it, or null.
engine::Handle<Canvas> FindCanvas(const engine::Handle<engine::GameObject>& go);

// Sets the scale factor of the canvas on its object once per frame.
class CanvasScaler : public UIBehaviour {
 public:
  enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };

  ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
  float scaleFactor = 1;                  // constant pixel size
  float referencePixelsPerUnit = 100;
  engine::Vector2 referenceResolution{800, 600};  // scale with screen size
  float matchWidthOrHeight = 0;           // 0 matches the width, 1 the height

  void OnEnable() override { Apply(); }
  void Update() override { Apply(); }
  // The scale factor for the current screen.
  float ComputeScaleFactor() const;

 private:
  void Apply();
};

// Lets a subtree refuse interaction and pointer hits as a whole.
class CanvasGroup : public engine::Component {
 public:
  bool interactable() const { return interactable_; }
  // Selectables below refresh their look at once.
  void SetInteractable(bool v);
  bool blocksRaycasts() const { return blocksRaycasts_; }
  void SetBlocksRaycasts(bool v) { blocksRaycasts_ = v; }
  // Groups above this one do not count for its subtree.
  bool ignoreParentGroups() const { return ignoreParentGroups_; }
  void SetIgnoreParentGroups(bool v);

  void OnEnable() override { NotifyChildren(); }
  void OnDisable() override { NotifyChildren(); }

 private:
  void NotifyChildren();
  bool interactable_ = true;
  bool blocksRaycasts_ = true;
  bool ignoreParentGroups_ = false;
};

// Whether the canvas groups on go and above it allow interaction (and, for
// blocksRaycasts, pointer hits).
bool GroupsAllowInteraction(const engine::Handle<engine::GameObject>& go);
bool GroupsAllowRaycasts(const engine::Handle<engine::GameObject>& go);

}  // namespace platform::ui

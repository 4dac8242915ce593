#pragma once
// A graphic raycaster that caches its event camera and its canvas, and keeps only the two
// top-most graphics under the pointer instead of collecting and sorting all of them.

#include <vector>

#include "platform/ui/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/raycaster.h"

namespace orlimet {

class OpGraphicRaycaster : public platform::ui::GraphicRaycaster {
 public:
  // Cached on first use, and again once the cached camera is destroyed.
  platform::engine::Handle<platform::ui::Camera> eventCamera() const override;
  void Raycast(const platform::ui::PointerEventData& eventData,
               std::vector<platform::ui::RaycastResult>& resultAppendList) override;

  void Awake() override;

 private:
  // The canvas's two top-most graphics hit at pointerPosition, top-most first.
  static void Raycast(const platform::ui::Canvas& canvas, const platform::ui::Camera* eventCamera,
                      platform::engine::Vector2 pointerPosition,
                      std::vector<platform::engine::Handle<platform::ui::Graphic>>& results);

  mutable platform::engine::Handle<platform::ui::Camera> mEventCamera;
  platform::engine::Handle<platform::ui::Canvas> mCanvas;
  std::vector<platform::engine::Handle<platform::ui::Graphic>> m_RaycastResults;
};

}  // namespace orlimet

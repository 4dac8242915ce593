#pragma once
// The camera that screen-space-camera and world-space canvases are seen through. Nothing in
// this UI rotates or has perspective: the camera looks along +z and maps one world unit to
// one screen pixel, so a world point (x, y, z) appears at the screen point (x, y) at a depth
// of z minus the camera's z.

#include <optional>

#include "platform/engine/math_types.h"
#include "platform/engine/object.h"

namespace platform::ui {

using engine::Rect;
using engine::Vector2;
using engine::Vector3;

struct Ray {
  Vector3 origin;
  Vector3 direction;
};

class Camera : public engine::Component {
 public:
  Vector3 position{0, 0, -10};
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;

  static constexpr Vector3 forward() { return {0, 0, 1}; }

  // The part of the screen the camera draws to, in pixels; the whole screen unless set.
  Rect pixelRect() const;
  void SetPixelRect(std::optional<Rect> r) { pixelRect_ = r; }

  // Fractions of the pixel rectangle (0 to 1 inside it); z is kept.
  Vector3 ScreenToViewportPoint(Vector3 screen) const;
  Ray ScreenPointToRay(Vector2 screen) const;
  // z is the depth in front of the camera.
  Vector3 WorldToScreenPoint(Vector3 world) const;

 private:
  std::optional<Rect> pixelRect_;
};

}  // namespace platform::ui

#include "platform/ui/camera.h"

#include "platform/engine/application.h"

namespace platform::ui {

Rect Camera::pixelRect() const {
  if (pixelRect_) return *pixelRect_;
  return {0, 0, static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height())};
}

Vector3 Camera::ScreenToViewportPoint(Vector3 screen) const {
  Rect r = pixelRect();
  // An empty rectangle shows nothing: every point lies outside it.
  if (r.width <= 0 || r.height <= 0) return {-1, -1, screen.z};
  return {(screen.x - r.x) / r.width, (screen.y - r.y) / r.height, screen.z};
}

Ray Camera::ScreenPointToRay(Vector2 screen) const { return {{screen.x, screen.y, position.z}, forward()}; }

Vector3 Camera::WorldToScreenPoint(Vector3 world) const { return {world.x, world.y, world.z - position.z}; }

}  // namespace platform::ui

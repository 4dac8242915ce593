#pragma once
// What the 3D and 2D physics scenes answer about objects that block pointer rays in front of
// a canvas. The engine runs no physics, so by default nothing blocks; a product or a test
// installs its own answers.

#include <memory>
#include <optional>

#include "platform/engine/math_types.h"
#include "platform/ui/camera.h"

namespace platform::ui {

class BlockingObjectQuery {
 public:
  virtual ~BlockingObjectQuery() = default;
  // The distance along the ray of the nearest collider on the mask's layers within
  // maxDistance, or nullopt.
  virtual std::optional<float> Raycast(const Ray& ray, float maxDistance, int layerMask) const { return std::nullopt; }
  // The same in the 2D scene, as the fraction of maxDistance at which the ray hits.
  virtual std::optional<float> Raycast2D(Vector2 origin, Vector2 direction, float maxDistance, int layerMask) const {
    return std::nullopt;
  }
};

class Physics {
 public:
  static const BlockingObjectQuery& blocking();
  // Null restores the default, in which nothing blocks.
  static void SetBlockingQuery(std::shared_ptr<const BlockingObjectQuery> query);
};

}  // namespace platform::ui

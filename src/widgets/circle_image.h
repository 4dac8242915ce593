#pragma once
// A disc, a sector of a disc or a ring, built from segments of the full turn, that takes
// pointer hits only inside the drawn shape when it has a sprite.

#include <vector>

#include "platform/engine/math_types.h"
#include "widgets/base_image.h"

namespace platform::engine {
class ComponentTypes;
}

namespace orlimet {

void RegisterWidgetContent(platform::engine::ComponentTypes& types);

class CircleImage : public BaseImage {
 public:
  // Bounds of the stored fields: every segment drawn is a vertex (two in a ring), so a count
  // without a bound is an allocation without one. No screen draws a circle of more segments,
  // nor more than a hundred turns of one; a fill past 1 draws further turns, below 0 nothing.
  static constexpr int kMinSegements = 0;
  static constexpr int kMaxSegements = 10000;
  static constexpr float kMinFillPercent = -100.0f;
  static constexpr float kMaxFillPercent = 100.0f;
  // Within the bounds above; a fill that is not a number is 0.
  static int ClampSegements(int value);
  static float ClampFillPercent(float value);

  // Fraction of the full turn that is drawn.
  float fillPercent = 1.0f;
  // True: disc or sector; false: ring.
  bool fill = true;
  // Ring width; kept between 0 and half the rectangle's width each frame.
  float thickness = 5.0f;
  // Segments of the full turn.
  int segements = 20;

  // Stored-field writes (scene content, the script): within the bounds, nothing redrawn.
  void StoreFillPercent(float value) { fillPercent = ClampFillPercent(value); }
  void StoreSegements(int value) { segements = ClampSegements(value); }

  float FillPercent() const { return fillPercent; }
  // Within the bounds; redraws.
  void SetFillPercent(float value);

  void Update() override;
  // With a sprite, only points inside the shape of the last geometry build count.
  bool Raycast(platform::engine::Vector2 screenPoint) const override;

 protected:
  void OnPopulateMesh(platform::ui::VertexHelper& vh) override;

 private:
  friend void RegisterWidgetContent(platform::engine::ComponentTypes& types);
  std::vector<platform::engine::Vector3> innerVertices;
  std::vector<platform::engine::Vector3> outterVertices;
};

}  // namespace orlimet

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
  // Fraction of the full turn that is drawn; not limited here.
  float fillPercent = 1.0f;
  // True: disc or sector; false: ring.
  bool fill = true;
  // Ring width; kept between 0 and half the rectangle's width each frame.
  float thickness = 5.0f;
  // Segments of the full turn.
  int segements = 20;

  float FillPercent() const { return fillPercent; }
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

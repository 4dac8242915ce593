#pragma once
// A three-value radar chart: one triangle whose corners lie on three axes 120 degrees apart
// (up, lower left, lower right), each at its own fraction of half the rectangle's width.

#include "widgets/base_image.h"

namespace orlimet {

class RadusImage : public BaseImage {
 public:
  float firstPercent = 1.0f;
  float secondePercent = 1.0f;
  float thirdPercent = 1.0f;

 protected:
  void OnPopulateMesh(platform::ui::VertexHelper& vh) override;
};

}  // namespace orlimet

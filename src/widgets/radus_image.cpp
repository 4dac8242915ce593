/*
 * Builds the chart's triangle around the local origin, its corners sharing one texture coordinate,
 * the middle of the outer UV.
 */
#include "widgets/radus_image.h"

namespace orlimet {

using platform::engine::Vector2;
using platform::ui::VertexHelper;

void RadusImage::OnPopulateMesh(VertexHelper& vh) {
  vh.Clear();
  const float r = GetPixelAdjustedRect().width * 0.5f;
  const platform::ui::UVRect uv = OuterUV();
  const Vector2 uvCenter{(uv.xMin + uv.xMax) * 0.5f, (uv.yMin + uv.yMax) * 0.5f};
  const auto colour = platform::ui::ToColor32(color());
  vh.AddVert({0, r * firstPercent, 0}, colour, uvCenter);
  // Cosine and sine of 210 degrees: r 100 at fraction 0.5 gives (-43.3, -25).
  vh.AddVert({-0.8660254f * r * secondePercent, -0.5f * r * secondePercent, 0}, colour, uvCenter);
  vh.AddVert({0.8660254f * r * thirdPercent, -0.5f * r * thirdPercent, 0}, colour, uvCenter);
  vh.AddTriangle(0, 1, 2);
}

}  // namespace orlimet

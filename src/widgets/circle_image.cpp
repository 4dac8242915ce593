/*
 * Builds a disc or ring as a triangle mesh around the local origin and hit-tests against the same
 * points. OnPopulateMesh keeps the rim points in innerVertices and outterVertices, and Raycast
 * later walks them as polygons, so hits follow the last build and not fields changed since.
 */
#include "widgets/circle_image.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/rect_transform.h"

namespace orlimet {

using platform::engine::Vector2;
using platform::engine::Vector3;
using platform::ui::VertexHelper;

int CircleImage::ClampSegements(int value) { return std::clamp(value, kMinSegements, kMaxSegements); }

float CircleImage::ClampFillPercent(float value) {
  // std::clamp would hand a NaN back, since its comparisons with one are false.
  if (std::isnan(value)) return 0.0f;
  return std::clamp(value, kMinFillPercent, kMaxFillPercent);
}

void CircleImage::SetFillPercent(float value) {
  StoreFillPercent(value);
  SetAllDirty();
}

void CircleImage::Update() {
  if (fill) return;
  // Not below 0, because std::clamp needs an upper bound no smaller than its lower one.
  float half = std::max(GetPixelAdjustedRect().width * 0.5f, 0.0f);
  thickness = std::clamp(thickness, 0.0f, half);
}

void CircleImage::OnPopulateMesh(VertexHelper& vh) {
  vh.Clear();
  innerVertices.clear();
  outterVertices.clear();
  // The fields are public: code may have stored anything in them.
  const int segments = ClampSegements(segements);
  const float fillShare = ClampFillPercent(fillPercent);
  // Without a segment there is no turn to divide.
  if (segments < 1) return;

  const float degreeDelta = 6.2831855f / static_cast<float>(segments);
  // Turns past the first draw on, up to the largest circle's count of segments.
  const int curSegements = static_cast<int>(
      std::clamp(static_cast<double>(fillShare) * segments, 0.0, static_cast<double>(kMaxSegements)));

  auto rt = rectTransform().Lock();
  const float tw = GetPixelAdjustedRect().width;
  const float th = GetPixelAdjustedRect().height;
  const float pivotX = rt ? rt->pivot().x : 0.5f;
  const float outerRadius = pivotX * tw;
  const float innerRadius = outerRadius - thickness;

  const platform::ui::UVRect uv = OuterUV();
  // The local origin maps to the middle of the sprite. With a centred pivot the rim point at x =
  // tw / 2 lands on xMax.
  const float uvCenterX = (uv.xMin + uv.xMax) * 0.5f;
  const float uvCenterY = (uv.yMin + uv.yMax) * 0.5f;
  // A rectangle without width or height has no texture to spread.
  const float uvScaleX = tw != 0 ? (uv.xMax - uv.xMin) / tw : 0;
  const float uvScaleY = th != 0 ? (uv.yMax - uv.yMin) / th : 0;
  const auto colour = platform::ui::ToColor32(color());
  auto add = [&](Vector3 p) {
    vh.AddVert(p, colour, Vector2{p.x * uvScaleX + uvCenterX, p.y * uvScaleY + uvCenterY});
  };

  float angle = 0;
  if (fill) {
    add({0, 0});
    for (int k = 0; k < curSegements; ++k) {
      Vector3 p{std::cos(angle) * outerRadius, std::sin(angle) * outerRadius, 0};
      add(p);
      outterVertices.push_back(p);
      angle += degreeDelta;
    }
    for (int v = 1; v < curSegements; ++v) vh.AddTriangle(v, 0, v + 1);
    // The loop joins neighbours: 20 segments give 19 triangles, and this one from vertex 20 back
    // to 1 closes the full turn.
    if (fillShare == 1.0f && curSegements > 0) vh.AddTriangle(curSegements, 0, 1);
  } else {
    const int n = 2 * curSegements;
    for (int k = 0; k < curSegements; ++k) {
      float c = std::cos(angle), s = std::sin(angle);
      Vector3 inner{c * innerRadius, s * innerRadius, 0};
      Vector3 outer{c * outerRadius, s * outerRadius, 0};
      // Inner and outer points alternate: pair k has inner vertex 2k and outer vertex 2k + 1.
      add(inner);
      innerVertices.push_back(inner);
      add(outer);
      outterVertices.push_back(outer);
      angle += degreeDelta;
    }
    for (int k = 0; k + 1 < curSegements; ++k) {
      int v = 2 * k;
      vh.AddTriangle(v + 1, v, v + 3);
      vh.AddTriangle(v, v + 2, v + 3);
    }
    // Joins the last pair to the first: with 20 segments n is 40, and vertices 38 and 39 meet 0
    // and 1.
    if (fillShare == 1.0f && curSegements > 0) {
      vh.AddTriangle(n - 1, n - 2, 1);
      vh.AddTriangle(n - 2, 0, 1);
    }
  }
}

bool CircleImage::Raycast(Vector2 screenPoint) const {
  if (!BaseImage::Raycast(screenPoint)) return false;
  if (!overrideSprite()) return true;
  auto rt = rectTransform().Lock();
  if (!rt) return false;
  const Vector2 p = rt->ScreenPointToLocalPoint(screenPoint);
  // Counts the edges to the right of the point; an odd count means inside. From the hole of a full
  // ring the inner and outer rims are crossed once each, 2 in all, which is a miss. A disc has no
  // inner points, so that walk adds nothing.
  int crossings = 0;
  auto walk = [&](const std::vector<Vector3>& polygon) {
    for (size_t i = 0; i < polygon.size(); ++i) {
      const Vector3& a = polygon[i];
      const Vector3& b = polygon[(i + 1) % polygon.size()];
      // One end is included and the other not, so a corner level with the point is not counted
      // twice where the outline passes it, and a level edge, which would divide by zero, is
      // skipped.
      if ((a.y <= p.y && b.y > p.y) || (a.y > p.y && b.y <= p.y))
        if (p.x < a.x + (p.y - a.y) / (b.y - a.y) * (b.x - a.x)) ++crossings;
    }
  };
  walk(innerVertices);
  walk(outterVertices);
  return crossings % 2 == 1;
}

}  // namespace orlimet

#pragma once
// Geometry of graphics: the vertices and index triangles a graphic draws.

#include <vector>

#include "platform/engine/color32.h"
#include "platform/engine/math_types.h"

namespace platform::ui {

using engine::Color32;

// Each channel clamped to 0..1 and rounded to 8 bits.
Color32 ToColor32(engine::Color c);

struct UIVertex {
  engine::Vector3 position;
  Color32 color;
  engine::Vector2 uv0;

  friend bool operator==(const UIVertex&, const UIVertex&) = default;
};

// The geometry a graphic was last built into.
struct Mesh {
  std::vector<UIVertex> vertices;
  std::vector<int> indices;  // three per triangle

  int triangleCount() const { return static_cast<int>(indices.size() / 3); }
};

// The buffer a graphic fills when its geometry is rebuilt.
class VertexHelper {
 public:
  void Clear() {
    vertices_.clear();
    indices_.clear();
  }
  int currentVertCount() const { return static_cast<int>(vertices_.size()); }
  int currentIndexCount() const { return static_cast<int>(indices_.size()); }

  void AddVert(const UIVertex& v) { vertices_.push_back(v); }
  void AddVert(engine::Vector3 position, Color32 color, engine::Vector2 uv0) { vertices_.push_back({position, color, uv0}); }
  void AddTriangle(int a, int b, int c) { indices_.insert(indices_.end(), {a, b, c}); }
  // Four vertices in order around the quad, as the triangles (0, 1, 2) and (2, 3, 0).
  void AddUIVertexQuad(const UIVertex (&quad)[4]);

  const std::vector<UIVertex>& vertices() const { return vertices_; }
  const std::vector<int>& indices() const { return indices_; }
  void FillMesh(Mesh& mesh) const {
    mesh.vertices = vertices_;
    mesh.indices = indices_;
  }

 private:
  std::vector<UIVertex> vertices_;
  std::vector<int> indices_;
};

}  // namespace platform::ui

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/ui/vertex_helper.h"
#include "support/engine_fixture.h"
#include "ui_test_scene.h"

using namespace ui_test;

namespace {

class GraphicMeshTest : public testing_support::EngineTest {};

TEST_F(GraphicMeshTest, ADirtyGraphicIsRebuiltInTheFrameAsOneQuadOverItsRectangle) {
  UiScene ui;
  auto image = ui.Element("image", {0, 0}, {100, 40})->AddComponent<Image>();
  image->SetColor({1, 0, 0, 1});
  EXPECT_TRUE(image->mesh().vertices.empty());
  Frames(1);
  const auto& mesh = image->mesh();
  std::vector<Vector3> positions;
  for (auto& v : mesh.vertices) positions.push_back(v.position);
  EXPECT_EQ(positions, (std::vector<Vector3>{{-50, -20}, {-50, 20}, {50, 20}, {50, -20}}));
  EXPECT_EQ(mesh.indices, (std::vector<int>{0, 1, 2, 2, 3, 0}));
  EXPECT_EQ(mesh.vertices[0].color, (Color32{255, 0, 0, 255}));
  EXPECT_FALSE(image->verticesDirty());

  image->SetColor({0, 0, 1, 0.5f});
  Frames(1);
  EXPECT_EQ(image->mesh().vertices[0].color, (Color32{0, 0, 255, 128}));
}

TEST(ToColor32, ChannelsAreClampedAndRounded) {
  EXPECT_EQ(ToColor32({-1, 2, 0.5f, 0.2f}), (Color32{0, 255, 128, 51}));
}

}  // namespace

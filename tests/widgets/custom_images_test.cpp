#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/material.h"
#include "platform/ui/sprite.h"
#include "platform/ui/ui_test_scene.h"
#include "support/engine_fixture.h"
#include "widgets/circle_image.h"
#include "widgets/empty4_raycast.h"
#include "widgets/radus_image.h"
#include "widgets/rounded.h"
#include "widgets/set_property_utility_ext.h"

using namespace ui_test;
using orlimet::CircleImage;
using orlimet::Empty4Raycast;
using orlimet::RadusImage;
using orlimet::Rounded;
using orlimet::SetPropertyUtilityExt;

namespace {

std::shared_ptr<Sprite> SpriteOf(Rect rect, float pixelsPerUnit = 100) {
  return std::make_shared<Sprite>(std::make_shared<Texture2D>(100, 100), rect, pixelsPerUnit);
}

void ExpectAt(Vector3 actual, Vector2 expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f);
  EXPECT_NEAR(actual.y, expected.y, 1e-4f);
  EXPECT_EQ(actual.z, 0);
}

class CustomImageTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ui = std::make_unique<UiScene>();
  }
  template <class T>
  Handle<T> Make(Vector2 size) {
    return ui->Element("image", {0, 0}, size)->AddComponent<T>();
  }
  std::unique_ptr<UiScene> ui;
};

TEST_F(CustomImageTest, ACircleHasOneVertexPerSegmentAndClosesOnlyWhenFull) {
  struct Case {
    const char* name;
    bool fill;
    float fillPercent;
    int segements;
    int vertices, triangles;
  } cases[] = {
      {"full disc", true, 1.0f, 20, 21, 20},
      {"half disc", true, 0.5f, 20, 11, 9},
      {"full ring", false, 1.0f, 20, 40, 40},
      {"nearly full ring", false, 0.999f, 20, 38, 36},
      {"triangle", true, 1.0f, 3, 4, 3},
      {"no segment disc", true, 0.04f, 20, 1, 0},
      {"no segment ring", false, 0.04f, 20, 0, 0},
      {"zero segments", true, 1.0f, 0, 0, 0},
      {"negative segments", false, 1.0f, -4, 0, 0},
      // Beyond the bounds: no more than the largest circle, and no int made of a huge fill.
      {"huge segment count", true, 1.0f, 100000000, CircleImage::kMaxSegements + 1, CircleImage::kMaxSegements},
      {"one and a half turns", true, 1.5f, 20, 31, 29},
      {"huge fill", true, 1e30f, 20, 2001, 1999},
      {"huge fill of the largest circle", true, 1e30f, 100000000, CircleImage::kMaxSegements + 1,
       CircleImage::kMaxSegements - 1},
      {"fill that is no number", true, std::nanf(""), 20, 1, 0},
      {"negative fill ring", false, -1e30f, 20, 0, 0},
  };
  for (const auto& c : cases) {
    auto image = Make<CircleImage>({100, 100});
    image->fill = c.fill;
    image->segements = c.segements;
    image->SetFillPercent(c.fillPercent);
    image->Rebuild();
    EXPECT_EQ(static_cast<int>(image->mesh().vertices.size()), c.vertices) << c.name;
    EXPECT_EQ(image->mesh().triangleCount(), c.triangles) << c.name;
    for (int i : image->mesh().indices) EXPECT_LT(i, c.vertices) << c.name;
  }
}

TEST_F(CustomImageTest, ADiscSpreadsTheSpriteOverItsRectangle) {
  auto image = Make<CircleImage>({100, 100});
  image->SetSprite(SpriteOf({0, 0, 50, 100}));
  Frames(1);
  const auto& mesh = image->mesh();
  ASSERT_EQ(mesh.vertices.size(), 21u);
  EXPECT_EQ(std::vector<int>(mesh.indices.end() - 3, mesh.indices.end()), (std::vector<int>{20, 0, 1}));
  ExpectAt(mesh.vertices[0].position, {0, 0});
  ExpectAt(mesh.vertices[1].position, {50, 0});
  ExpectAt(mesh.vertices[6].position, {0, 50});  // a quarter turn, counter-clockwise
  EXPECT_EQ(mesh.vertices[0].uv0, (Vector2{0.25f, 0.5f}));
  EXPECT_EQ(mesh.vertices[1].uv0, (Vector2{0.5f, 0.5f}));
  EXPECT_EQ(mesh.vertices[0].color, (Color32{255, 255, 255, 255}));
}

TEST_F(CustomImageTest, ARingIsNoThickerThanHalfItsWidth) {
  auto image = Make<CircleImage>({100, 100});
  image->fill = false;
  image->thickness = 80;
  image->SetAllDirty();
  Frames(1);
  EXPECT_EQ(image->thickness, 50);
  ExpectAt(image->mesh().vertices[0].position, {0, 0});   // inner radius 0
  ExpectAt(image->mesh().vertices[1].position, {50, 0});  // outer radius
  image->thickness = -3;
  Frames(1);
  EXPECT_EQ(image->thickness, 0);
}

TEST_F(CustomImageTest, WithASpriteOnlyTheDrawnShapeTakesPointerHits) {
  struct Case {
    const char* name;
    bool fill;
    float fillPercent;
    bool sprite;
    Vector2 at;
    bool hit;
  } cases[] = {
      {"ring without sprite, hole", false, 1, false, {0, 0}, true},
      {"ring without sprite, corner", false, 1, false, {48, 48}, true},
      {"ring, hole", false, 1, true, {0, 0}, false},
      {"ring, band", false, 1, true, {47, 0}, true},
      {"ring, corner", false, 1, true, {48, 48}, false},
      {"disc, centre", true, 1, true, {0, 0}, true},
      {"disc, corner", true, 1, true, {48, 48}, false},
      {"upper half disc, above", true, 0.5f, true, {0, 20}, true},
      {"upper half disc, below", true, 0.5f, true, {0, -20}, false},
  };
  for (const auto& c : cases) {
    auto image = Make<CircleImage>({100, 100});
    image->fill = c.fill;
    image->thickness = 10;
    image->SetFillPercent(c.fillPercent);
    if (c.sprite) image->SetSprite(SpriteOf({0, 0, 100, 100}));
    Frames(1);
    EXPECT_EQ(image->Raycast(Vector2{640, 360} + c.at), c.hit) << c.name;
    Object::DestroyImmediate(image->gameObject());
  }
}

TEST_F(CustomImageTest, ARadarTriangleReachesEachAxisAtItsFraction) {
  auto image = Make<RadusImage>({200, 120});
  image->SetSprite(SpriteOf({0, 0, 50, 50}));
  Frames(1);
  const auto& mesh = image->mesh();
  ASSERT_EQ(mesh.vertices.size(), 3u);
  ExpectAt(mesh.vertices[0].position, {0, 100});
  ExpectAt(mesh.vertices[1].position, {-86.60254f, -50});
  ExpectAt(mesh.vertices[2].position, {86.60254f, -50});
  EXPECT_EQ(mesh.indices, (std::vector<int>{0, 1, 2}));
  for (auto& v : mesh.vertices) EXPECT_EQ(v.uv0, (Vector2{0.25f, 0.25f}));

  image->firstPercent = 0.5f;
  image->secondePercent = 0;
  image->thirdPercent = 0.2f;
  image->SetVerticesDirty();
  Frames(1);
  ExpectAt(image->mesh().vertices[0].position, {0, 50});
  ExpectAt(image->mesh().vertices[1].position, {0, 0});
  ExpectAt(image->mesh().vertices[2].position, {17.320508f, -10});
}

TEST_F(CustomImageTest, AnEmptyRaycastTargetDrawsNothingButCatchesThePointer) {
  auto below = Make<Image>({300, 300});
  auto catcher = Make<Empty4Raycast>({100, 100});
  Frames(1);
  EXPECT_TRUE(catcher->mesh().vertices.empty());
  EXPECT_FALSE(below->mesh().vertices.empty());
  ui->events->PointerMove({640, 360});
  EXPECT_EQ(ui->events->pointerOver(), catcher->gameObject());
  ui->events->PointerMove({640 + 120, 360});
  EXPECT_EQ(ui->events->pointerOver(), below->gameObject());
}

TEST_F(CustomImageTest, RoundedCornersSizeTheMaterialToTheRectangle) {
  auto shader = std::make_shared<Shader>("UI/Rounded");
  struct Case {
    Vector2 size;
    bool hideLeft;
    float radius;
    Vector4 expected;
  } cases[] = {{{300, 120}, true, 25, {300, 120, 1, 25}}, {{80, 40}, false, 10, {80, 40, 0, 10}}};
  for (const auto& c : cases) {
    auto go = ui->Element("rounded", {0, 0}, c.size);
    auto graphic = go->AddComponent<Image>();
    go->SetActive(false);
    auto rounded = go->AddComponent<Rounded>();
    rounded->isHideLeft = c.hideLeft;
    rounded->radius = c.radius;
    rounded->roundedShader = shader;
    go->SetActive(true);
    ASSERT_TRUE(graphic->material());
    EXPECT_EQ(graphic->material()->shader(), shader);
    EXPECT_EQ(graphic->material()->GetVector("pic_size"), c.expected);
    auto before = graphic->material();
    player->PostApplicationFocus(false);
    Frames(1);
    EXPECT_NE(graphic->material(), before);  // a fresh material on every focus change
  }
}

TEST_F(CustomImageTest, RoundedWithoutAShaderLeavesTheMaterialAlone) {
  auto graphic = Make<Image>({300, 120});
  auto own = std::make_shared<Material>(std::make_shared<Shader>("own"));
  graphic->SetMaterial(own);
  auto rounded = graphic->gameObject()->AddComponent<Rounded>();
  rounded->Refresh();
  EXPECT_EQ(graphic->material(), own);
}

TEST_F(CustomImageTest, ASpriteChangeRedrawsAndTheOverrideWinsWhileSet) {
  auto image = Make<RadusImage>({100, 100});
  auto a = SpriteOf({0, 0, 64, 32}, 200);
  auto b = SpriteOf({0, 0, 10, 10});
  EXPECT_EQ(image->mainTexture(), WhiteTexture());
  EXPECT_EQ(image->preferredWidth(), 0);
  image->SetSprite(a);
  EXPECT_TRUE(image->verticesDirty());
  image->Rebuild();
  image->SetSprite(a);
  EXPECT_FALSE(image->verticesDirty());
  EXPECT_EQ(image->mainTexture(), a->texture());
  EXPECT_EQ(image->pixelsPerUnit(), 2);
  EXPECT_EQ(image->preferredWidth(), 32);
  EXPECT_EQ(image->preferredHeight(), 16);
  image->SetOverrideSprite(b);
  EXPECT_EQ(image->overrideSprite(), b);
  EXPECT_EQ(image->sprite(), a);
  EXPECT_EQ(image->mainTexture(), b->texture());
  EXPECT_EQ(image->preferredWidth(), 5);  // the override's size at the sprite's density
  image->SetOverrideSprite(nullptr);
  EXPECT_EQ(image->overrideSprite(), a);
}

TEST(SetPropertyUtilityExt, StoresOnlyWhatDiffers) {
  Color c{0.1f, 0.2f, 0.3f, 0.4f};
  EXPECT_FALSE(SetPropertyUtilityExt::SetColor(c, {0.1f, 0.2f, 0.3f, 0.4f}));
  EXPECT_TRUE(SetPropertyUtilityExt::SetColor(c, {0.1f, 0.2f, 0.3f, 0.5f}));
  EXPECT_EQ(c.a, 0.5f);

  auto x = std::make_shared<int>(1), y = std::make_shared<int>(1);
  std::shared_ptr<int> current;
  EXPECT_FALSE(SetPropertyUtilityExt::SetClass(current, std::shared_ptr<int>()));
  EXPECT_TRUE(SetPropertyUtilityExt::SetClass(current, x));
  EXPECT_FALSE(SetPropertyUtilityExt::SetClass(current, x));
  EXPECT_TRUE(SetPropertyUtilityExt::SetClass(current, y));  // equal contents, another object
  EXPECT_EQ(current, y);
  EXPECT_TRUE(SetPropertyUtilityExt::SetClass(current, std::shared_ptr<int>()));
  EXPECT_EQ(current, nullptr);
}

}  // namespace

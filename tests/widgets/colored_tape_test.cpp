#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/ui/ui_test_scene.h"
#include "support/engine_fixture.h"
#include "widgets/colored_tape.h"

using namespace ui_test;
using orlimet::ColoredTape;
using Mode = ColoredTape::E_PaletteMode;
using Direction = ColoredTape::E_DrawDirection;

namespace {

const Color kRed{1, 0, 0, 1}, kMagenta{1, 0, 1, 1}, kBlue{0, 0, 1, 1}, kCyan{0, 1, 1, 1}, kGreen{0, 1, 0, 1},
    kYellow{1, 1, 0, 1};

void ExpectNear(Color actual, Color expected) {
  EXPECT_NEAR(actual.r, expected.r, 1e-5f);
  EXPECT_NEAR(actual.g, expected.g, 1e-5f);
  EXPECT_NEAR(actual.b, expected.b, 1e-5f);
  EXPECT_NEAR(actual.a, expected.a, 1e-5f);
}

// The bounding box of vertices [first, first + 4).
Rect QuadBounds(const Mesh& mesh, size_t first) {
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  for (size_t i = first; i < first + 4; ++i) {
    const auto& p = mesh.vertices[i].position;
    x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
  }
  return Rect::MinMax(x0, y0, x1, y1);
}

class ColoredTapeTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ui = std::make_unique<UiScene>();
  }
  Handle<ColoredTape> Tape(Vector2 size, Direction direction = Direction::Vertical) {
    auto tape = ui->Element("tape", {0, 0}, size)->AddComponent<ColoredTape>();
    tape->TapeDirection = direction;
    Frames(1);
    return tape;
  }
  std::unique_ptr<UiScene> ui;
};

TEST_F(ColoredTapeTest, TheColourAtAPointBlendsTheStopsAroundIt) {
  struct Case {
    const char* name;
    Direction direction;
    Vector2 at;
    Color expected;
  } cases[] = {
      {"top", Direction::Vertical, {0, 50}, kRed},
      {"middle", Direction::Vertical, {0, 0}, {1, 0, 0.5f, 1}},
      {"bottom", Direction::Vertical, {0, -50}, kMagenta},
      {"above the top", Direction::Vertical, {0, 80}, kRed},
      {"below the bottom", Direction::Vertical, {0, -80}, kMagenta},
      {"left end", Direction::Horizontal, {-50, 0}, kRed},
      {"a quarter", Direction::Horizontal, {-25, 7}, {1, 0, 0.25f, 1}},
      {"right end", Direction::Horizontal, {50, 0}, kMagenta},
      {"another direction", static_cast<Direction>(7), {0, 0}, Color::white()},
  };
  for (const auto& c : cases) {
    auto tape = Tape({100, 100}, c.direction);
    SCOPED_TRACE(c.name);
    ExpectNear(tape->GetColor(c.at), c.expected);
    Object::DestroyImmediate(tape->gameObject());
  }
}

TEST_F(ColoredTapeTest, TheFarEndOfAStripOfManyStopsIsItsLastStop) {
  auto tape = Tape({20, 100});
  tape->SetColors({kRed, kGreen, kBlue, kYellow});
  Frames(1);
  ExpectNear(tape->GetColor(Vector2{0, -50}), kYellow);
  ExpectNear(tape->GetColor(Vector2{0, 50.0f - 100.0f / 3}), kGreen);
  tape->SetColors({kCyan});
  ExpectNear(tape->GetColor(Vector2{0, 10}), kCyan);
  tape->SetColors({});
  ExpectNear(tape->GetColor(Vector2{0, 10}), Color::white());
}

TEST_F(ColoredTapeTest, OneChannelCanBeSetOnEveryStop) {
  struct Case {
    Mode mode;
    Color first, second;
  } cases[] = {
      {Mode::Red, {0.5f, 0, 0, 1}, {0.5f, 0, 1, 1}},
      {Mode::Green, {1, 0.5f, 0, 1}, {1, 0.5f, 1, 1}},
      {Mode::Blue, {1, 0, 0.5f, 1}, {1, 0, 0.5f, 1}},
      {Mode::Hue, kRed, kMagenta},
      {Mode::Saturation, kRed, kMagenta},
      {Mode::Brightness, kRed, kMagenta},
  };
  for (const auto& c : cases) {
    auto tape = Tape({20, 100});
    tape->SetColors(0.5f, c.mode);
    EXPECT_EQ(tape->colorCount(), 2);
    EXPECT_EQ(tape->GetColor(0), c.first) << static_cast<int>(c.mode);
    EXPECT_EQ(tape->GetColor(1), c.second) << static_cast<int>(c.mode);
    EXPECT_EQ(tape->GetColor(2), Color::white());
    Object::DestroyImmediate(tape->gameObject());
  }
}

TEST_F(ColoredTapeTest, AColourIsFoundOnAHueStrip) {
  for (Direction direction : {Direction::Vertical, Direction::Horizontal}) {
    auto tape = Tape(direction == Direction::Vertical ? Vector2{20, 600} : Vector2{600, 20}, direction);
    tape->SetColors({kRed, kMagenta, kBlue, kCyan, kGreen, kYellow, kRed});
    Frames(1);
    struct Case {
      Color colour;
      float along;  // from the first stop
      float scale;
    } cases[] = {
        {kYellow, 500, 500.0f / 600}, {{1, 0.5f, 0, 1}, 550, 550.0f / 600}, {kRed, 0, 0},
        {kBlue, 200, 200.0f / 600},   {{0, 0.5f, 1, 1}, 250, 250.0f / 600},
    };
    for (const auto& c : cases) {
      Vector2 p = tape->GetPosition(c.colour);
      if (direction == Direction::Vertical) {
        EXPECT_EQ(p, (Vector2{0, 300 - c.along})) << c.along;
        EXPECT_FLOAT_EQ(tape->GetScale(c.colour), c.scale) << c.along;
      } else {
        EXPECT_EQ(p, (Vector2{c.along - 300, 0})) << c.along;
        // Measured from the right end.
        EXPECT_FLOAT_EQ(tape->GetScale(c.colour), 1 - c.scale) << c.along;
      }
    }
    Object::DestroyImmediate(tape->gameObject());
  }
}

TEST_F(ColoredTapeTest, PositionQueriesWithoutAStripGiveTheOrigin) {
  auto tape = ui->Element("tape", {0, 0}, {20, 600})->AddComponent<ColoredTape>();
  EXPECT_EQ(tape->GetPosition(kYellow), (Vector2{0, 0}));  // no geometry built yet
  EXPECT_EQ(tape->GetScale(kYellow), 0);
  tape->SetColors({kRed});
  Frames(1);
  EXPECT_EQ(tape->GetPosition(kYellow), (Vector2{0, 0}));
}

TEST_F(ColoredTapeTest, TheStripIsOneQuadPerPairOfStopsWithTheOutlineAroundIt) {
  auto tape = Tape({100, 40});
  tape->OuelineWidth = 2;
  tape->SetColors({kRed, kGreen, kBlue});
  Frames(1);
  const auto& mesh = tape->mesh();
  ASSERT_EQ(mesh.vertices.size(), 2u * 4 + 4 * 4);
  EXPECT_EQ(mesh.triangleCount(), 12);
  EXPECT_EQ(QuadBounds(mesh, 0), Rect::MinMax(-50, 0, 50, 20));
  EXPECT_EQ(QuadBounds(mesh, 4), Rect::MinMax(-50, -20, 50, 0));
  std::vector<Color32> colours;
  for (size_t i = 0; i < 8; ++i) colours.push_back(mesh.vertices[i].color);
  const Color32 r{255, 0, 0, 255}, g{0, 255, 0, 255}, b{0, 0, 255, 255};
  EXPECT_EQ(colours, (std::vector<Color32>{r, r, g, g, g, g, b, b}));
  struct Band {
    const char* name;
    Rect bounds;
  } bands[] = {{"left", Rect::MinMax(-52, -22, -50, 22)},
               {"right", Rect::MinMax(50, -22, 52, 22)},
               {"top", Rect::MinMax(-50, 20, 50, 22)},
               {"bottom", Rect::MinMax(-50, -22, 50, -20)}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(QuadBounds(mesh, 8 + 4 * i), bands[i].bounds) << bands[i].name;
    EXPECT_EQ(mesh.vertices[8 + 4 * i].color, (Color32{0, 0, 0, 255})) << bands[i].name;
  }
}

TEST_F(ColoredTapeTest, AHorizontalStripBlendsFromLeftToRight) {
  auto tape = Tape({100, 40}, Direction::Horizontal);
  tape->Outline = false;
  tape->SetColors({kRed, kGreen, kBlue});
  Frames(1);
  const auto& mesh = tape->mesh();
  ASSERT_EQ(mesh.vertices.size(), 8u);
  EXPECT_EQ(QuadBounds(mesh, 0), Rect::MinMax(-50, -20, 0, 20));
  EXPECT_EQ(QuadBounds(mesh, 4), Rect::MinMax(0, -20, 50, 20));
  const Color32 r{255, 0, 0, 255}, g{0, 255, 0, 255};
  std::vector<Color32> first;
  for (size_t i = 0; i < 4; ++i) first.push_back(mesh.vertices[i].color);
  EXPECT_EQ(first, (std::vector<Color32>{r, g, g, r}));  // upper left, upper right, lower right, lower left
}

TEST_F(ColoredTapeTest, AStripOfOneStopDrawsOnlyItsOutline) {
  auto tape = Tape({100, 40});
  tape->SetColors({kRed});
  Frames(1);
  EXPECT_EQ(tape->mesh().vertices.size(), 16u);
}

TEST(ColoredTapeQuad, ABandIsWidenedAcrossItsSegment) {
  struct Case {
    Vector2 from, to;
    std::vector<Vector3> expected;
  } cases[] = {
      {{0, 0}, {10, 0}, {{0, 1}, {10, 1}, {10, -1}, {0, -1}}},
      {{0, 0}, {0, -10}, {{-1, 0}, {-1, -10}, {1, -10}, {1, 0}}},
      {{3, 3}, {3, 3}, {{3, 3}, {3, 3}, {3, 3}, {3, 3}}},
  };
  for (const auto& c : cases) {
    std::vector<Vector3> positions;
    for (auto& v : ColoredTape::GetQuad(c.from, c.to, {1, 1, 1, 1}, 2)) positions.push_back(v.position);
    EXPECT_EQ(positions, c.expected);
  }
}

}  // namespace

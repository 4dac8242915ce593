#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include <cmath>

#include "platform/engine/application.h"
#include "platform/ui/text.h"
#include "support/engine_fixture.h"
#include "ui_test_scene.h"

using namespace ui_test;

namespace {

class RectTransformTest : public testing_support::EngineTest {};

struct LayoutCase {
  const char* name;
  Vector2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
  float canvasScale;
  Rect expected;  // on the 1280 x 720 screen
};
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class RectLayout : public RectTransformTest, public testing::WithParamInterface<LayoutCase> {};

TEST_P(RectLayout, GivesTheScreenRectangle) {
  const auto& c = GetParam();
  UiScene ui;
  ui.canvas->SetScaleFactor(c.canvasScale);
  auto go = ui.Element("e", {}, {});
  auto rt = go->GetComponent<RectTransform>();
  rt->SetAnchorMin(c.anchorMin);
  rt->SetAnchorMax(c.anchorMax);
  rt->SetPivot(c.pivot);
  rt->SetSizeDelta(c.sizeDelta);
  rt->SetAnchoredPosition(c.anchoredPosition);
  EXPECT_EQ(rt->worldRect(), c.expected);
  EXPECT_TRUE(rt->RectangleContainsScreenPoint(c.expected.center()));
  EXPECT_FALSE(rt->RectangleContainsScreenPoint(c.expected.max() + Vector2{1, 1}));
}

INSTANTIATE_TEST_SUITE_P(
    RectTransform, RectLayout,
    testing::Values(
        LayoutCase{"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {0, 0}, 1, {590, 335, 100, 50}},
        LayoutCase{"bottom_left", {0, 0}, {0, 0}, {0, 0}, {200, 100}, {10, 20}, 1, {10, 20, 200, 100}},
        LayoutCase{"top_right", {1, 1}, {1, 1}, {1, 1}, {100, 100}, {-5, -5}, 1, {1175, 615, 100, 100}},
        LayoutCase{"stretched", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -20}, {0, 0}, 1, {10, 10, 1260, 700}},
        LayoutCase{"stretched_off_centre_pivot", {0, 0}, {1, 0}, {0, 0}, {0, 40}, {0, 8}, 1, {0, 8, 1280, 40}},
        LayoutCase{"scaled_canvas", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {10, 0}, 2,
                   {560, 310, 200, 100}}),
    [](const testing::TestParamInfo<LayoutCase>& i) { return std::string(i.param.name); });

TEST_F(RectTransformTest, ChildrenFollowTheirParentsRectangleAndScale) {
  UiScene ui;
  auto panel = ui.Element("panel", {}, {});
  auto prt = panel->GetComponent<RectTransform>();
  prt->SetAnchorMin({0, 0});
  prt->SetAnchorMax({1, 1});
  prt->SetSizeDelta({-20, -20});  // 1260 x 700 from (10, 10)
  auto bar = ui.Element("bar", {}, {40, 0}, panel);
  auto brt = bar->GetComponent<RectTransform>();
  brt->SetAnchorMin({0.5f, 0});
  brt->SetAnchorMax({0.5f, 1});
  EXPECT_EQ(brt->worldRect(), (Rect{620, 10, 40, 700}));

  prt->SetLocalScale({0.5f, 0.5f, 1});  // scales about the panel's pivot, the screen centre
  EXPECT_EQ(brt->worldRect(), (Rect{630, 185, 20, 350}));
  EXPECT_EQ(brt->ScreenPointToLocalPoint({640, 360}), (Vector2{0, 0}));
}

TEST_F(RectTransformTest, LocalAndWorldPositionsRoundTrip) {
  UiScene ui;
  auto go = ui.Element("e", {30, -40}, {10, 10});
  auto rt = go->GetComponent<RectTransform>();
  EXPECT_EQ(rt->localPosition(), (Vector3{30, -40, 0}));
  EXPECT_EQ(rt->position(), (Vector3{670, 320, 0}));

  rt->SetLocalPosition({-100, 25, 3});
  EXPECT_EQ(rt->anchoredPosition(), (Vector2{-100, 25}));
  EXPECT_EQ(rt->localPosition(), (Vector3{-100, 25, 3}));

  rt->SetPosition({100, 100, 0});
  EXPECT_EQ(rt->localPosition(), (Vector3{-540, -260, 0}));
  EXPECT_EQ(ui.root->GetComponent<RectTransform>()->InverseTransformPoint({100, 100, 0}), (Vector3{-540, -260, 0}));
}

TEST_F(RectTransformTest, TheRootCanvasCoversTheScreen) {
  Screen::State().width = 800;
  Screen::State().height = 600;
  UiScene ui;
  auto rt = ui.root->GetComponent<RectTransform>();
  EXPECT_EQ(rt->worldRect(), (Rect{0, 0, 800, 600}));
  ui.canvas->SetScaleFactor(2);
  EXPECT_EQ(rt->rect(), (Rect{-200, -150, 400, 300}));
  EXPECT_EQ(rt->worldRect(), (Rect{0, 0, 800, 600}));
  Screen::State() = ScreenState{};
}

TEST_F(RectTransformTest, CanvasScalerMatchesTheReferenceResolution) {
  UiScene ui;  // 1280 x 720
  auto scaler = ui.root->AddComponent<CanvasScaler>();
  scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
  scaler->referenceResolution = {640, 720};
  struct {
    float match, expected;
  } cases[] = {{0, 2}, {1, 1}, {0.5f, std::sqrt(2.0f)}};
  for (auto c : cases) {
    scaler->matchWidthOrHeight = c.match;
    Frames(1);
    EXPECT_FLOAT_EQ(ui.canvas->scaleFactor(), c.expected) << "match " << c.match;
  }
}

// A chain of elements far deeper than the call stack allows a recursion to go, built
// bottom-up as a script builds one, each element one unit right of its parent's centre, with
// a label at the bottom.
TEST_F(RectTransformTest, AChainDeeperThanTheStackIsPlacedCountedAndDrawn) {
  constexpr int kDepth = 200000;
  UiScene ui;
  auto bottom = GameObject::Create("bottom");
  auto top = bottom;
  for (int i = 0; i < kDepth; ++i) {
    EnsureRectTransform(top)->SetAnchoredPosition({1, 0});
    auto next = GameObject::Create("n");
    EnsureRectTransform(next);
    top->SetParent(next);
    top = next;
  }
  EnsureRectTransform(top)->SetAnchoredPosition({0, 0});
  auto label = bottom->AddComponent<Text>();
  top->SetParent(ui.root);
  auto rt = bottom->GetComponent<RectTransform>();
  EXPECT_EQ(rt->position().x, 640.0f + kDepth);
  EXPECT_EQ(rt->position().y, 360.0f);
  EXPECT_EQ(rt->lossyScale().x, 1.0f);
  EXPECT_EQ(rt->rect().width, 100.0f);
  EXPECT_EQ(GetComponentsInChildren<RectTransform>(top).size(), static_cast<size_t>(kDepth + 1));
  EXPECT_EQ(label->depth(), 0);
  top->SetActive(false);
  EXPECT_TRUE(GetComponentsInChildren<RectTransform>(top).empty());
  EXPECT_EQ(GetComponentsInChildren<RectTransform>(top, true).size(), static_cast<size_t>(kDepth + 1));
}

// A placement is kept between changes: each change it depends on, made after the child was
// placed, moves the child as if nothing had been kept.
TEST_F(RectTransformTest, AKeptPlacementFollowsEveryChangeItDependsOn) {
  struct Case {
    const char* name;
    std::function<void(UiScene&, const Handle<GameObject>& parent, const Handle<GameObject>& child)> change;
    float x;  // the child's centre on the screen afterwards
  } cases[] = {
      {"nothing", [](UiScene&, auto&, auto&) {}, 660},
      {"parent moved", [](UiScene&, auto& p, auto&) { p->template GetComponent<RectTransform>()->SetAnchoredPosition({30, 0}); }, 680},
      {"parent scaled", [](UiScene&, auto& p, auto&) { p->template GetComponent<RectTransform>()->SetLocalScale({2, 2, 1}); }, 670},
      {"parent resized under a stretching child",
       [](UiScene&, auto& p, auto& c) {
         auto rt = c->template GetComponent<RectTransform>();
         rt->SetAnchorMin({1, 0.5f});
         rt->SetAnchorMax({1, 0.5f});
         p->template GetComponent<RectTransform>()->SetSizeDelta({300, 50});
       },
       810},
      {"canvas scaled", [](UiScene& ui, auto&, auto&) { ui.canvas->SetScaleFactor(2); }, 680},
      {"screen resized", [](UiScene&, auto&, auto&) { Screen::State().width = 800; }, 420},
      {"child moved to the canvas", [](UiScene& ui, auto&, auto& c) { c->SetParent(ui.root); }, 650},
      {"parent's rect transform destroyed",
       [](UiScene&, auto& p, auto&) { Object::DestroyImmediate(p->template GetComponent<RectTransform>()); }, 10},
      {"canvas switched off", [](UiScene& ui, auto&, auto&) { ui.canvas->SetEnabled(false); }, 20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Screen::State() = ScreenState{};
    UiScene ui;
    auto parent = ui.Element("parent", {10, 0}, {100, 50});
    auto child = ui.Element("child", {10, 0}, {20, 20}, parent);
    ASSERT_EQ(UiScene::Centre(child).x, 660.0f);
    c.change(ui, parent, child);
    EXPECT_EQ(UiScene::Centre(child).x, c.x);
    Object::DestroyImmediate(ui.root);
    Object::DestroyImmediate(ui.events->gameObject());
  }
  Screen::State() = ScreenState{};
}

}  // namespace

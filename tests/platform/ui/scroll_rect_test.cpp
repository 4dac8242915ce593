#include <gtest/gtest.h>

#include <memory>

#include "platform/ui/scroll_rect.h"
#include "support/engine_fixture.h"
#include "ui_test_scene.h"

using namespace ui_test;

namespace {

// A 200 x 200 view at the screen's centre over 200 x 600 content whose top meets the view's.
class ScrollRectTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ui = std::make_unique<UiScene>();
    auto view = ui->Element("view", {0, 0}, {200, 200});
    view->AddComponent<Image>();
    auto content = ui->Element("content", {0, 0}, {200, 600}, view);
    auto rt = content->GetComponent<RectTransform>();
    rt->SetAnchorMin({0, 1});
    rt->SetAnchorMax({1, 1});
    rt->SetPivot({0.5f, 1});
    rt->SetSizeDelta({0, 600});
    contentRect = rt;
    scroll = view->AddComponent<ScrollRect>();
    scroll->SetContent(rt);
  }
  void Drag(Vector2 by) {
    auto& es = *ui->events.Lock();
    Vector2 start{640, 360};
    es.PointerMove(start);
    es.PointerDown();
    es.PointerMove(start + by * 0.5f);
    es.PointerMove(start + by);
    es.PointerUp();
  }

  std::unique_ptr<UiScene> ui;
  Handle<ScrollRect> scroll;
  Handle<RectTransform> contentRect;
};

TEST_F(ScrollRectTest, ADragMovesTheContentAlongTheAxesTheViewScrolls) {
  struct Case {
    bool horizontal, vertical;
    Vector2 drag;
    Vector2 expected;
  } cases[] = {
      {false, true, {30, 100}, {0, 100}},
      {true, true, {30, 100}, {0, 100}},  // clamped: content no wider than the view
      {true, false, {30, 100}, {0, 0}},
  };
  for (const auto& c : cases) {
    contentRect->SetAnchoredPosition({0, 0});
    scroll->SetHorizontal(c.horizontal);
    scroll->SetVertical(c.vertical);
    Drag(c.drag);
    EXPECT_EQ(contentRect->anchoredPosition(), c.expected) << c.horizontal << c.vertical;
  }
}

TEST_F(ScrollRectTest, ClampedContentKeepsTheViewCovered) {
  scroll->SetHorizontal(false);
  Drag({0, 1000});
  EXPECT_EQ(contentRect->anchoredPosition(), (Vector2{0, 400}));
  Drag({0, -1000});
  EXPECT_EQ(contentRect->anchoredPosition(), (Vector2{0, 0}));
  scroll->movementType = ScrollRect::MovementType::Unrestricted;
  Drag({0, -50});
  EXPECT_EQ(contentRect->anchoredPosition(), (Vector2{0, -50}));
}

}  // namespace

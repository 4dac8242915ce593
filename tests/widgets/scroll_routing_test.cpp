/*
 * Checks who gets a drag when a vertical list lies inside a horizontal page view. The inner view
 * decides at the start of the drag and either keeps it or passes begin, drag and end on to its
 * parentScroll and, if set, its loopView. Recording subclasses write each call they see to a
 * shared log, so the tests can compare the exact order. Some tests call the handlers directly with
 * a prepared touch; the mouse test goes through the event system and compares content positions
 * instead.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/application.h"
#include "platform/ui/loop_list_view.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/ui_test_scene.h"
#include "support/engine_fixture.h"
#include "widgets/vh_scroll_rect.h"

using namespace ui_test;
using orlimet::VHScrollRect;

namespace {

// Global because the components are created by AddComponent and know nothing of the fixture. SetUp
// points it at the log of the running test and TearDown clears it; while it is null, notes are
// dropped.
std::vector<std::string>* gLog = nullptr;
void Note(const std::string& s) {
  if (gLog) gLog->push_back(s);
}

class RecordingScroll : public ScrollRect {
 public:
  void OnBeginDrag(PointerEventData& e) override {
    Note("outer:begin");
    ScrollRect::OnBeginDrag(e);
  }
  void OnDrag(PointerEventData& e) override {
    Note("outer:drag");
    ScrollRect::OnDrag(e);
  }
  void OnEndDrag(PointerEventData& e) override {
    Note("outer:end");
    ScrollRect::OnEndDrag(e);
  }
};

class RecordingList : public LoopListView {
 public:
  void OnBeginDrag(PointerEventData& e) override {
    Note("list:begin");
    LoopListView::OnBeginDrag(e);
  }
  // Only noted and not passed to the base class, unlike begin and end, which must run there
  // because the tests read IsDraging.
  void OnDrag(PointerEventData& e) override { Note("list:drag"); }
  void OnEndDrag(PointerEventData& e) override {
    Note("list:end");
    LoopListView::OnEndDrag(e);
  }
};

class InnerProbe : public VHScrollRect {
 public:
  // Only the beginning is noted. A drag that the inner view keeps therefore leaves a single entry,
  // and whatever follows it in the log was handed on.
  void OnBeginDrag(PointerEventData& e) override {
    Note("inner:begin");
    VHScrollRect::OnBeginDrag(e);
  }
};

// A horizontal page view (800 wide pages of 2400 content) holding a vertical list view
// (400 x 400 over 1200 of content), both at the screen's centre.
class ScrollRoutingTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    gLog = &log_;
    ui = std::make_unique<UiScene>();
    auto pages = ui->Element("pages", {0, 0}, {800, 600});
    pages->AddComponent<Image>();
    outerContent = ui->Element("pagesContent", {0, 0}, {2400, 600}, pages)->GetComponent<RectTransform>();
    outerContent->SetPivot({0, 0.5f});
    // The pivot is on the content's left edge, so x -400 lines that edge up with the left edge of
    // the 800 wide view and the first page shows.
    outerContent->SetAnchoredPosition({-400, 0});
    outer = pages->AddComponent<RecordingScroll>();
    outer->SetVertical(false);
    outer->SetContent(outerContent);

    auto list = ui->Element("list", {0, 0}, {400, 400}, outerContent->gameObject());
    list->GetComponent<RectTransform>()->SetAnchorMin({0, 0.5f});
    list->GetComponent<RectTransform>()->SetAnchorMax({0, 0.5f});
    // Measured from the anchors set just above, at the left middle of the content: 400 to the
    // right of its edge is the centre of the first page, which is the screen's centre.
    list->GetComponent<RectTransform>()->SetAnchoredPosition({400, 0});
    list->AddComponent<Image>();
    innerContent = ui->Element("listContent", {0, 0}, {400, 1200}, list)->GetComponent<RectTransform>();
    innerContent->SetPivot({0.5f, 1});
    // With the pivot at the top, y 200 puts the top of the content at the top of the 400 high
    // list, so the list starts unscrolled.
    innerContent->SetAnchoredPosition({0, 200});
    inner = list->AddComponent<InnerProbe>();
    inner->SetHorizontal(false);
    inner->SetContent(innerContent);
    inner->parentScroll = outer;
    loop = GameObject::Create("loop")->AddComponent<RecordingList>();
  }
  void TearDown() override {
    gLog = nullptr;
    // The touches are shared input state; one left behind could decide the direction in a later
    // mouse test.
    Input::State().touches.clear();
    EngineTest::TearDown();
  }
  static PointerEventData Event(Vector2 delta) {
    PointerEventData e;
    e.button = InputButton::Left;
    e.position = {640, 360};
    e.pressPosition = {640, 360};
    e.delta = delta;
    return e;
  }
  void SetTouch(float dx, float dy) {
    platform::engine::Touch t;
    t.deltaX = dx;
    t.deltaY = dy;
    t.phase = TouchPhase::Moved;
    Input::State().touches = {t};
  }

  std::vector<std::string> log_;
  std::unique_ptr<UiScene> ui;
  Handle<RecordingScroll> outer;
  Handle<InnerProbe> inner;
  Handle<RecordingList> loop;
  Handle<RectTransform> outerContent, innerContent;
};

TEST_F(ScrollRoutingTest, TheDirectionOfTheFirstMovementChoosesTheOwnerByTheViewsAxis) {
  // The inner view owns the drag only if the movement along its axis is strictly the larger,
  // compared without sign: for a vertical view (3, -5) is its own, while the tie (5, 5) and no
  // movement at all go to the outer view.
  struct Case {
    bool innerVertical;
    float dx, dy;
    bool innerOwns;
  } cases[] = {
      {true, 3, 5, true},   {true, 5, 5, false},  {true, 5, 3, false}, {true, 0, 0, false},
      {false, 5, 3, true},  {false, 3, 5, false}, {false, -5, 3, true}, {true, 3, -5, true},
  };
  for (const auto& c : cases) {
    inner->isVertical = c.innerVertical;
    SetTouch(c.dx, c.dy);
    log_.clear();
    auto e = Event({});
    inner->OnBeginDrag(e);
    inner->OnDrag(e);
    inner->OnEndDrag(e);
    auto expected = c.innerOwns ? std::vector<std::string>{"inner:begin"}
                                : std::vector<std::string>{"inner:begin", "outer:begin", "outer:drag", "outer:end"};
    EXPECT_EQ(log_, expected) << c.innerVertical << " " << c.dx << "," << c.dy;
  }
}

TEST_F(ScrollRoutingTest, AHandedOnDragReachesTheListViewAfterTheOuterViewAndLeavesItFirst) {
  inner->isVertical = true;
  inner->loopView = loop;
  SetTouch(5, 1);
  log_.clear();
  // The event itself carries no movement, so the touch of (5, 1) alone makes this a sideways drag
  // that the vertical view hands on.
  auto e = Event({});
  inner->OnBeginDrag(e);
  EXPECT_TRUE(loop->IsDraging());
  inner->OnDrag(e);
  inner->OnEndDrag(e);
  EXPECT_EQ(log_, (std::vector<std::string>{"inner:begin", "outer:begin", "list:begin", "outer:drag", "list:drag",
                                            "list:end", "outer:end"}));
  EXPECT_FALSE(loop->IsDraging());
}

TEST_F(ScrollRoutingTest, AtStartTheViewsAxisIsItsOwnScrollingSetting) {
  // Deliberately the opposite of what SetUp configured: horizontal scrolling is off there, so the
  // first frame has to turn this back to true.
  inner->isVertical = false;
  Frames(1);
  EXPECT_TRUE(inner->isVertical);
}

TEST_F(ScrollRoutingTest, WithAMouseThePointersMovementDecidesAndTheOwnerKeepsTheWholeDrag) {
  Frames(1);
  auto& es = *ui->events.Lock();
  Vector2 start{640, 360};
  es.PointerMove(start);
  es.PointerDown();
  es.PointerMove(start + Vector2{0, 20});   // vertical: the list's
  es.PointerMove(start + Vector2{60, 40});  // then sideways: still the list's
  es.PointerUp();
  // The list starts at 200 and the pointer ends 40 higher, giving 240. The 60 sideways are lost,
  // since the list does not scroll horizontally and the pages never got this drag.
  EXPECT_EQ(innerContent->anchoredPosition(), (Vector2{0, 240}));
  EXPECT_EQ(outerContent->anchoredPosition(), (Vector2{-400, 0}));

  es.PointerMove(start);
  es.PointerDown();
  es.PointerMove(start + Vector2{-20, 0});  // sideways: the pages'
  es.PointerMove(start + Vector2{-50, 30});
  es.PointerUp();
  EXPECT_EQ(outerContent->anchoredPosition(), (Vector2{-450, 0}));
  EXPECT_EQ(innerContent->anchoredPosition(), (Vector2{0, 240}));
}

TEST_F(ScrollRoutingTest, WithoutAnOuterViewTheViewKeepsTheDrag) {
  // Covers no outer view and a view named as its own outer view. The sideways touch would normally
  // be handed on; passing it to itself would show up as a second "inner:begin" in the log.
  for (auto parent : {Handle<ScrollRect>{}, Handle<ScrollRect>(inner)}) {
    inner->parentScroll = parent;
    inner->isVertical = true;
    SetTouch(5, 1);
    log_.clear();
    auto e = Event({});
    inner->OnBeginDrag(e);
    inner->OnDrag(e);
    inner->OnEndDrag(e);
    EXPECT_EQ(log_, std::vector<std::string>{"inner:begin"});
  }
}

}  // namespace

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/ui/canvas.h"
#include "platform/ui/selectable.h"
#include "support/engine_fixture.h"
#include "ui_test_scene.h"

using namespace ui_test;

namespace {

std::vector<std::string> trace;

// Records every event it receives as "<object>.<event>".
class Probe : public Component,
              public IPointerEnterHandler,
              public IPointerExitHandler,
              public IPointerDownHandler,
              public IPointerUpHandler,
              public IPointerClickHandler,
              public IInitializePotentialDragHandler,
              public IBeginDragHandler,
              public IDragHandler,
              public IEndDragHandler,
              public IDropHandler,
              public ISelectHandler,
              public IDeselectHandler,
              public ISubmitHandler {
 public:
  void OnPointerEnter(PointerEventData&) override { Note("enter"); }
  void OnPointerExit(PointerEventData&) override { Note("exit"); }
  void OnPointerDown(PointerEventData& e) override { Note(e.button == InputButton::Left ? "down" : "down(other)"); }
  void OnPointerUp(PointerEventData&) override { Note("up"); }
  void OnPointerClick(PointerEventData&) override { Note("click"); }
  void OnInitializePotentialDrag(PointerEventData&) override { Note("init-drag"); }
  void OnBeginDrag(PointerEventData&) override { Note("begin-drag"); }
  void OnDrag(PointerEventData& e) override { Note("drag"); }
  void OnEndDrag(PointerEventData&) override { Note("end-drag"); }
  void OnDrop(PointerEventData&) override { Note("drop"); }
  void OnSelect(BaseEventData&) override { Note("select"); }
  void OnDeselect(BaseEventData&) override { Note("deselect"); }
  void OnSubmit(BaseEventData&) override { Note("submit"); }

 private:
  void Note(const std::string& what) { trace.push_back(name() + "." + what); }
};

// Handles only clicks.
class ClickOnly : public Component, public IPointerClickHandler {
 public:
  void OnPointerClick(PointerEventData&) override { trace.push_back(name() + ".click"); }
};

class Thrower : public Component, public IPointerClickHandler {
 public:
  void OnPointerClick(PointerEventData&) override { throw std::runtime_error("click handler failed"); }
};

class EventSystemTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    trace.clear();
  }
  // A hit-testable element with a probe.
  Handle<GameObject> Box(UiScene& ui, const std::string& name, Vector2 pos, Vector2 size, Handle<GameObject> parent = {}) {
    auto go = ui.Element(name, pos, size, parent);
    go->AddComponent<Image>();
    go->AddComponent<Probe>();
    return go;
  }
};

TEST_F(EventSystemTest, TheTopMostHitGraphicTakesThePointer) {
  UiScene ui;
  auto back = Box(ui, "back", {0, 0}, {400, 400});
  auto front = Box(ui, "front", {0, 0}, {100, 100});  // drawn later, on top
  Vector2 centre{640, 360};

  ui.events->PointerMove(centre);
  EXPECT_EQ(ui.events->pointerOver(), front);

  struct {
    const char* what;
    std::function<void()> change;
  } fallThrough[] = {
      {"raycast target off", [&] { front->GetComponent<Image>()->SetRaycastTarget(false); }},
      {"culled", [&] { front->GetComponent<Image>()->canvasRenderer().cull = true; }},
      {"group blocks no raycasts", [&] { front->AddComponent<CanvasGroup>()->SetBlocksRaycasts(false); }},
      {"inactive", [&] { front->SetActive(false); }},
  };
  for (auto& c : fallThrough) {
    Object::DestroyImmediate(front);  // a fresh front for each case
    front = Box(ui, "front", {0, 0}, {100, 100});
    c.change();
    ui.events->PointerMove({0, 0});
    ui.events->PointerMove(centre);
    EXPECT_EQ(ui.events->pointerOver(), back) << c.what;
  }
  ui.events->PointerMove({5, 5});  // outside everything
  EXPECT_EQ(ui.events->pointerOver(), nullptr);
}

TEST_F(EventSystemTest, AClickNeedsPressAndReleaseOnTheSameElement) {
  UiScene ui;
  auto a = Box(ui, "a", {-200, 0}, {100, 100});
  auto b = Box(ui, "b", {200, 0}, {100, 100});

  ui.events->PointerMove(UiScene::Centre(a));
  ui.events->PointerDown();
  ui.events->PointerUp();
  EXPECT_EQ(trace, (std::vector<std::string>{"a.enter", "a.down", "a.init-drag", "a.up", "a.click"}));

  trace.clear();
  ui.events->PointerDown();
  ui.events->PointerMove(UiScene::Centre(b));  // 400 px: a drag of a
  ui.events->PointerUp();
  EXPECT_EQ(trace, (std::vector<std::string>{"a.down", "a.init-drag", "a.exit", "b.enter", "a.begin-drag", "a.drag",
                                             "a.up", "b.drop", "a.end-drag"}));
}

TEST_F(EventSystemTest, EventsBubbleToTheNearestHandler) {
  UiScene ui;
  auto card = ui.Element("card", {0, 0}, {300, 300});
  card->AddComponent<ClickOnly>();
  auto icon = ui.Element("icon", {0, 0}, {50, 50}, card);
  icon->AddComponent<Image>();  // hit, but handles nothing itself

  ui.events->PointerMove({640, 360});
  ASSERT_EQ(ui.events->pointerOver(), icon);
  ui.events->PointerDown();
  ui.events->PointerUp();
  EXPECT_EQ(trace, (std::vector<std::string>{"card.click"}));
}

TEST_F(EventSystemTest, EnterAndExitFollowTheHierarchy) {
  UiScene ui;
  auto panel = Box(ui, "panel", {0, 0}, {600, 300});
  auto left = Box(ui, "left", {-150, 0}, {100, 100}, panel);
  auto right = Box(ui, "right", {150, 0}, {100, 100}, panel);

  ui.events->PointerMove(UiScene::Centre(left));
  ui.events->PointerMove(UiScene::Centre(right));
  ui.events->PointerMove({640, 360});  // the panel itself
  ui.events->PointerMove({5, 5});
  EXPECT_EQ(trace, (std::vector<std::string>{"left.enter", "panel.enter", "left.exit", "right.enter", "right.exit",
                                             "panel.exit"}));
}

TEST_F(EventSystemTest, ADragBeginsBeyondTheThresholdAndCancelsTheClick) {
  UiScene ui;
  auto handle = Box(ui, "handle", {0, 0}, {200, 200});
  ui.events->PointerMove({640, 360});
  ui.events->PointerDown();
  ui.events->PointerMove({645, 360});  // 5 px: not yet a drag
  ui.events->PointerMove({660, 360});  // 20 px
  ui.events->PointerMove({670, 360});
  ui.events->PointerUp();
  EXPECT_EQ(trace, (std::vector<std::string>{"handle.enter", "handle.down", "handle.init-drag", "handle.begin-drag",
                                             "handle.drag", "handle.drag", "handle.up", "handle.drop",
                                             "handle.end-drag"}));
  EXPECT_FALSE(ui.events->pointerData(InputButton::Left).dragging);
}

TEST_F(EventSystemTest, OtherButtonsPressAndClickOnTheirOwn) {
  UiScene ui;
  auto a = Box(ui, "a", {0, 0}, {100, 100});
  ui.events->PointerMove({640, 360});
  ui.events->PointerDown(InputButton::Right);
  ui.events->PointerDown(InputButton::Right);  // already down: ignored
  ui.events->PointerUp(InputButton::Right);
  ui.events->PointerUp(InputButton::Right);    // already up: ignored
  EXPECT_EQ(trace, (std::vector<std::string>{"a.enter", "a.down(other)", "a.init-drag", "a.up", "a.click"}));
}

TEST_F(EventSystemTest, AFailingHandlerIsLoggedAndTheOthersStillRun) {
  UiScene ui;
  auto a = ui.Element("a", {0, 0}, {100, 100});
  a->AddComponent<Image>();
  a->AddComponent<Thrower>();
  a->AddComponent<ClickOnly>();
  ui.events->PointerMove({640, 360});
  ui.events->PointerDown();
  ui.events->PointerUp();
  EXPECT_EQ(trace, (std::vector<std::string>{"a.click"}));
  EXPECT_EQ(log->Containing("click handler failed").size(), 1u);
}

TEST_F(EventSystemTest, PressingSelectsAndPressingElsewhereDeselects) {
  UiScene ui;
  auto a = ui.Element("a", {-200, 0}, {100, 100});
  a->AddComponent<Image>();
  a->AddComponent<Selectable>();
  a->AddComponent<Probe>();
  auto b = Box(ui, "b", {200, 0}, {100, 100});  // handles selection but is no selectable

  ui.events->PointerMove(UiScene::Centre(a));
  ui.events->PointerDown();
  ui.events->PointerUp();
  EXPECT_EQ(ui.events->currentSelectedGameObject(), a);
  ui.events->Submit();

  trace.clear();
  ui.events->PointerMove({5, 5});
  ui.events->PointerDown();
  ui.events->PointerUp();
  EXPECT_EQ(ui.events->currentSelectedGameObject(), nullptr);
  EXPECT_EQ(trace, (std::vector<std::string>{"a.exit", "a.deselect"}));

  ui.events->SetSelectedGameObject(b);
  ui.events->Submit();
  EXPECT_EQ(trace, (std::vector<std::string>{"a.exit", "a.deselect", "b.select", "b.submit"}));
}

// Selecting from a select handler would recurse; the event system refuses it.
class Reselector : public Component, public ISelectHandler {
 public:
  void OnSelect(BaseEventData&) override { EventSystem::current()->SetSelectedGameObject({}); }
};

TEST_F(EventSystemTest, SelectingWhileSelectingIsRefused) {
  UiScene ui;
  auto a = ui.Element("a", {0, 0}, {10, 10});
  a->AddComponent<Reselector>();
  ui.events->SetSelectedGameObject(a);
  EXPECT_EQ(ui.events->currentSelectedGameObject(), a);
  EXPECT_EQ(log->Containing("while already selecting").size(), 1u);
}

}  // namespace

#include "platform/gui/gui.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/application.h"
#include "platform/engine/object.h"
#include "support/engine_fixture.h"

namespace {

using namespace platform::gui;
using platform::engine::Component;
using platform::engine::GameObject;
using platform::engine::Input;
using platform::engine::Screen;
using platform::engine::Touch;
using platform::engine::TouchPhase;

class Drawer : public Component {
 public:
  std::function<void()> draw;
  void OnGUI() override {
    if (draw) draw();
  }
};

class GuiTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Gui::ResetForTests();
    Input::State() = {};
    Screen::State().width = 800;
    Screen::State().height = 600;
    drawer = GameObject::Create("gui")->AddComponent<Drawer>().Lock();
  }
  void TearDown() override {
    Input::State() = {};
    Gui::ResetForTests();
    EngineTest::TearDown();
  }
  // Mouse at a GUI point (y down from the top).
  void MouseAt(float x, float y) {
    Input::State().mouseX = x;
    Input::State().mouseY = static_cast<float>(Screen::height()) - y;
  }
  void Press(float x, float y) {
    MouseAt(x, y);
    Input::State().mouseButtonDown[0] = true;
    Input::State().mouseButton[0] = true;
  }
  void Release(float x, float y) {
    MouseAt(x, y);
    Input::State().mouseButtonUp[0] = true;
    Input::State().mouseButton[0] = false;
  }
  void Frame() { player->RunFrame(0.25); }
  std::shared_ptr<Drawer> drawer;
};

TEST_F(GuiTest, LayoutPlacesRowsAndScrollContentAndRecordsColoursAndSizes) {
  Gui::skin().button.fontSize = 12;
  Gui::skin().label.fontSize = 10;
  drawer->draw = [] {
    GuiLayout::BeginHorizontal();
    GuiLayout::Space(710);
    GuiLayout::Button("ShowLog", 90, 63);
    GuiLayout::EndHorizontal();
    GuiLayout::BeginScrollView({0, 0}, 400, 300);
    Gui::SetColor(Color::red());
    GuiLayout::Label("one");
    Gui::SetColor(Color(1, 1, 0));
    GuiLayout::Label("two\nlines");
    GuiLayout::EndScrollView();
  };
  Frame();
  const auto& items = Gui::Items();
  ASSERT_EQ(items.size(), 5u);
  EXPECT_EQ(items[0].kind, GuiItemKind::Button);
  EXPECT_EQ(items[0].rect, Rect(710, 0, 90, 63));
  EXPECT_EQ(items[0].text, "ShowLog");
  EXPECT_EQ(items[0].fontSize, 12);
  EXPECT_EQ(items[0].color, Color::white());
  EXPECT_EQ(items[1].kind, GuiItemKind::BeginScrollView);
  EXPECT_EQ(items[1].rect, Rect(0, 63, 400, 300));
  EXPECT_EQ(items[2].rect, Rect(0, 63, 15, 14));  // 3 characters of half the size; size + 4 high
  EXPECT_EQ(items[2].color, Color::red());
  EXPECT_EQ(items[2].fontSize, 10);
  EXPECT_EQ(items[3].rect, Rect(0, 77, 25, 28));
  EXPECT_EQ(items[3].color, Color(1, 1, 0));
  EXPECT_EQ(items[4].kind, GuiItemKind::EndScrollView);

  // Each frame starts a fresh list, in white.
  drawer->draw = [] { GuiLayout::Label("x"); };
  Frame();
  ASSERT_EQ(Gui::Items().size(), 1u);
  EXPECT_EQ(Gui::Items()[0].rect.y, 0);
  EXPECT_EQ(Gui::Items()[0].color, Color::white());
  drawer->draw = nullptr;
  Frame();
  EXPECT_TRUE(Gui::Items().empty());
}

TEST_F(GuiTest, AButtonIsClickedByAPressAndReleaseInsideIt) {
  struct Step {
    bool press;
    bool release;
    float x, y;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    std::vector<bool> clicked;
  };
  const Case cases[] = {
      {"press, release inside", {{true, false, 20, 20}, {false, false, 25, 25}, {false, true, 30, 30}}, {false, false, true}},
      {"tap within one frame", {{true, true, 20, 20}}, {true}},
      {"press outside, release inside", {{true, false, 200, 200}, {false, true, 20, 20}}, {false, false}},
      {"press inside, release outside", {{true, false, 20, 20}, {false, true, 200, 200}}, {false, false}},
      {"release without a press", {{false, true, 20, 20}}, {false}},
  };
  const Rect rect(10, 10, 50, 40);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Gui::ResetForTests();
    std::vector<bool> got;
    drawer->draw = [&] { got.push_back(Gui::Button(rect, "B")); };
    for (const auto& s : c.steps) {
      if (s.press) Press(s.x, s.y);
      else MouseAt(s.x, s.y);
      if (s.release) Release(s.x, s.y);
      Frame();
    }
    EXPECT_EQ(got, c.clicked);
    // The next press starts afresh.
    got.clear();
    Press(20, 20);
    Frame();
    Release(20, 20);
    Frame();
    EXPECT_EQ(got, (std::vector<bool>{false, true}));
  }
}

TEST_F(GuiTest, TheFirstControlInCallOrderTakesThePressAndTouchesCount) {
  int under = 0, over = 0;
  drawer->draw = [&] {
    if (Gui::Button(Rect(0, 0, 100, 100), "under")) ++under;
    if (Gui::Button(Rect(50, 50, 100, 100), "over")) ++over;
  };
  Touch t;
  t.x = 70;
  t.y = 600 - 70;
  t.phase = TouchPhase::Began;
  Input::State().touches = {t};
  Frame();
  Input::State().touches[0].phase = TouchPhase::Ended;
  Frame();
  Input::State().touches.clear();
  Frame();
  EXPECT_EQ(under, 1);
  EXPECT_EQ(over, 0);
}

TEST_F(GuiTest, ARepeatButtonIsOnWhileHeldInsideIt) {
  std::vector<bool> on;
  drawer->draw = [&] { on.push_back(Gui::RepeatButton(Rect(0, 100, 400, 300), "")); };
  Press(10, 150);
  Frame();
  MouseAt(20, 160);
  Frame();
  MouseAt(500, 160);  // outside: off, still held
  Frame();
  MouseAt(30, 170);
  Frame();
  Release(30, 170);
  Frame();
  Frame();
  EXPECT_EQ(on, (std::vector<bool>{true, true, false, true, false, false}));
}

TEST_F(GuiTest, AScrollPositionStaysInsideTheContent) {
  Gui::skin().label.fontSize = 10;  // lines of 14 pixels
  Vector2 asked(0, 500), got;
  drawer->draw = [&] {
    got = GuiLayout::BeginScrollView(asked, 400, 100);
    for (int i = 0; i < 10; ++i) GuiLayout::Label("line");  // 140 high, 20 wide
    GuiLayout::EndScrollView();
  };
  Frame();
  EXPECT_EQ(got, Vector2(0, 0));  // content not measured yet
  Frame();
  EXPECT_EQ(got, Vector2(0, 40));
  EXPECT_EQ(Gui::Items()[1].rect.y, -40);  // the first label moved up by the scroll
  asked = Vector2(-5, 12);
  Frame();
  EXPECT_EQ(got, Vector2(0, 12));
  EXPECT_EQ(Gui::Items()[0].scrollPosition, Vector2(0, 12));
}

TEST_F(GuiTest, UnbalancedLayoutCallsAreHarmless) {
  drawer->draw = [] {
    GuiLayout::EndHorizontal();
    GuiLayout::EndScrollView();
    GuiLayout::BeginHorizontal();
    GuiLayout::Label("a");
  };
  Frame();
  Frame();
  ASSERT_EQ(Gui::Items().size(), 1u);
  EXPECT_EQ(Gui::Items()[0].rect.x, 0);
}

}  // namespace

#include "foundation/show_log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/log_utils.h"
#include "platform/engine/application.h"
#include "platform/engine/log.h"
#include "platform/gui/gui.h"
#include "support/engine_fixture.h"

namespace {

using orlimet::ShowLog;
using platform::engine::Color;
using platform::engine::Debug;
using platform::engine::Input;
using platform::engine::LogType;
using platform::engine::Object;
using platform::engine::Rect;
using platform::engine::Screen;
using platform::gui::Gui;
using platform::gui::GuiItem;
using platform::gui::GuiItemKind;

class ShowLogTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    orlimet::LogUtils::ResetForTests();
    orlimet::SingletonTessel<ShowLog>::ResetForTests();
    ShowLog::ClearLogs();
    Gui::ResetForTests();
    Input::State() = {};
    Screen::State().width = 800;
    Screen::State().height = 720;  // scale 0.9: buttons 90 by 63, font 12
    orlimet::LogUtils::Init(nullptr);  // feeds the console from the engine's log stream
  }
  void TearDown() override {
    player.reset();
    orlimet::LogUtils::ResetForTests();
    orlimet::SingletonTessel<ShowLog>::ResetForTests();
    ShowLog::ClearLogs();
    Input::State() = {};
    Gui::ResetForTests();
    EngineTest::TearDown();
  }
  // A press and a release at a GUI point (y down from the top), one frame each.
  void Click(float x, float y) {
    MouseAt(x, y);
    Input::State().mouseButtonDown[0] = Input::State().mouseButton[0] = true;
    Frame();
    Input::State().mouseButtonUp[0] = true;
    Input::State().mouseButton[0] = false;
    Frame();
  }
  void MouseAt(float x, float y) {
    Input::State().mouseX = x;
    Input::State().mouseY = static_cast<float>(Screen::height()) - y;
  }
  void Frame() { player->RunFrame(0.25); }
  const GuiItem* Find(GuiItemKind kind, const std::string& text) const {
    for (const auto& i : Gui::Items())
      if (i.kind == kind && i.text == text) return &i;
    return nullptr;
  }
  std::vector<GuiItem> Labels() const {
    std::vector<GuiItem> out;
    for (const auto& i : Gui::Items())
      if (i.kind == GuiItemKind::Label) out.push_back(i);
    return out;
  }
};

TEST_F(ShowLogTest, KeepsTheLast200Messages) {
  auto console = ShowLog::Singleton();
  ASSERT_TRUE(console);
  for (int i = 1; i <= 201; ++i) Debug::Log("message " + std::to_string(i));
  auto logs = ShowLog::logs();
  ASSERT_EQ(logs.size(), 200u);
  EXPECT_EQ(logs.front().log, "message 2");
  EXPECT_EQ(logs.back().log, "message 201");
  EXPECT_EQ(logs.back().type, LogType::Log);
}

TEST_F(ShowLogTest, TheStackFilterKeepsTheFirstLineOnly) {
  auto console = ShowLog::Singleton();
  EXPECT_TRUE(console->filterStack());
  Debug::LogError("first line\nsecond line", "at Somewhere()");
  Debug::LogWarning("no stack");
  console->SetFilterStack(false);
  Debug::LogError("whole", "at Somewhere()");
  auto logs = ShowLog::logs();
  ASSERT_EQ(logs.size(), 3u);
  EXPECT_EQ(logs[0].log, "first line");
  EXPECT_EQ(logs[0].type, LogType::Error);
  EXPECT_EQ(logs[1].log, "no stack");
  EXPECT_EQ(logs[2].log, "whole\nat Somewhere()");
}

TEST_F(ShowLogTest, SizesFollowTheScreenHeightAndNeverVanish) {
  struct Case {
    int height;
    int width, buttonHeight, font;
  };
  const Case cases[] = {{100, 90, 63, 12},  {320, 90, 63, 12},   {639, 90, 63, 12},    {640, 90, 63, 12},
                        {1279, 90, 63, 12}, {1280, 150, 105, 21}, {2560, 150, 105, 21}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.height);
    Screen::State().height = c.height;
    EXPECT_EQ(ShowLog::buttonWidth(), c.width);
    EXPECT_EQ(ShowLog::buttonHeight(), c.buttonHeight);
    EXPECT_EQ(ShowLog::fontSize(), c.font);
  }
  Screen::State().height = 1280;
  EXPECT_FLOAT_EQ(ShowLog::screenScale(), 1.5f);
}

TEST_F(ShowLogTest, TheListOpensColouredByTypeAndClearEmptiesIt) {
  ShowLog::Singleton();
  Frame();
  const GuiItem* toggle = Find(GuiItemKind::Button, "ShowLog");
  ASSERT_NE(toggle, nullptr);
  EXPECT_EQ(toggle->rect, Rect(710, 0, 90, 63));
  EXPECT_EQ(toggle->fontSize, 12);
  EXPECT_TRUE(Labels().empty());

  Debug::LogError("e");
  Debug::LogAssertion("a");
  Debug::LogWarning("w");
  Debug::Log("l");
  Debug::LogException("Boom", "x");
  Click(750, 30);
  Frame();
  ASSERT_NE(Find(GuiItemKind::Button, "HideLog"), nullptr);
  const GuiItem* clear = Find(GuiItemKind::Button, "Clear");
  ASSERT_NE(clear, nullptr);
  EXPECT_EQ(clear->rect, Rect(0, 0, 90, 63));
  const GuiItem* close = Find(GuiItemKind::Button, "X");
  ASSERT_NE(close, nullptr);
  EXPECT_EQ(close->rect, Rect(400 - 63 - 10, 0, 63, 63));
  const GuiItem* view = nullptr;
  for (const auto& i : Gui::Items())
    if (i.kind == GuiItemKind::BeginScrollView) view = &i;
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->rect, Rect(0, 63, 400, 720 - 63 - 50));

  auto labels = Labels();
  ASSERT_EQ(labels.size(), 5u);
  const Color yellow(1.0f, 0.92f, 0.016f, 1.0f);
  const Color expected[] = {Color::red(), Color::red(), yellow, Color::green(), Color::red()};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(labels[i].color, expected[i]) << labels[i].text;
  EXPECT_EQ(labels[0].text, "e");
  EXPECT_EQ(labels[4].text, "Boom: x");
  EXPECT_EQ(labels[0].fontSize, 12);

  Click(45, 30);  // "Clear"
  EXPECT_TRUE(ShowLog::logs().empty());
  Frame();
  EXPECT_TRUE(Labels().empty());
  Debug::Log("again");
  Frame();
  ASSERT_EQ(Labels().size(), 1u);
  EXPECT_EQ(Labels()[0].text, "again");

  Click(360, 30);  // "X"
  Frame();
  EXPECT_NE(Find(GuiItemKind::Button, "ShowLog"), nullptr);
  EXPECT_TRUE(Labels().empty());
}

TEST_F(ShowLogTest, DraggingScrollsTheListWithTheFinger) {
  ShowLog::Singleton();
  for (int i = 0; i < 100; ++i) Debug::Log("line " + std::to_string(i));  // 100 lines of 16 pixels
  Click(750, 30);
  Frame();  // the content is measured
  MouseAt(100, 400);
  Input::State().mouseButtonDown[0] = Input::State().mouseButton[0] = true;
  Frame();
  MouseAt(100, 300);  // finger up by 100 pixels: the list follows it up
  Frame();
  MouseAt(120, 260);
  Frame();
  const GuiItem* view = nullptr;
  for (const auto& i : Gui::Items())
    if (i.kind == GuiItemKind::BeginScrollView) view = &i;
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->scrollPosition.y, 140);
  EXPECT_EQ(Labels()[0].rect.y, 63 - 140);
  // Sideways: the content is narrower than the view, so it stays put.
  EXPECT_EQ(view->scrollPosition.x, 0);
}

TEST_F(ShowLogTest, CreateHidesTheConsoleButKeepsCollecting) {
  auto console = ShowLog::Singleton();
  console->Create();
  Debug::Log("while hidden");
  Frame();
  EXPECT_TRUE(Gui::Items().empty());
  ASSERT_EQ(ShowLog::logs().size(), 1u);
  console->cachedGameObject()->SetActive(true);
  Frame();
  EXPECT_NE(Find(GuiItemKind::Button, "ShowLog"), nullptr);
}

TEST_F(ShowLogTest, TheReceiverStopsWithTheConsole) {
  auto console = ShowLog::Singleton();
  Debug::Log("before");
  Object::DestroyImmediate(console->gameObject());
  console = {};
  Debug::Log("after");
  auto logs = ShowLog::logs();
  ASSERT_EQ(logs.size(), 1u);  // kept past the component
  EXPECT_EQ(logs[0].log, "before");
  EXPECT_FALSE(ShowLog::Singleton());
}

}  // namespace

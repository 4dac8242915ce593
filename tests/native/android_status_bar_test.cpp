#include <gtest/gtest.h>

#include "native/android_status_bar.h"
#include "native/native_plugins.h"
#include "native_fixture.h"
#include "platform/engine/application.h"

namespace {

using orlimet::AndroidStatusBar;
using States = AndroidStatusBar::States;

class AndroidStatusBarTest : public native_test::NativeTest {
 protected:
  void SetUp() override {
    NativeTest::SetUp();
    AndroidStatusBar::ResetForTests();
  }
  void TearDown() override {
    AndroidStatusBar::ResetForTests();
    NativeTest::TearDown();
  }
  static std::pair<int, int> Flags() {
    return {AndroidStatusBar::flagsValue(), AndroidStatusBar::systemUiVisibilityValue()};
  }
};

// The window and view flags that each change works out, in the order of the changes.
TEST_F(AndroidStatusBarTest, EachChangeWorksOutTheWindowAndViewFlags) {
  struct Step {
    const char* change;
    std::function<void()> apply;
    int windowFlags;
    int viewFlags;
  };
  const Step steps[] = {
      {"Hidden from Unknown", [] { AndroidStatusBar::SetStatusBarState(States::Hidden); }, 0x500, 0},
      {"Visible", [] { AndroidStatusBar::SetStatusBarState(States::Visible); }, 0x800, 0},
      {"TranslucentOverContent", [] { AndroidStatusBar::SetStatusBarState(States::TranslucentOverContent); },
       0x4000900, 1024},
      // The translucent flag stays set when the bar is hidden.
      {"Hidden after translucent", [] { AndroidStatusBar::SetStatusBarState(States::Hidden); }, 0x4000500, 0},
      {"VisibleOverContent", [] { AndroidStatusBar::SetStatusBarState(States::VisibleOverContent); }, 0x900, 1024},
      {"Visible", [] { AndroidStatusBar::SetStatusBarState(States::Visible); }, 0x800, 0},
      {"dimmed", [] { AndroidStatusBar::SetDimmed(true); }, 0x800, 1},
      {"a colour", [] { AndroidStatusBar::SetStatusBarColor(0xFF336699u); }, static_cast<int>(0x80000800u), 1},
      {"black again", [] { AndroidStatusBar::SetStatusBarColor(AndroidStatusBar::DEFAULT_BACKGROUND_COLOR); }, 0x800, 1},
      {"Unknown", [] { AndroidStatusBar::SetStatusBarState(States::Unknown); }, 0, 1},
  };
  for (const auto& s : steps) {
    s.apply();
    EXPECT_EQ(Flags(), std::make_pair(s.windowFlags, s.viewFlags)) << s.change;
  }
  EXPECT_EQ(AndroidStatusBar::statusBarState(), States::Unknown);
  EXPECT_TRUE(AndroidStatusBar::dimmed());
  // Off Android there is no window to post to: Java is not even looked for.
  EXPECT_TRUE(log->Containing("Could not get class").empty());
}

TEST_F(AndroidStatusBarTest, TheFirstUseEndsFullScreenAndAsksTheHostAppForTheOsLevel) {
  platform::engine::Screen::SetFullScreen(true);
  EXPECT_EQ(AndroidStatusBar::statusBarColor(), AndroidStatusBar::DEFAULT_BACKGROUND_COLOR);
  EXPECT_FALSE(platform::engine::Screen::fullScreen());
  EXPECT_EQ(Flags(), std::make_pair(0, 0));
  // Without the Android device the host app's answer is the message itself: level 0.
  const auto asked = log->Containing(R"(StringToInt error from {"funName":"GetSystemVersion"})");
  EXPECT_EQ(asked.size(), 1u);
  AndroidStatusBar::statusBarState();
  AndroidStatusBar::SetDimmed(false);  // its current value: nothing happens
  EXPECT_EQ(log->Containing("GetSystemVersion").size(), 1u);
  AndroidStatusBar::SetStatusBarColor(0xFF00FF00u);
  EXPECT_EQ(log->Containing("GetSystemVersion").size(), 2u);
}

TEST_F(AndroidStatusBarTest, AColourNeedsTheDeviceServiceOnItsHost) {
  AndroidStatusBar::statusBarState();
  platform::engine::Object::DestroyImmediate(orlimet::Client::NativePlugins::Singleton()->gameObject());
  EXPECT_THROW(AndroidStatusBar::SetStatusBarColor(0xFF112233u), platform::engine::MissingReferenceError);
}

}  // namespace

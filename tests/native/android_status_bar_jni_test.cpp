#include <gtest/gtest.h>

#include "java/java_doubles.h"
#include "native/android_status_bar.h"
#include "native/native_plugins.h"
#include "native_fixture.h"

namespace {

using orlimet::AndroidStatusBar;
using testing_support::JavaDoubles;
using Calls = std::vector<std::string>;
using States = AndroidStatusBar::States;

const std::string kAskLevel = R"(Platform.ReceiveFromOrb(String {"funName":"GetSystemVersion"}))";
const Calls kPost = {"Activity.runOnUiThread(Runnable)", "Activity.getWindow(on ui-thread)"};

// How Java shows an ARGB word or flag set passed as an int.
std::string JavaInt(std::uint32_t bits) { return "int " + std::to_string(static_cast<std::int32_t>(bits)); }

Calls Posted(std::vector<std::string> windowCalls) {
  Calls out = kPost;
  out.insert(out.end(), windowCalls.begin(), windowCalls.end());
  return out;
}

class AndroidStatusBarAndroidTest : public native_test::NativeTest {
 protected:
  void SetUp() override {
    NativeTest::SetUp();
    AndroidStatusBar::ResetForTests();
    UseAndroidWithJava();
  }
  void TearDown() override {
    AndroidStatusBar::ResetForTests();
    NativeTest::TearDown();
  }
  // The first use, at OS level 33, with the calls it made taken.
  void FirstUse() {
    JavaDoubles::Answer("Platform.ReceiveFromOrb", "33");
    AndroidStatusBar::statusBarState();
    Calls expected = {"Platform.getInstance(Activity currentActivity)", kAskLevel};
    for (const auto& c : Posted({"Window.setStatusBarColor(" + JavaInt(0xFF000000u) + ")"})) expected.push_back(c);
    EXPECT_EQ(JavaDoubles::TakeCalls(), expected);
  }
};

TEST_F(AndroidStatusBarAndroidTest, ChangesPostTheirFlagsToTheUiThread) {
  FirstUse();
  struct Step {
    const char* change;
    std::function<void()> apply;
    Calls calls;
  };
  const Step steps[] = {
      {"Hidden", [] { AndroidStatusBar::SetStatusBarState(States::Hidden); }, Posted({"Window.setFlags(int 1280, int -1)"})},
      {"Hidden again", [] { AndroidStatusBar::SetStatusBarState(States::Hidden); }, {}},
      {"Visible", [] { AndroidStatusBar::SetStatusBarState(States::Visible); }, Posted({"Window.setFlags(int 2048, int -1)"})},
      {"TranslucentOverContent", [] { AndroidStatusBar::SetStatusBarState(States::TranslucentOverContent); },
       [] {
         Calls c = Posted({"Window.setFlags(int 67111168, int -1)"});
         for (const auto& v : Posted({"Window.getDecorView()", "View.setSystemUiVisibility(int 1024)"})) c.push_back(v);
         return c;
       }()},
      {"Hidden", [] { AndroidStatusBar::SetStatusBarState(States::Hidden); },
       [] {
         Calls c = Posted({"Window.setFlags(int 67110144, int -1)"});
         for (const auto& v : Posted({"Window.getDecorView()", "View.setSystemUiVisibility(int 0)"})) c.push_back(v);
         return c;
       }()},
      {"a colour", [] { AndroidStatusBar::SetStatusBarColor(0xFF336699u); },
       [] {
         Calls c = {kAskLevel};
         for (const auto& v : Posted({"Window.setStatusBarColor(" + JavaInt(0xFF336699u) + ")"})) c.push_back(v);
         for (const auto& v : Posted({"Window.setFlags(" + JavaInt(0x84000500u) + ", int -1)"})) c.push_back(v);
         return c;
       }()},
  };
  for (const auto& s : steps) {
    s.apply();
    EXPECT_EQ(JavaDoubles::TakeCalls(), s.calls) << s.change;
  }
}

TEST_F(AndroidStatusBarAndroidTest, BelowOsLevel20NoColourIsPosted) {
  JavaDoubles::Answer("Platform.ReceiveFromOrb", "19");
  AndroidStatusBar::SetStatusBarState(States::Visible);
  EXPECT_EQ(JavaDoubles::TakeCalls(), (Calls{"Platform.getInstance(Activity currentActivity)", kAskLevel, kPost[0],
                                             kPost[1], "Window.setFlags(int 2048, int -1)"}));
  AndroidStatusBar::SetStatusBarColor(0xFF0000FFu);
  EXPECT_EQ(JavaDoubles::TakeCalls(), (Calls{kAskLevel, kPost[0], kPost[1], "Window.setFlags(" + JavaInt(0x80000800u) + ", int -1)"}));
}

}  // namespace

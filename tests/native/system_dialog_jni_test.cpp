#include <gtest/gtest.h>

#include "java/java_doubles.h"
#include "native/native_plugins.h"
#include "native/system_dialog_android.h"
#include "native_fixture.h"

namespace {

using namespace orlimet::Client;
using native_test::ShellLine;
using testing_support::JavaDoubles;
using Calls = std::vector<std::string>;
using MessageParams = NativePlugin::SystemDialog::MessageParams;

class SystemDialogAndroidTest : public native_test::NativeTest {
 protected:
  void SetUp() override {
    NativeTest::SetUp();
    UseAndroidWithJava();
  }
};

TEST_F(SystemDialogAndroidTest, PopupsAreShownByThePlatformsStaticMethodsAndAnsweredFromJava) {
  auto dialog = NativePlugins::systemDialog();
  ASSERT_TRUE(dialog.As<NativePlugin::SystemDialogAndroid>());
  std::vector<std::string> ran;
  JavaDoubles::ReplyWith("Platform.ShowDialogPopup", "NativePlugins", "OnSystemCallback", "3");
  dialog->ShowRateUsPopUP("评分", "M", "R", "L", "D", nullptr);
  dialog->ShowMessage("T", "M", "OK", nullptr);
  dialog->ShowDialog("T", "M", "Y", "N",
                     std::make_shared<MessageParams>([&] { ran.push_back("yes"); }, [&] { ran.push_back("no"); }));
  EXPECT_EQ(JavaDoubles::TakeCalls(),
            (Calls{"Platform.ShowRatePopup(String 评分, String M, String R, String L, String D)",
                   "Platform.ShowMessagePopup(String T, String M, String OK)",
                   "Platform.ShowDialogPopup(String T, String M, String Y, String N)"}));
  JavaDoubles::AwaitThreads();
  Frames(1);
  EXPECT_EQ(ran, std::vector<std::string>{"yes"});
  EXPECT_EQ(Lines().size(), 3u);  // the base's debug line for each popup
}

TEST_F(SystemDialogAndroidTest, AFailedJavaCallIsLoggedAndLeavesTheCallbacksPending) {
  auto dialog = NativePlugins::systemDialog();
  JavaDoubles::Fail("Platform.ShowMessagePopup", "no window");
  bool ok = false;
  dialog->ShowMessage("T", "M", "OK", std::make_shared<MessageParams>([&] { ok = true; }));
  auto lines = Lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1].level, 'F');
  EXPECT_NE(lines[1].text.find("no window"), std::string::npos);
  ASSERT_TRUE(dialog->mMsgParam);
  dialog->OnSystemCallback("5");
  EXPECT_TRUE(ok);
}

}  // namespace

#include <gtest/gtest.h>

#include <functional>

#include "build_settings.h"
#include "java/java_doubles.h"
#include "native/device_android.h"
#include "native/media_library_android.h"
#include "native/native_plugins.h"
#include "native/system_dialog_android.h"
#include "native/vesta_player.h"
#include "native_fixture.h"
#include "platform/engine/application.h"
#include "platform/java/java_runtime.h"

namespace {

using namespace orlimet::Client;
using native_test::ShellLine;
using testing_support::JavaDoubles;
using Calls = std::vector<std::string>;

class DeviceAndroidTest : public native_test::NativeTest {
 protected:
  void SetUp() override {
    NativeTest::SetUp();
    UseAndroidWithJava();
  }
  // The device, with the calls of its construction taken.
  platform::engine::Handle<NativePlugin::Device> Device() {
    auto device = NativePlugins::device();
    EXPECT_EQ(JavaDoubles::TakeCalls(), Calls{"Platform.getInstance(Activity currentActivity)"});
    return device;
  }
};

TEST_F(DeviceAndroidTest, OnAndroidTheSubclassGetsThePlatformInstanceForTheActivity) {
  auto device = Device();
  ASSERT_TRUE(device.As<NativePlugin::DeviceAndroid>());
  EXPECT_TRUE(device.SameAs(NativePlugins::device()));
  EXPECT_TRUE(JavaDoubles::TakeCalls().empty());  // the instance is fetched once
  EXPECT_TRUE(Lines().empty());
}

TEST_F(DeviceAndroidTest, EachOperationReachesItsJavaMethodAndGivesItsResult) {
  auto device = Device();
  struct Case {
    const char* answerFor;  // the Java call told to answer
    std::string answer;
    std::function<std::string()> call;
    std::string javaCall;
    std::string result;
  };
  const std::vector<Case> cases = {
      {"Platform.GetURLConnection", "10.0.0.1:8888", [&] { return device->GetURLConnection(); },
       "Platform.GetURLConnection()", "10.0.0.1:8888"},
      {"Platform.GetChannel", "华为 😀", [&] { return device->GetChannel(); }, "Platform.GetChannel()", "华为 😀"},
      {"Platform.GetCameraAuth", "3", [&] { return std::to_string(device->GetCamAuth()); }, "Platform.GetCameraAuth()", "3"},
      {"Platform.GetMicAuth", "-1", [&] { return std::to_string(device->GetMicAuth()); }, "Platform.GetMicAuth()", "-1"},
      {"Platform.isWeixinAvilable", "true", [&] { return std::to_string(device->HasInstallWechat()); },
       "Platform.isWeixinAvilable()", "1"},
      {"Platform.HasInstallTerravin", "true", [&] { return std::to_string(device->HasInstallTerravin()); },
       "Platform.HasInstallTerravin()", "1"},
      {"Platform.OpenTerravin", "false", [&] { return std::to_string(device->OpenTerravin()); },
       "Platform.OpenTerravin()", "0"},
      {"Platform.TelPhone", "", [&] { device->TelPhone("13800000000"); return std::string(); }, "Platform.TelPhone()", ""},
      {"Platform.GetFriendApp", "friend", [&] { return device->GetFriendApp(); }, "Platform.GetFriendApp()", "friend"},
      {"Platform.ReceiveFromOrb", "33", [&] { return device->CallClientFun("GetSystemVersion", std::nullopt); },
       R"(Platform.ReceiveFromOrb(String {"funName":"GetSystemVersion"}))", "33"},
      {"Platform.ReceiveFromOrb", "ok",
       [&] { return device->CallClientFun("Share", NativePlugin::ClientFunArgs{{"标题", "你好😀"}, {"a", "1"}}); },
       R"(Platform.ReceiveFromOrb(String {"funName":"Share","params":{"标题":"你好😀","a":"1"}}))", "ok"},
  };
  for (const auto& c : cases) {
    JavaDoubles::Answer(c.answerFor, c.answer);
    EXPECT_EQ(c.call(), c.result) << c.javaCall;
    EXPECT_EQ(JavaDoubles::TakeCalls(), Calls{c.javaCall});
  }
  EXPECT_TRUE(Lines().empty());
}

TEST_F(DeviceAndroidTest, GetMuteReportsNonzeroAsOne) {
  auto device = Device();
  for (const auto& [java, reported] : std::vector<std::pair<std::string, std::string>>{{"2", "1"}, {"1", "1"}, {"0", "0"}, {"-3", "1"}}) {
    JavaDoubles::Answer("Platform.GetMute", java);
    std::vector<std::string> got;
    device->GetMute([&](const std::string& v) { got.push_back(v); });
    EXPECT_EQ(got, std::vector<std::string>{reported}) << java;
  }
  JavaDoubles::TakeCalls();
  device->GetMute(nullptr);  // Java is asked all the same
  EXPECT_EQ(JavaDoubles::TakeCalls(), Calls{"Platform.GetMute()"});
}

TEST_F(DeviceAndroidTest, OperationsWithoutAnOverrideKeepTheirFallback) {
  platform::engine::Application::Settings().systemMemorySize = 3712;
  auto device = Device();
  EXPECT_EQ(device->GetTotalMemory(), "3712MB");
  device->OpenAppStore("market://x");
  device->SystemMute("1");
  device->OpenSystemSetting();
  EXPECT_EQ(Lines(), (std::vector<ShellLine>{{'D', "ios only!"}, {'D', "iOS Only"}, {'D', "iOS Only"}}));
  EXPECT_TRUE(JavaDoubles::TakeCalls().empty());
}

TEST_F(DeviceAndroidTest, InstanceCallFailuresRaiseToTheCaller) {
  auto device = Device();
  JavaDoubles::Fail("Platform.GetChannel", "no channel");
  try {
    device->GetChannel();
    FAIL() << "no exception";
  } catch (const platform::java::JavaException& e) {
    EXPECT_EQ(e.javaClass(), "java.lang.IllegalStateException");
    EXPECT_EQ(e.javaMessage(), "no channel");
  }
  EXPECT_TRUE(Lines().empty());  // raised, not logged
}

TEST_F(DeviceAndroidTest, AFailedGetInstanceIsLoggedAndLaterCallsRaise) {
  JavaDoubles::Fail("Platform.getInstance", "no activity");
  auto device = NativePlugins::device();
  ASSERT_TRUE(device);
  auto lines = Lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], (ShellLine{'E', "Could not call class method getInstance of class com.quorvel.common.device.Platform"}));
  EXPECT_EQ(lines[1].level, 'F');
  EXPECT_NE(lines[1].text.find("no activity"), std::string::npos);
  EXPECT_THROW(device->GetURLConnection(), platform::java::JavaNullReference);
}

TEST_F(DeviceAndroidTest, ANullInstanceMakesLaterCallsRaise) {
  JavaDoubles::AnswerNull("Platform.getInstance");
  auto device = NativePlugins::device();
  EXPECT_TRUE(Lines().empty());
  EXPECT_THROW(device->GetMute([](const std::string&) {}), platform::java::JavaNullReference);
}

TEST_F(DeviceAndroidTest, TheStaticAgentLogsAMissingMethodWithTwoLinesAndAVoidCallWithOne) {
  auto& agent = NativePlugin::DeviceAndroid::AndroidGlobalPlatform::Singleton();
  EXPECT_TRUE(agent.CallStatic<platform::java::JavaObject>("getNothing").IsNull());
  auto lines = Lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], (ShellLine{'E', "Could not call class method getNothing of class com.quorvel.common.device.Platform"}));
  EXPECT_EQ(lines[1].level, 'F');

  log->Clear();
  JavaDoubles::Fail("Platform.ShowMessagePopup", "window gone");
  agent.CallStatic("ShowMessagePopup", "标题", "消息", "好");
  lines = Lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].level, 'F');
  EXPECT_EQ(JavaDoubles::TakeCalls(), Calls{"Platform.ShowMessagePopup(String 标题, String 消息, String 好)"});
}

TEST_F(DeviceAndroidTest, CurrentActivityAndCurrentContextAreTheSameActivity) {
  auto activity = Android::VestaPlayer::CurrentActivity();
  auto context = Android::VestaPlayer::CurrentContext();
  ASSERT_TRUE(activity);
  EXPECT_TRUE(platform::java::JavaRuntime::Current().IsSameObject(activity, context));
  EXPECT_EQ(activity.Call<std::string>("toString"), "Activity currentActivity");
}

// The desktop player started with a class path: not Android, but a Java runtime answers, so
// every bridge takes its Android form and reaches the Java classes.
class AndroidBridgesTest : public native_test::NativeTest {};

TEST_F(AndroidBridgesTest, AJavaRuntimeOffAndroidGetsTheAndroidForms) {
  EXPECT_FALSE(RunsAndroidBridges());
  testing_support::DoublesRuntime();
  ASSERT_NE(platform::engine::Application::platform(), platform::engine::RuntimePlatform::Android);
  EXPECT_TRUE(RunsAndroidBridges());
  EXPECT_TRUE(NativePlugins::device().As<NativePlugin::DeviceAndroid>());
  EXPECT_TRUE(NativePlugins::mediaLibrary().As<NativePlugin::MediaLibraryAndroid>());
  EXPECT_TRUE(NativePlugins::systemDialog().As<NativePlugin::SystemDialogAndroid>());
  EXPECT_EQ(JavaDoubles::TakeCalls().front(), "Platform.getInstance(Activity currentActivity)");
}

}  // namespace

#include <gtest/gtest.h>

#include "native/getui_push_main.h"
#include "native_fixture.h"
#include "platform/engine/prefs.h"
#include "platform/push/local_notifications.h"
#include "platform/push/push_sdk.h"

namespace {

using orlimet::GetuiPushMain;
using platform::engine::GameObject;
using platform::engine::LogType;
using platform::push::DesktopNotifications;
using platform::push::DesktopPushSdk;

class GetuiPushMainTest : public native_test::NativeTest {
 protected:
  void SetUp() override {
    NativeTest::SetUp();
    platform::push::PushSdk::SetCurrent(sdk);
    platform::push::LocalNotifications::SetCurrent(shade);
    sdk->SetPushTurnedOn(true);
    receiver = GameObject::Create("GetuiPush")->AddComponent<GetuiPushMain>();
    Frames(1);  // Start registers the object with the SDK
  }
  void TearDown() override {
    platform::push::PushSdk::SetCurrent(nullptr);
    platform::push::LocalNotifications::SetCurrent(nullptr);
    NativeTest::TearDown();
  }
  // The engine's debug lines, which the receiver writes without the shell's tags.
  std::vector<std::string> DebugLines() const {
    std::vector<std::string> out;
    for (const auto& l : log->lines())
      if (l.type == LogType::Log) out.push_back(l.condition);
    return out;
  }
  static std::string Message(const std::string& payload) {
    return platform::json::Dump(platform::json::Value{{"type", "payload"}, {"taskId", "t1"}, {"msgId", "m1"}, {"payload", payload}});
  }

  std::shared_ptr<DesktopPushSdk> sdk = std::make_shared<DesktopPushSdk>();
  std::shared_ptr<DesktopNotifications> shade = std::make_shared<DesktopNotifications>();
  platform::engine::Handle<GetuiPushMain> receiver;
};

TEST_F(GetuiPushMainTest, StartRegistersItsOwnObjectAndTheObjectSurvivesSceneLoads) {
  EXPECT_EQ(sdk->receiver(), "GetuiPush");
  EXPECT_TRUE(receiver->gameObject()->keptAcrossLoads());
  EXPECT_EQ(DebugLines(), (std::vector<std::string>{std::string("getui sdk version is : ") + DesktopPushSdk::kVersion,
                                                    "isPushTurnOn is : True"}));
}

TEST_F(GetuiPushMainTest, EachClientIdIsStoredAndTagsTheDeviceAndStaysOutOfTheLog) {
  log->Clear();
  for (const std::string id : {"a1b2c3d4e5f6a7b8c9d0e1f2a3b4c5d6", "ffee0011"}) sdk->SendEvent("onReceiveClientId", id);
  Frames(1);
  EXPECT_EQ(platform::engine::PlayerPrefs::GetString("GETUICID"), "ffee0011");
  EXPECT_EQ(sdk->tags(), (std::vector<std::string>{"ge,tui", "ge,tui"}));
  EXPECT_EQ(DebugLines(), (std::vector<std::string>{"GeTuiSdkDidRegisterClient clientId : a1b2****************************",
                                                    "GeTuiSdkDidRegisterClient clientId : ffee****"}));
  EXPECT_TRUE(log->Containing("c3d4").empty());
}

TEST_F(GetuiPushMainTest, APushedMessageBecomesANotificationFiveSecondsLater) {
  sdk->SendEvent("onReceiveMessage", Message(R"({"msgType":1,"title":"Hi","content":"Go"})"));
  sdk->SendEvent("onReceiveMessage", Message(R"({"title":"<b>Second</b>"})"));
  Frames(1);
  auto posts = shade->Posts();
  ASSERT_EQ(posts.size(), 2u);
  const auto& n = posts[0];
  EXPECT_EQ(n.id, 1);
  EXPECT_EQ(n.delayMs, 5000);
  EXPECT_EQ(n.title, "Hi");
  EXPECT_EQ(n.text, "Go");
  EXPECT_EQ(n.backgroundColor, (platform::engine::Color32{255, 68, 68, 255}));
  EXPECT_TRUE(n.sound && n.vibrate && n.lights);
  EXPECT_EQ(n.bigIcon, "app_icon");
  EXPECT_EQ(n.soundName, std::nullopt);
  EXPECT_EQ(n.channel, "default");
  EXPECT_TRUE(n.actions.empty());
  // The same id: the second replaces the first; a missing content is no text.
  ASSERT_EQ(shade->Shown().size(), 1u);
  EXPECT_EQ(shade->Shown()[0].title, "<b>Second</b>");
  EXPECT_EQ(shade->Shown()[0].text, std::nullopt);
}

TEST_F(GetuiPushMainTest, AMessageThatDoesNotMapPostsNothing) {
  const std::string bad[] = {
      "not json",
      "null",
      R"(["payload"])",
      R"({"taskId":7,"payload":"{}"})",
      R"({"type":"payload"})",  // no payload
      Message("not json"),
      Message("null"),
      Message(R"({"title":5})"),
      Message(R"({"msgType":"1","title":"Hi"})"),
  };
  for (const auto& text : bad) EXPECT_THROW(receiver->onReceiveMessage(text), orlimet::PushMessageError) << text;
  // Delivered as a message, the failure goes to the engine's exception log.
  sdk->SendEvent("onReceiveMessage", "not json");
  sdk->SendEvent("onNotificationMessageClicked", "n1");
  Frames(1);
  EXPECT_EQ(log->Containing("PushMessageError").size(), 1u);
  EXPECT_EQ(log->Containing("qrt,onNotificationMessageClicked : n1").size(), 1u);
  EXPECT_TRUE(shade->Posts().empty());
}

}  // namespace

#include <gtest/gtest.h>

#include "platform/push/local_notifications.h"
#include "platform/push/push_sdk.h"
#include "support/engine_fixture.h"

namespace {

using platform::engine::Component;
using platform::engine::GameObject;
using platform::push::DesktopNotifications;
using platform::push::DesktopPushSdk;
using platform::push::LocalNotification;

struct Receiver : Component {
  std::vector<std::string> got;
  bool AcceptsMessage(std::string_view method) const override { return method == "onReceiveClientId"; }
  void OnMessage(std::string_view method, const std::string& argument) override {
    got.push_back(std::string(method) + " " + argument);
  }
};

using PushSdkTest = testing_support::EngineTest;

TEST_F(PushSdkTest, EventsReachTheObjectNamedAtInitialisationInALaterFrame) {
  auto receiver = GameObject::Create("PushReceiver")->AddComponent<Receiver>();
  DesktopPushSdk sdk;
  sdk.SendEvent("onReceiveClientId", "early");
  EXPECT_FALSE(sdk.SetTag("a,b"));  // no registration yet
  sdk.Initialize("PushReceiver");
  EXPECT_EQ(sdk.receiver(), "PushReceiver");
  sdk.SendEvent("onReceiveClientId", "cid-1");
  EXPECT_TRUE(receiver->got.empty());
  Frames(1);
  EXPECT_EQ(receiver->got, std::vector<std::string>{"onReceiveClientId cid-1"});
  EXPECT_TRUE(sdk.SetTag("ge,tui"));
  EXPECT_EQ(sdk.tags(), std::vector<std::string>{"ge,tui"});
}

TEST(DesktopNotificationsTest, ANotificationWithTheIdOfAShownOneReplacesIt) {
  DesktopNotifications shade;
  LocalNotification a, b, c;
  a.id = 1;
  a.title = "first";
  b.id = 2;
  b.title = "other";
  c.id = 1;
  c.title = "second";
  for (const auto* n : {&a, &b, &c}) shade.Post(*n);
  EXPECT_EQ(shade.Posts().size(), 3u);
  ASSERT_EQ(shade.Shown().size(), 2u);
  EXPECT_EQ(shade.Shown()[0].title, "second");
  EXPECT_EQ(shade.Shown()[1].title, "other");
}

}  // namespace

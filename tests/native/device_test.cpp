#include <gtest/gtest.h>

#include <functional>

#include "native/chivox_engine.h"
#include "native/device.h"
#include "native/native_plugins.h"
#include "native_fixture.h"
#include "platform/engine/application.h"
#include "platform/java/java_value.h"

namespace {

using namespace orlimet::Client;
using native_test::ShellLine;
using NativePlugin::ClientFunArgs;

using DeviceTest = native_test::NativeTest;

TEST_F(DeviceTest, PortableFallbacksAnswerWithTheirLineAndDefault) {
  platform::engine::Application::Settings().deviceName = "desk 桌";
  platform::engine::Application::Settings().deviceUniqueIdentifier = "id-1";
  platform::engine::Application::Settings().systemMemorySize = 3712;
  auto device = NativePlugins::device();
  struct Case {
    const char* op;
    std::function<std::string()> call;
    std::string result;
    const char* line;  // null: no line
  };
  const std::vector<Case> cases = {
      {"GetURLConnection", [&] { return device->GetURLConnection(); }, "", "mobile only"},
      {"GetChannel", [&] { return device->GetChannel(); }, "Android", nullptr},
      {"GetDeviceName", [&] { return device->GetDeviceName(); }, "desk 桌", nullptr},
      {"GetIdentifier", [&] { return device->GetIdentifier(); }, "id-1", nullptr},
      {"GetTotalMemory", [&] { return device->GetTotalMemory(); }, "3712MB", nullptr},
      {"OpenAppStore", [&] { device->OpenAppStore("u"); return std::string(); }, "", "ios only!"},
      {"GetCamAuth", [&] { return std::to_string(device->GetCamAuth()); }, "0", nullptr},
      {"GetMicAuth", [&] { return std::to_string(device->GetMicAuth()); }, "0", nullptr},
      {"HasInstallWechat", [&] { return std::to_string(device->HasInstallWechat()); }, "0", "mobole only"},
      {"HasInstallTerravin", [&] { return std::to_string(device->HasInstallTerravin()); }, "0", "mobole only"},
      {"OpenTerravin", [&] { return std::to_string(device->OpenTerravin()); }, "0", "mobole Only"},
      {"TelPhone", [&] { device->TelPhone("110"); return std::string(); }, "", "mobole onley"},
      {"SystemMute", [&] { device->SystemMute("1"); return std::string(); }, "", "iOS Only"},
      {"OpenSystemSetting", [&] { device->OpenSystemSetting(); return std::string(); }, "", "iOS Only"},
      {"GetFriendApp", [&] { return device->GetFriendApp(); }, "", "mobile only"},
  };
  for (const auto& c : cases) {
    log->Clear();
    EXPECT_EQ(c.call(), c.result) << c.op;
    std::vector<ShellLine> expected;
    if (c.line) expected.push_back({'D', c.line});
    EXPECT_EQ(Lines(), expected) << c.op;
  }
}

TEST_F(DeviceTest, GetMuteFallbackNeverCallsBack) {
  bool called = false;
  NativePlugins::device()->GetMute([&](const std::string&) { called = true; });
  Frames(2);
  EXPECT_FALSE(called);
  EXPECT_EQ(Lines(), (std::vector<ShellLine>{{'D', "Mobile Only"}}));
}

TEST_F(DeviceTest, CallClientFunBuildsTheHostMessage) {
  struct Case {
    std::optional<ClientFunArgs> args;
    std::string text;
  };
  const std::vector<Case> cases = {
      {std::nullopt, R"({"funName":"GetSystemVersion"})"},
      {ClientFunArgs{{"a", "1"}}, R"({"funName":"GetSystemVersion","params":{"a":"1"}})"},
      {ClientFunArgs{}, R"({"funName":"GetSystemVersion","params":{}})"},
      {ClientFunArgs{{"z", "1"}, {"a", "2"}, {"m", "3"}}, R"({"funName":"GetSystemVersion","params":{"z":"1","a":"2","m":"3"}})"},
      {ClientFunArgs{{"名", "值😀"}, {"q", "\"x\""}}, R"({"funName":"GetSystemVersion","params":{"名":"值😀","q":"\"x\""}})"},
  };
  for (const auto& c : cases) EXPECT_EQ(NativePlugins::device()->CallClientFun("GetSystemVersion", c.args), c.text);
}

// Without Java the speech bridge cannot be made: its messages reach the device component and
// fail inside the engine's guard, and the facade raises to its caller.
TEST_F(DeviceTest, WithoutJavaTheSpeechFacadeRaises) {
  NativePlugins::device();
  player->SendMessage("NativePlugins", "OnChivoxInitComplete", "1");
  Frames(1);
  EXPECT_EQ(Lines().at(0), (ShellLine{'E', "Could not get class com.chivox.AIEngineHelper"}));
  const auto guarded = log->Containing("JavaCallError");
  ASSERT_FALSE(guarded.empty());
  EXPECT_EQ(guarded.back().type, platform::engine::LogType::Exception);  // caught by the engine's guard
  EXPECT_THROW(NativePlugin::ChivoxEngine::Singleton().GetSerialnumber(), platform::java::JavaError);
  EXPECT_THROW(NativePlugin::ChivoxEngine::Singleton().GetSerialnumber(), platform::java::JavaError);  // tried again
}

}  // namespace

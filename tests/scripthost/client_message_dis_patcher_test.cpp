/*
 * Checks how application state changes turn into JSON messages and how the dispatcher's listener
 * list behaves when a listener throws, removes another one or loses its owner. Events enter
 * through the fixture's player or straight through ClientCallBack, and C++ and script listeners
 * sit on the same list. Each test starts with a dispatcher on a new object.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/application.h"
#include "script_host_fixture.h"
#include "scripthost/client_fun_message.h"
#include "scripthost/client_message_dis_patcher.h"

namespace {

using namespace orlimet;
using scripthost_test::ScriptHostTest;

class DisPatcherTest : public ScriptHostTest {
 protected:
  void SetUp() override {
    ScriptHostTest::SetUp();
    object = platform::engine::GameObject::Create("Dispatcher");
    dispatcher = object->AddComponent<ClientMessageDisPatcher>();
  }
  platform::engine::Handle<platform::engine::GameObject> object;
  platform::engine::Handle<ClientMessageDisPatcher> dispatcher;
};

TEST_F(DisPatcherTest, AppStateEventsBecomeMessages) {
  EXPECT_EQ(ClientMessageDisPatcher::Singleton.Get(), dispatcher.Get());
  // Checked before any event is posted, so the frame rate must be in place once the component
  // exists.
  EXPECT_EQ(platform::engine::Application::targetFrameRate(), 60);
  std::vector<std::string> got;
  dispatcher->ClientCallBackAction().Add([&](const std::string& s) { got.push_back(s); });
  player->PostApplicationPause(true);
  player->PostApplicationPause(false);
  player->PostApplicationFocus(false);
  player->PostApplicationFocus(true);
  player->RequestQuit();
  Frames(1);
  // Pause is written as True or False, while focus becomes isVisible with 1 or 0. Quit has no
  // params key at all.
  EXPECT_EQ(got, (std::vector<std::string>{
                     R"({"funName":"OnApplicationPause","params":{"bPause":"True"}})",
                     R"({"funName":"OnApplicationPause","params":{"bPause":"False"}})",
                     R"({"funName":"OnVisibleChange","params":{"isVisible":"0"}})",
                     R"({"funName":"OnVisibleChange","params":{"isVisible":"1"}})",
                     R"({"funName":"OnApplicationQuit"})",
                 }));
  // An empty parameter set still writes an empty params object, unlike the quit message above,
  // which leaves the key out.
  EXPECT_EQ(ClientFunMessage::ToJson("X", ClientFunMessage::Params{}), R"({"funName":"X","params":{}})");
}

TEST_F(DisPatcherTest, FailingListenerEndsThisMessageOnly) {
  std::vector<std::string> got;
  auto& list = dispatcher->ClientCallBackAction();
  list.Add([&](const std::string& s) { got.push_back("A" + s); });
  list.Add([&](const std::string& s) {
    if (s == "1") throw std::runtime_error("listener B failed");
    got.push_back("B" + s);
  });
  list.Add([&](const std::string& s) { got.push_back("C" + s); });
  dispatcher->ClientCallBack("1");
  dispatcher->ClientCallBack("2");
  // For message 1, A runs, B throws and C is skipped. Message 2 starts again from the top and
  // reaches all three.
  EXPECT_EQ(got, (std::vector<std::string>{"A1", "A2", "B2", "C2"}));
  auto failures = log->Containing("listener B failed");
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(failures[0].type, platform::engine::LogType::Exception);
}

// The first listener is a named local so that the second can remove it while a message is being
// delivered. Message one reaches both, and message two only the second.
TEST_F(DisPatcherTest, ScriptListenersAddedAndRemovedThroughTheList) {
  InitScript(R"(
    got = {}
    local function listener(s) got[#got + 1] = s end
    local list = ClientMessageDisPatcher.Singleton.ClientCallBackAction
    list:Add(listener)
    list:Add(function(s) got[#got + 1] = "second:" .. s list:Remove(listener) end)
  )");
  dispatcher->ClientCallBack("one");
  dispatcher->ClientCallBack("two");
  EXPECT_EQ(MethodManager::Singleton()->AppDomain()->Execute("return table.concat(got, '|')").AsString(),
            "one|second:one|second:two");
}

TEST_F(DisPatcherTest, DestroyedDispatcherClearsItsListAndSingleton) {
  dispatcher->ClientCallBackAction().Add([](const std::string&) {});
  // The lock keeps the component's memory alive past its destruction, so its list can still be
  // read below.
  auto keep = dispatcher.Lock();
  platform::engine::Object::DestroyImmediate(object);
  EXPECT_FALSE(ClientMessageDisPatcher::Singleton);
  EXPECT_EQ(keep->ClientCallBackAction().Count(), 0u);
}

}  // namespace

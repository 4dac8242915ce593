// What the script host does when a script misuses routines, keeps host objects past their
// owners, or is cleared while it still has things registered.

#include <gtest/gtest.h>

#include <string>

#include "foundation/manager_center.h"
#include "foundation/timer_manager.h"
#include "platform/engine/log.h"
#include "platform/script/binder.h"
#include "script_host_fixture.h"
#include "scripthost/base_behaviour.h"
#include "scripthost/client_app.h"
#include "scripthost/client_message_dis_patcher.h"

namespace {

using namespace orlimet;
using platform::engine::GameObject;
using platform::engine::LogType;
using scripthost_test::ScriptHostTest;

class LifetimeTest : public ScriptHostTest {
 protected:
  std::size_t Exceptions() const {
    std::size_t n = 0;
    for (const auto& l : log->lines())
      if (l.type == LogType::Exception) ++n;
    return n;
  }
};

TEST_F(LifetimeTest, DoCoroutineRefusesEveryThreadThatIsNotFreshOrSuspended) {
  auto mm = InitScript(R"(
    local mm = MethodManager.Singleton
    results = {}
    local function try(name, co)
      local ok, err = pcall(mm.DoCoroutine, mm, co)
      results[name] = ok and "started" or err
    end
    coroutine.resume(coroutine.create(function() try("itself", (coroutine.running())) end))
    local outer
    outer = coroutine.create(function()
      coroutine.resume(coroutine.create(function() try("its resumer", outer) end))
    end)
    coroutine.resume(outer)
    try("main", (coroutine.running()))
    local dead = coroutine.create(function() end)
    coroutine.resume(dead)
    try("finished", dead)
    local failed = coroutine.create(function() error("x") end)
    coroutine.resume(failed)
    try("failed", failed)
    try("fresh", coroutine.create(function() coroutine.yield() freshRan = true end))
    local suspended = coroutine.create(function() coroutine.yield() suspendedRan = true end)
    coroutine.resume(suspended)
    try("suspended", suspended)
  )");
  struct Case {
    const char* name;
    const char* expected;
  } cases[] = {
      {"itself", "it is running"},           {"its resumer", "it has resumed another one"},
      {"main", "the main thread"},           {"finished", "has finished"},
      {"failed", "died with an error"},      {"fresh", "started"},
      {"suspended", "started"},
  };
  for (const auto& c : cases) {
    std::string got = Global(std::string("results.") + c.name).AsString();
    EXPECT_NE(got.find(c.expected), std::string::npos) << c.name << ": " << got;
    if (std::string(c.expected) != "started") {
      EXPECT_NE(got.find("fresh or suspended"), std::string::npos) << c.name << ": " << got;
    }
  }
  Frames(2);
  EXPECT_TRUE(Global("freshRan").AsBool());
  EXPECT_TRUE(Global("suspendedRan").AsBool());
  EXPECT_EQ(mm->AppDomain()->Execute("return 1 + 1").AsInteger(), 2);  // the interpreter is sound
}

TEST_F(LifetimeTest, RoutinesStartedFromRoutinesStopAtTheInterpretersCStackLimit) {
  // Each routine's first step starts the next one, nested on the native stack.
  auto mm = InitScript(R"(
    depth = 0
    local function nest() depth = depth + 1 MethodManager.Singleton:DoCoroutine(nest) end
    MethodManager.Singleton:DoCoroutine(nest)
  )");
  long long depth = Global("depth").AsInteger();
  EXPECT_GT(depth, 20);
  EXPECT_LE(depth, 250);
  EXPECT_EQ(log->Containing("C stack overflow").size(), 1u);
}

TEST_F(LifetimeTest, AListenerListKeptPastItsDispatcherIsGoneWithIt) {
  auto go = GameObject::Create("Dispatcher");
  go->AddComponent<ClientMessageDisPatcher>();
  auto mm = InitScript(R"(
    kept = ClientMessageDisPatcher.Singleton.ClientCallBackAction
    kept:Add(function(m) end)
  )");
  EXPECT_EQ(mm->AppDomain()->Execute("return kept.Count").AsInteger(), 1);
  platform::engine::Object::DestroyImmediate(go);
  auto v = mm->AppDomain()->Execute(R"(
    local ok, err = pcall(function() kept:Add(function(m) end) end)
    local ok2, err2 = pcall(function() return kept.Count end)
    return tostring(ok) .. "|" .. err .. "|" .. tostring(ok2) .. "|" .. err2)");
  EXPECT_EQ(v.AsString().rfind("false|", 0), 0u) << v.AsString();
  EXPECT_NE(v.AsString().find("ClientCallBackList.Add: "), std::string::npos) << v.AsString();
  EXPECT_NE(v.AsString().find("has been destroyed or released|false|"), std::string::npos) << v.AsString();
}

const char kHostsScript[] = R"(
  local App = class("SharedLibary.ClientApp", HotFixAbsClass)
  function App:Instantiate(obj) end
  function App:Update() LogUtils.LogError("entry update") end
  function App:OnDestory() LogUtils.LogError("entry gone") end
  local Comp = class("T.Comp", HotFixAbsClass)
  function Comp:Instantiate(obj) end
  function Comp:Update() LogUtils.LogError("comp update") end
  function Comp:OnDestory() LogUtils.LogError("comp gone") end
)";

class HostShutDownTest : public LifetimeTest, public ::testing::WithParamInterface<bool> {};

TEST_P(HostShutDownTest, TheHostsGetTheirOnDestoryBeforeTheDomainGoesThenNothingMore) {
  auto mm = InitScript(kHostsScript);
  auto entry = SingletonTessel<ClientApp>::Singleton();
  auto panel = GameObject::Create("Panel");
  auto comp = panel->AddComponent<BaseBehaviour>();
  comp->gameObjectList = std::make_shared<HotFixedObject>();
  comp->gameObjectList->hotFixedClassName = "T.Comp";
  comp->Init();
  Frames(2);
  ASSERT_EQ(log->Containing("entry update").size(), 2u);
  log->Clear();
  if (GetParam()) mm->OnExitMethod();
  else mm->Clear();
  auto count = [&](const char* what) { return log->Containing(what).size(); };
  EXPECT_EQ(count("comp gone"), 1u);
  EXPECT_EQ(count("entry gone"), 1u);
  Frames(2);
  platform::engine::Object::DestroyImmediate(panel);
  if (entry) platform::engine::Object::DestroyImmediate(entry->gameObject());
  EXPECT_EQ(count("comp gone"), 1u);
  EXPECT_EQ(count("entry gone"), 1u);
  EXPECT_TRUE(log->Containing("update").empty());
  EXPECT_EQ(Exceptions(), 0u);
}

INSTANTIATE_TEST_SUITE_P(ClearAndExit, HostShutDownTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "OnExitMethod" : "Clear"; });

// The script clears its own domain from inside a call the host forwards to it: that call
// finishes (the script goes on after the clear), and the host and the domain are let go
// afterwards, with nothing freed under the call (the asan run shows a write after free).
TEST_F(LifetimeTest, ADomainClearedFromInsideAForwardedCallIsReleasedAfterIt) {
  struct Case {
    const char* name;
    const char* cls;  // the class whose method clears
    const char* method;
    const char* clear;
  } cases[] = {
      {"component Update, Clear", "T.Comp", "Update", "Clear"},
      {"component Update, OnExitMethod", "T.Comp", "Update", "OnExitMethod"},
      {"component FixedUpdate", "T.Comp", "FixedUpdate", "Clear"},
      {"component OnDestory", "T.Comp", "OnDestory", "Clear"},
      {"entry Update", "SharedLibary.ClientApp", "Update", "OnExitMethod"},
      {"entry LateUpdate", "SharedLibary.ClientApp", "LateUpdate", "Clear"},
      {"entry OnDestory", "SharedLibary.ClientApp", "OnDestory", "Clear"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string script = R"(
      local App = class("SharedLibary.ClientApp", HotFixAbsClass)
      local Comp = class("T.Comp", HotFixAbsClass)
      local cls = ({["T.Comp"] = Comp, ["SharedLibary.ClientApp"] = App})[")" +
                         std::string(c.cls) + R"("]
      cls[")" + c.method + R"("] = function(self)
        if cleared then return end
        cleared = true
        MethodManager.Singleton:)" + c.clear + R"(()
        LogUtils.LogError("the call goes on after the clear")
        self.after = {}
      end
    )";
    auto mm = InitScript(script);
    auto panel = GameObject::Create("Panel");
    auto comp = panel->AddComponent<BaseBehaviour>();
    comp->gameObjectList = std::make_shared<HotFixedObject>();
    comp->gameObjectList->hotFixedClassName = "T.Comp";
    comp->Init();
    auto entry = SingletonTessel<ClientApp>::Singleton();
    ASSERT_TRUE(entry);
    Frames(2);
    if (std::string(c.method) == "OnDestory") {
      if (std::string(c.cls) == "T.Comp") platform::engine::Object::DestroyImmediate(panel);
      else platform::engine::Object::DestroyImmediate(entry->gameObject());
    }
    Frames(2);
    EXPECT_EQ(log->Containing("the call goes on after the clear").size(), 1u);
    EXPECT_FALSE(mm->AppDomain());
    EXPECT_EQ(Exceptions(), 0u);
    if (panel) platform::engine::Object::DestroyImmediate(panel);
    if (entry) platform::engine::Object::DestroyImmediate(entry->gameObject());
    log->Clear();
    ManagerCenter::Singleton().Remove<MethodManager>();
  }
}

TEST_F(LifetimeTest, WhatAClearedScriptLeftRegisteredIsDroppedQuietly) {
  auto go = GameObject::Create("Dispatcher");
  auto dispatcher = go->AddComponent<ClientMessageDisPatcher>();
  auto mm = InitScript(R"(
    TimerManager.RegisterPermanent(1, function() end)
    TimerManager.Register(2, function(line) end, false)
    ClientMessageDisPatcher.Singleton.ClientCallBackAction:Add(function(m) end)
    MethodManager.Singleton:DoCoroutine(function() while true do coroutine.yield(WaitForSeconds(0.5)) end end)
  )");
  int shellMessages = 0;
  dispatcher->ClientCallBackAction().Add([&](const std::string&) { ++shellMessages; });
  TimerManager::RegisterPermanent(1, [] {});
  // A completion kept by a request or a bridge, which the engine's guard calls.
  auto fn = mm->AppDomain()->Execute("return function() end");
  auto completion = platform::script::ToCallback<std::function<void()>>(platform::script::ScriptFunction(fn.ref(), nullptr));
  Frames(2);
  ASSERT_EQ(TimerManager::Singleton()->timeLines().size(), 3u);
  mm->Clear();
  EXPECT_FALSE(platform::engine::Guarded(completion));
  Frames(12);  // three seconds: every timer fires
  dispatcher->ClientCallBack("after");
  EXPECT_EQ(Exceptions(), 0u);
  EXPECT_EQ(TimerManager::Singleton()->timeLines().size(), 1u);  // the shell's own line stays
  EXPECT_EQ(dispatcher->ClientCallBackAction().Count(), 1u);
  EXPECT_EQ(shellMessages, 1);  // the dropped listener did not end the dispatch
}

}  // namespace

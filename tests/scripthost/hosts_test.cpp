/*
 * Exercises the components that host script classes: ClientApp for the single entry object and
 * BaseBehaviour for one script object per component. The tests load script classes that count
 * their constructions and callbacks in globals, then create, tick and destroy the hosts and read
 * those counters. The entry host also drives the timers, which must keep running when there is no
 * script domain or when the script's update fails.
 */
#include <gtest/gtest.h>

#include <string>

#include "foundation/timer_manager.h"
#include "script_host_fixture.h"
#include "scripthost/base_behaviour.h"
#include "scripthost/client_app.h"
#include "scripthost/client_message_dis_patcher.h"

namespace {

using namespace orlimet;
using platform::engine::GameObject;
using scripthost_test::ScriptHostTest;

class HostTest : public ScriptHostTest {};

// App's Awake asks for a coroutine while its own host is still being made, which is the nested
// case the first test checks. Comp's Instantiate records the order of the entries it receives.
const char kScript[] = R"(
made = 0
local App = class("SharedLibary.ClientApp", HotFixAbsClass)
function App:ctor() made = made + 1 end
function App:Instantiate(obj) entryRecord = obj end
function App:Awake() routine = MethodManager.Singleton:DoCoroutine(function() awakeRoutine = true end) end

local Comp = class("T.Comp", HotFixAbsClass)
function Comp:ctor() compMade = (compMade or 0) + 1 end
function Comp:Instantiate(obj)
  local names = {}
  for i, d in ipairs(obj.datas) do names[#names + 1] = tostring(d.objname) end
  compNames = table.concat(names, ",")
end
function Comp:FixedUpdate() fixed = (fixed or 0) + 1 end
)";

// Makes a list entry whose objname matches the name of a newly created object.
std::shared_ptr<HotFixedObject::HotFixedData> Data(const std::string& name) {
  auto d = std::make_shared<HotFixedObject::HotFixedData>();
  d->objname = name;
  d->o = GameObject::Create(name);
  return d;
}

TEST_F(HostTest, EntryHostRoutineFromAwakeAndRecreationAfterDestroy) {
  InitScript(kScript);
  auto host = SingletonTessel<ClientApp>::Singleton();
  ASSERT_TRUE(host && host->hotFixClass());
  EXPECT_TRUE(Global("awakeRoutine").AsBool());  // the nested call found the half-built host
  EXPECT_EQ(Global("made").AsInteger(), 1);
  // Destroy takes effect only as a frame passes, hence the single frame before the host is asked
  // for again.
  platform::engine::Object::Destroy(host->gameObject());
  Frames(1);
  // A routine asked for while no host exists makes a fresh host and entry object.
  MethodManager::Singleton()->AppDomain()->Execute("MethodManager.Singleton:DoCoroutine(function() again = true end)");
  EXPECT_EQ(Global("made").AsInteger(), 2);
  EXPECT_TRUE(Global("again").AsBool());
  EXPECT_TRUE(SingletonTessel<ClientApp>::Singleton());
}

TEST_F(HostTest, ExitClearsTheDomainAndDestroysTheHosts) {
  auto mm = InitScript(kScript);
  auto dispatcher = GameObject::Create("Dispatcher")->AddComponent<ClientMessageDisPatcher>();
  mm->OnExitMethod();
  EXPECT_FALSE(mm->AppDomain());
  // No host existed: the exit made one, which found no domain, and destroyed it.
  EXPECT_EQ(log->Containing("Client App Init Error! method is null!").size(), 1u);
  // The hosts are only marked for destruction by the exit; the frame carries it out.
  Frames(1);
  EXPECT_FALSE(dispatcher);
  EXPECT_FALSE(GameObject::Find("ClientApp"));
}

TEST_F(HostTest, WithoutADomainTheEntryHostLogsAndStillTicksTheTimers) {
  int ticks = 0;
  TimerManager::RegisterPermanent(0, [&] { ++ticks; });
  auto host = SingletonTessel<ClientApp>::Singleton();
  ASSERT_TRUE(host);
  EXPECT_FALSE(host->hotFixClass());
  EXPECT_EQ(log->Containing("Client App Init Error! method is null!").size(), 1u);
  Frames(3);
  EXPECT_EQ(ticks, 1);  // an interval of 0 calls back once, on the first tick
  // The permanent timer stays registered after its one callback.
  EXPECT_EQ(TimerManager::Singleton()->timeLines().size(), 1u);
}

TEST_F(HostTest, AFailingEntryUpdateIsCalledAgainAndTheTimersStillTick) {
  InitScript(R"(
    local App = class("SharedLibary.ClientApp", HotFixAbsClass)
    function App:Instantiate(obj) end
    function App:Update() updates = (updates or 0) + 1 error("update fails") end
  )");
  int ended = 0;
  // Four frames make up the one second this timer waits, so it ends on the last of them.
  TimerManager::Register(1, [&](TimeLine&) { ++ended; }, false);
  ASSERT_TRUE(SingletonTessel<ClientApp>::Singleton());
  Frames(4);  // one second
  // The error is caught and logged on each frame without disabling the update, giving four calls
  // and four log lines.
  EXPECT_EQ(Global("updates").AsInteger(), 4);
  EXPECT_EQ(log->Containing("update fails").size(), 4u);
  EXPECT_EQ(ended, 1);
}

TEST_F(HostTest, ExecuteHotFixFunctionKeepsItsFirstObject) {
  InitScript(std::string(kScript) + R"(
    local Calc = class("T.Calc")
    function Calc:ctor() self.total = 0 end
    function Calc:Add(a, b) self.total = self.total + a + b return self.total end
    function Calc:Total() return self.total end
  )");
  auto host = SingletonTessel<ClientApp>::Singleton();
  using platform::script::ScriptValue;
  std::vector<ScriptValue> args{ScriptValue::FromInteger(2), ScriptValue::FromInteger(3)};
  // The total starts at 0, so adding 2 and 3 returns 5. The object is kept, and the next call
  // reads the same total.
  EXPECT_EQ(host->ExecuteHotFixFunction("T.Calc", "Add", args).AsInteger(), 5);
  // Another class name: the first object and class stay.
  EXPECT_EQ(host->ExecuteHotFixFunction("T.Comp", "Total", std::nullopt).AsInteger(), 5);
  // A method the class does not have gives nil instead of an error.
  EXPECT_TRUE(host->ExecuteHotFixFunction("T.Calc", "Missing", std::nullopt).IsNil());
}

TEST_F(HostTest, ExecuteHotFixFunctionPassesAnyArgumentList) {
  InitScript(std::string(kScript) + R"(
    local Many = class("T.Many")
    function Many:Seven(a, b, c, d, e, f, g) return table.concat({a, b, c, d, e, f, g}, ",") end
    function Many:Count(...) return select("#", ...) .. ":" .. tostring((select(select("#", ...), ...))) end
  )");
  auto host = SingletonTessel<ClientApp>::Singleton();
  using platform::script::ScriptValue;
  std::vector<ScriptValue> seven;
  for (int i = 1; i <= 7; ++i) seven.push_back(ScriptValue::FromInteger(i));
  EXPECT_EQ(host->ExecuteHotFixFunction("T.Many", "Seven", seven).AsString(), "1,2,3,4,5,6,7");
  std::vector<ScriptValue> many(300, ScriptValue::FromString("x"));
  // Only the last value differs, so Count's result shows both that all 300 arguments arrived and
  // that the final one is in its place.
  many.back() = ScriptValue::FromString("last");
  EXPECT_EQ(host->ExecuteHotFixFunction("T.Many", "Count", many).AsString(), "300:last");
}

TEST_F(HostTest, ComponentHostPutsItsOwnEntryFirst) {
  InitScript(kScript);
  auto go = GameObject::Create("Panel");
  // With the object inactive, the class name and the entries can be set before the creation
  // callback needs them.
  go->SetActive(false);  // no creation callback yet
  auto comp = go->AddComponent<BaseBehaviour>();
  comp->gameObjectList = std::make_shared<HotFixedObject>();
  comp->gameObjectList->hotFixedClassName = "T.Comp";
  comp->gameObjectList->datas = std::vector<std::shared_ptr<HotFixedObject::HotFixedData>>{Data("a"), Data("b")};
  ASSERT_TRUE(comp->HotFixClass());  // made on first read
  go->SetActive(true);               // the creation callback does not make a second one
  EXPECT_EQ(Global("compMade").AsInteger(), 1);
  // The host puts an entry for its own object, Panel, ahead of the configured a and b.
  EXPECT_EQ(Global("compNames").AsString(), "Panel,a,b");
  Frames(2);  // fixed steps run once the host has started
  EXPECT_GT(Global("fixed").AsInteger(), 0);
}

TEST_F(HostTest, ComponentHostWithoutAClassNameMakesNothing) {
  InitScript(kScript);
  // The cases are an empty name and two names that kScript does not declare.
  for (const char* name : {"", "T.Unknown", "T.Item"}) {
    auto go = GameObject::Create("Empty");
    auto comp = go->AddComponent<BaseBehaviour>();
    comp->gameObjectList = std::make_shared<HotFixedObject>();
    comp->gameObjectList->hotFixedClassName = name;
    // Init is called by hand because the object was already active when the component was added,
    // before it had a list.
    comp->Init();
    EXPECT_FALSE(comp->HotFixClass()) << name;
  }
  EXPECT_TRUE(Global("compMade").IsNil());
}

}  // namespace

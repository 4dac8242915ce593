#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/dispatch/main_thread_dispatcher.h"
#include "platform/script/binder.h"
#include "platform/script/script_routine.h"
#include "support/engine_fixture.h"

namespace {

using namespace platform::script;

// A host base that script classes derive from, and its adaptor.
class Greeter {
 public:
  virtual ~Greeter() = default;
  virtual std::string Greet(const std::string& who) = 0;
};

class GreeterAdaptor : public Greeter, public CrossBindingAdaptorObject {
 public:
  explicit GreeterAdaptor(ScriptObject o) : instance_(std::move(o)) {}
  std::string Greet(const std::string& who) override {
    auto m = instance_.FindMethod("Greet", 1);
    if (!m) return "";
    return m->InvokeWithResult(instance_, who).AsString();
  }
  ScriptObject GetInstance() const override { return instance_; }

 private:
  ScriptObject instance_;
};

struct Host {
  static std::shared_ptr<Greeter> kept;
};
std::shared_ptr<Greeter> Host::kept;

class DomainTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    platform::dispatch::MainThreadDispatcher::Instance().ResetForTests();
    platform::dispatch::MainThreadDispatcher::Initialize(player.get());
    domain = ScriptDomain::Create();
    domain->Class<Greeter>("Test.Greeter").Method("Greet", &Greeter::Greet);
    domain->RegisterCrossBindingAdaptor<Greeter, GreeterAdaptor>(
        [](const std::shared_ptr<ScriptDomain>&, const ScriptObject& o) { return std::make_shared<GreeterAdaptor>(o); });
    domain->Class<Host>("Test.Host")
        .StaticFunction("Keep", [](std::shared_ptr<Greeter> g) { Host::kept = std::move(g); })
        .StaticFunction("Kept", [] { return Host::kept; })
        .StaticFunction("GreetVia", [](Greeter& g, std::string who) { return g.Greet(who); });
  }
  // Test.Starter.Start(co) runs co as an engine routine of a scene object.
  void BindRoutineStarter() {
    BindRoutines(*domain);
    struct Runner : platform::engine::Component {};
    auto runner = platform::engine::GameObject::Create("R")->AddComponent<Runner>();
    struct Starter {};
    domain->Class<Starter>("Test.Starter").StaticFunction("Start", [runner](ScriptCoroutine co) {
      runner->StartCoroutine(MakeScriptRoutine(co));
    });
  }
  void TearDown() override {
    Host::kept.reset();
    domain.reset();
    platform::dispatch::MainThreadDispatcher::Instance().ResetForTests();
    EngineTest::TearDown();
  }
  std::shared_ptr<ScriptDomain> domain;
};

TEST_F(DomainTest, MethodsAreFoundByNameAndParameterCountAlongTheChain) {
  domain->LoadAssembly(R"(
    local A = class("Test.A", Test.Greeter)
    function A:Only() return "A.Only" end
    function A:Two(x, y) return "A.Two" end
    local B = class("Test.B", Test.A)
    function B:Two(x) return "B.Two1" end
  )");
  auto b = domain->FindClass("Test.B");
  ASSERT_TRUE(b);
  struct Case {
    const char* name;
    int count;
    bool found;
  } cases[] = {{"Only", 0, true}, {"Two", 1, true}, {"Two", 2, true}, {"Two", 3, false},
               {"Only", 1, false}, {"Missing", 0, false}, {"Greet", 1, false}};  // the host base is not searched
  for (const auto& c : cases) EXPECT_EQ(b->FindMethod(c.name, c.count).has_value(), c.found) << c.name << c.count;
  auto obj = domain->CreateObject("Test.B");
  EXPECT_EQ(obj.FindMethod("Two", 1)->InvokeWithResult(obj, 1).AsString(), "B.Two1");
  EXPECT_EQ(obj.FindMethod("Two", 2)->InvokeWithResult(obj, 1, 2).AsString(), "A.Two");
  EXPECT_EQ(b->HostBaseName(), "Test.Greeter");
  EXPECT_EQ(b->BaseClass()->FullName(), "Test.A");
}

TEST_F(DomainTest, ClassDeclarationErrors) {
  struct Case {
    const char* code;
    const char* message;
  } cases[] = {
      {"class('')", "full name"},
      {"class('X.Y') class('X.Y')", "already declared"},
      {"class('X.Z', {})", "neither a script class nor a host class"},
      {"class('Test.Greeter')", "already in use"},
  };
  for (const auto& c : cases) {
    try {
      domain->Execute(c.code);
      ADD_FAILURE() << c.code;
    } catch (const ScriptError& e) {
      EXPECT_NE(e.message().find(c.message), std::string::npos) << e.message();
    }
  }
}

TEST_F(DomainTest, HostSeesScriptObjectsThroughTheirAdaptor) {
  domain->LoadAssembly(R"(
    local Hello = class("Test.Hello", Test.Greeter)
    function Hello:ctor() self.prefix = "hi " end
    function Hello:Greet(who) return self.prefix .. who end
    local Plain = class("Test.Plain")
  )");
  auto g = domain->CreateInstance<Greeter>("Test.Hello");
  ASSERT_TRUE(g);
  EXPECT_EQ(g->Greet("ann"), "hi ann");
  EXPECT_FALSE(domain->CreateInstance<Greeter>("Test.Plain"));
  EXPECT_FALSE(domain->CreateInstance<Greeter>("Test.Nobody"));
  // Handed to the host and back, the script sees its own object again.
  domain->Execute("obj = Test.Hello.new() Test.Host.Keep(obj)");
  ASSERT_TRUE(Host::kept);
  EXPECT_EQ(Host::kept->Greet("bo"), "hi bo");
  EXPECT_TRUE(domain->Execute("return Test.Host.Kept() == obj").AsBool());
  EXPECT_EQ(domain->Execute("return Test.Host.GreetVia(obj, 'cy')").AsString(), "hi cy");
  auto adaptors = domain->CrossBindingAdaptors();
  ASSERT_EQ(adaptors.size(), 1u);
  EXPECT_EQ(*adaptors[0].first, typeid(Greeter));
  EXPECT_EQ(*adaptors[0].second, typeid(GreeterAdaptor));
}

TEST_F(DomainTest, RedirectionFirstRegistrationWinsAndSeesTheScriptStack) {
  std::vector<std::string> seen;
  EXPECT_TRUE(domain->RegisterRedirection("Test.Log", "Write", 1, [&](CallContext& ctx) {
    seen.push_back("first:" + ctx.ArgText(0));
    seen.push_back(ctx.StackTrace());
  }));
  EXPECT_FALSE(domain->RegisterRedirection("Test.Log", "Write", 1, [&](CallContext&) { seen.push_back("second"); }));
  EXPECT_FALSE(domain->RegisterRedirection("Test.Log", "Other", 1, nullptr));
  struct LogStub {};
  // The binding of the same function does not replace the redirection; other counts bind.
  domain->Class<LogStub>("Test.Log")
      .StaticFunction("Write", [&](std::string s) { seen.push_back("binding:" + s); })
      .StaticFunction("Write", [&](std::string a, std::string b) { seen.push_back("binding2:" + a + b); });
  EXPECT_TRUE(domain->HasRedirection("Test.Log", "Write", 1));
  domain->LoadAssembly("local function caller() Test.Log.Write('x') Test.Log.Write(nil) end\ncaller()\nTest.Log.Write('a', 'b')",
                       "demo");
  ASSERT_EQ(seen.size(), 5u);
  EXPECT_EQ(seen[0], "first:x");
  EXPECT_NE(seen[1].find("demo:1: in"), std::string::npos) << seen[1];
  EXPECT_NE(seen[1].find("caller"), std::string::npos) << seen[1];
  EXPECT_EQ(seen[2], "first:null");
  EXPECT_EQ(seen[4], "binding2:ab");
}

TEST_F(DomainTest, DelegateManagerRegistrations) {
  auto& dm = domain->delegateManager();
  dm.RegisterMethodDelegate<int>();
  dm.RegisterMethodDelegate<int>();  // a later adapter for a present list changes nothing
  dm.RegisterMethodDelegate<std::string, int>();
  dm.RegisterFunctionDelegate<bool(std::string)>();
  EXPECT_EQ(dm.MethodDelegateCount(), 2u);
  EXPECT_EQ(dm.FunctionDelegateCount(), 1u);
  EXPECT_TRUE((dm.HasMethodDelegate<std::string, int>()));
  EXPECT_FALSE((dm.HasMethodDelegate<int, std::string>()));
  EXPECT_EQ(dm.RegistrationLog(), (std::vector<std::string>{"Action<int>", "Action<string, int>", "Func<string, bool>"}));
  EXPECT_THROW(dm.RegisterDelegateConvertor<int>([](int x) { return x; }), NotSupportedError);
}

// A callback type of its own, built from the standard shape by a convertor.
struct Clicked {
  using StandardShape = std::function<void(int)>;
  std::function<void(int)> target;
  int tag = 0;
};

TEST_F(DomainTest, ScriptFunctionsBecomeTypedCallbacksOnlyWithAnAdapter) {
  std::function<void(int)> action;
  std::function<bool(std::string)> predicate;
  Clicked clicked;
  struct Sink {};
  domain->Class<Sink>("Test.Sink")
      .StaticFunction("Action", [&](std::function<void(int)> f) { action = std::move(f); })
      .StaticFunction("Predicate", [&](std::function<bool(std::string)> f) { predicate = std::move(f); })
      .StaticFunction("Clicked", [&](Clicked c) { clicked = std::move(c); })
      .StaticFunction("NoArgs", [](std::function<void()> f) { f(); });
  struct Case {
    const char* code;
    const char* message;
  } refused[] = {
      {"Test.Sink.Action(function(n) end)", "no method adapter is registered for Action<int>"},
      {"Test.Sink.Predicate(function(s) return true end)", "no function adapter is registered for Func<string, bool>"},
  };
  for (const auto& c : refused) {
    try {
      domain->Execute(c.code);
      ADD_FAILURE() << c.code;
    } catch (const ScriptError& e) {
      EXPECT_NE(e.message().find(c.message), std::string::npos) << e.message();
    }
  }
  auto& dm = domain->delegateManager();
  dm.RegisterMethodDelegate<int>();
  dm.RegisterFunctionDelegate<bool(std::string)>();
  domain->Execute("got = 0 Test.Sink.Action(function(n) got = got + n end)");
  action(5);
  action(2);
  EXPECT_EQ(domain->Global("got").AsInteger(), 7);
  domain->Execute("Test.Sink.Predicate(function(s) return s == 'yes' end)");
  EXPECT_TRUE(predicate("yes"));
  EXPECT_FALSE(predicate("no"));
  // A function of another arity is refused at the handover.
  EXPECT_THROW(domain->Execute("Test.Sink.Action(function(a, b) end)"), ScriptError);
  // Without parameters no adapter is needed.
  EXPECT_EQ(domain->Execute("ran = false Test.Sink.NoArgs(function() ran = true end) return ran").AsBool(), true);
  // A callback type needs its convertor; a later convertor replaces the earlier one.
  EXPECT_THROW(domain->Execute("Test.Sink.Clicked(function(n) end)"), ScriptError);
  dm.RegisterDelegateConvertor<Clicked>([](std::function<void(int)> f) { return Clicked{std::move(f), 1}; });
  dm.RegisterDelegateConvertor<Clicked>([](std::function<void(int)> f) { return Clicked{std::move(f), 2}; });
  EXPECT_EQ(dm.ConvertorCount(), 1u);
  domain->Execute("clicks = 0 Test.Sink.Clicked(function(n) clicks = clicks + n end)");
  EXPECT_EQ(clicked.tag, 2);
  clicked.target(3);
  EXPECT_EQ(domain->Global("clicks").AsInteger(), 3);
}

TEST_F(DomainTest, CallbackFromAnotherThreadRunsOnTheMainThreadOrIsRefused) {
  std::function<void(int)> action;
  std::function<bool(std::string)> predicate;
  struct Sink {};
  domain->delegateManager().RegisterMethodDelegate<int>();
  domain->delegateManager().RegisterFunctionDelegate<bool(std::string)>();
  domain->Class<Sink>("Test.Sink")
      .StaticFunction("Action", [&](std::function<void(int)> f) { action = std::move(f); })
      .StaticFunction("Predicate", [&](std::function<bool(std::string)> f) { predicate = std::move(f); });
  domain->Execute("got = 0 Test.Sink.Action(function(n) got = got + n end) Test.Sink.Predicate(function(s) return true end)");
  bool refused = false;
  std::thread([&] {
    action(4);
    try {
      predicate("x");
    } catch (const ScriptError&) {
      refused = true;
    }
  }).join();
  EXPECT_TRUE(refused);
  EXPECT_EQ(domain->Global("got").AsInteger(), 0);
  Frames(1);
  EXPECT_EQ(domain->Global("got").AsInteger(), 4);
}

TEST_F(DomainTest, ReleasingTheDomainDuringACallFreesNothingUnderIt) {
  struct Owner {};
  domain->Class<Owner>("Test.Owner").StaticFunction("Release", [this] { domain.reset(); });
  std::weak_ptr<ScriptDomain> weak = domain;
  domain->LoadAssembly("local O = class('Test.O') function O:Run() Test.Owner.Release() local t = {} for i = 1, 1000 do t[i] = {i} end return #t end");
  auto obj = weak.lock()->CreateObject("Test.O");
  auto run = obj.FindMethod("Run", 0);
  ASSERT_TRUE(run);
  EXPECT_EQ(run->InvokeWithResult(obj).AsInteger(), 1000);
  EXPECT_TRUE(weak.expired());
  EXPECT_FALSE(obj.Alive());
  EXPECT_THROW(run->Invoke(obj), ScriptError);
}

// A domain closed to the host: its script code, its finalisers as the state closes among
// them, reaches no host function (here a host function and a bound one).
TEST_F(DomainTest, ADomainClosedToTheHostReachesNoHostFunctionNotEvenFromAFinaliser) {
  struct Probe {};
  int calls = 0;
  domain->Class<Probe>("Test.Probe").StaticFunction("Touch", [&calls] { ++calls; });
  domain->LoadAssembly(
      "kept = setmetatable({}, {__gc = function() Test.Probe.Touch() end})\n"
      "other = setmetatable({}, {__gc = function() Test.Host.Kept() Test.Probe.Touch() end})\n"
      "function touch() Test.Probe.Touch() end\n"
      "Test.Probe.Touch()");
  ASSERT_EQ(calls, 1);
  domain->CloseToHost();
  EXPECT_THROW(domain->Execute("touch()"), ScriptError);
  domain.reset();
  EXPECT_EQ(calls, 1);
}

TEST_F(DomainTest, ScriptCoroutinesRunAsEngineRoutines) {
  BindRoutineStarter();
  domain->Execute(R"(
    steps = {}
    Test.Starter.Start(coroutine.create(function()
      steps[#steps + 1] = "a"
      coroutine.yield()
      steps[#steps + 1] = "b"
      coroutine.yield(WaitForSeconds(0.5))
      steps[#steps + 1] = "c"
      coroutine.yield(WaitUntil(function() return ready end))
      steps[#steps + 1] = "d"
      error("late failure")
    end))
  )");
  auto steps = [&] { return domain->Execute("return table.concat(steps)").AsString(); };
  EXPECT_EQ(steps(), "a");
  Frames(1);
  EXPECT_EQ(steps(), "ab");
  Frames(1);
  EXPECT_EQ(steps(), "ab");
  Frames(1);
  EXPECT_EQ(steps(), "abc");
  Frames(2);
  EXPECT_EQ(steps(), "abc");
  domain->Execute("ready = true");
  Frames(1);
  EXPECT_EQ(steps(), "abcd");
  EXPECT_EQ(log->Containing("").size(), 1u) << "a predicate that answers nil is not done yet, and no error";
  EXPECT_EQ(log->Containing("late failure").size(), 1u);
}

TEST_F(DomainTest, APredicateThatRaisesEndsItsRoutineWithOneErrorLine) {
  BindRoutineStarter();
  // Both forms of the wait: a WaitUntil and a bare function.
  for (const char* wait : {"WaitUntil(predicate)", "predicate"}) {
    domain->Execute(std::string(R"(
      checks, after = 0, false
      local function predicate() checks = checks + 1 error("the predicate fails") end
      Test.Starter.Start(coroutine.create(function()
        coroutine.yield()
        coroutine.yield()" + std::string(wait) + R"()
        after = true
      end))
    )"));
    Frames(6);
    EXPECT_EQ(log->Containing("the predicate fails").size(), 1u) << wait;
    EXPECT_EQ(domain->Execute("return checks").AsInteger(), 1) << wait;
    EXPECT_FALSE(domain->Execute("return after").AsBool()) << wait;
    log->Clear();
  }
}

TEST_F(DomainTest, ScriptEnumeratorsRunThroughTheirAdaptor) {
  BindRoutines(*domain);
  RegisterRoutineAdaptor(*domain);
  struct Runner : platform::engine::Component {};
  auto go = platform::engine::GameObject::Create("R");
  auto runner = go->AddComponent<Runner>();
  domain->LoadAssembly(R"(
    local E = class("Test.Three", IEnumerator)
    function E:ctor() self.n = 0 end
    function E:MoveNext() self.n = self.n + 1 return self.n <= 3 end
  )");
  auto body = domain->CreateInstance<platform::engine::RoutineBody>("Test.Three");
  ASSERT_TRUE(body);
  auto instance = std::dynamic_pointer_cast<CrossBindingAdaptorObject>(body)->GetInstance();
  struct Holder : platform::engine::RoutineBody {
    std::shared_ptr<platform::engine::RoutineBody> b;
    std::optional<platform::engine::RoutineWait> Resume() override { return b->Resume(); }
  };
  auto holder = std::make_unique<Holder>();
  holder->b = body;
  runner->StartCoroutine(std::move(holder));
  Frames(5);
  EXPECT_EQ(instance.Field("n").AsInteger(), 4);
}

}  // namespace

namespace {

using namespace platform::script;

std::string ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const ScriptError& e) {
    return e.message();
  }
  return "(no error)";
}

class DeadlineTest : public ::testing::Test {
 protected:
  void TearDown() override { SetScriptDeadline(std::nullopt); }
};

TEST_F(DeadlineTest, ScriptCodeThatNeverReturnsIsStoppedAtTheDeadlineAndPcallCannotHoldOn) {
  SetScriptDeadline(std::chrono::steady_clock::now() + std::chrono::milliseconds(100));
  auto domain = ScriptDomain::Create();
  EXPECT_EQ(domain->Execute("return 1").AsInteger(), 1);  // before it, the script runs
  for (const char* code : {"while true do end",
                           "while true do pcall(function() while true do end end) end",
                           "local co = coroutine.wrap(function() while true do end end) co()"}) {
    auto started = std::chrono::steady_clock::now();
    std::string why = ErrorOf([&] { domain->Execute(code); });
    EXPECT_NE(why.find("did not return before the run's deadline"), std::string::npos) << code << ": " << why;
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5)) << code;
  }
  EXPECT_TRUE(ScriptDeadlineReached());
}

TEST_F(DeadlineTest, WithoutADeadlineNothingIsStopped) {
  auto domain = ScriptDomain::Create();
  EXPECT_EQ(domain->Execute("local n = 0 for i = 1, 3000000 do n = n + 1 end return n").AsInteger(), 3000000);
  EXPECT_FALSE(ScriptDeadlineReached());
}

TEST_F(DeadlineTest, ADomainsOwnDeadlineStopsItAloneAndTheRunsStopsEveryDomain) {
  using std::chrono::milliseconds;
  const auto soon = [] { return std::chrono::steady_clock::now() + milliseconds(100); };
  const char* endless = "while true do end";
  auto launch = ScriptDomain::Create();
  auto other = ScriptDomain::Create();

  launch->SetDeadline(soon());
  EXPECT_NE(ErrorOf([&] { launch->Execute(endless); }).find("did not return before"), std::string::npos);
  EXPECT_TRUE(launch->DeadlineReached());
  EXPECT_NE(ErrorOf([&] { launch->Execute("return 1"); }).find("did not return before"), std::string::npos)
      << "a later call into the stopped domain";
  // The other domain, and a new one (where the previous set starts), run on.
  auto fresh = ScriptDomain::Create();
  for (auto* d : {other.get(), fresh.get()}) {
    EXPECT_EQ(d->Execute("local n = 0 for i = 1, 300000 do n = n + 1 end return n").AsInteger(), 300000);
    EXPECT_FALSE(d->DeadlineReached());
  }
  EXPECT_FALSE(ScriptDeadlineReached());
  // Lifting it lets the domain run again.
  launch->SetDeadline(std::nullopt);
  EXPECT_FALSE(launch->DeadlineReached());
  EXPECT_EQ(launch->Execute("local n = 0 for i = 1, 300000 do n = n + 1 end return n").AsInteger(), 300000);

  // The run's deadline comes first when it is earlier, and stops every domain.
  launch->SetDeadline(std::chrono::steady_clock::now() + std::chrono::hours(1));
  SetScriptDeadline(soon());
  for (auto* d : {launch.get(), other.get()}) {
    EXPECT_NE(ErrorOf([&] { d->Execute(endless); }).find("did not return before"), std::string::npos);
    EXPECT_TRUE(d->DeadlineReached());
  }
  EXPECT_TRUE(ScriptDeadlineReached());
}

TEST(MemoryLimitTest, ARunawayScriptGetsNotEnoughMemoryAndTheDomainGoesOn) {
  auto domain = ScriptDomain::Create();
  domain->SetMemoryLimit(32u << 20);
  for (const char* code : {"local t = {} while true do t[#t + 1] = string.rep('x', 4096) .. #t end",
                           "local s = 'x' while true do s = s .. s end",
                           "local ok, err = pcall(function() local t = {} for i = 1, 1e9 do t[i] = {} end end) error(err, 0)"}) {
    EXPECT_EQ(ErrorOf([&] { domain->Execute(code); }), "not enough memory") << code;
    domain->CollectGarbage();
    EXPECT_LT(domain->MemoryInUse(), 4u << 20) << code;
  }
  EXPECT_EQ(domain->Execute("return #string.rep('y', 1000)").AsInteger(), 1000);
}

TEST(MemoryLimitTest, HostResultsAndRepetitionPastWhatTheCapLeavesAreRefused) {
  auto domain = ScriptDomain::Create();
  domain->SetMemoryLimit(32u << 20);
  struct Big {};
  domain->Class<Big>("Test.Big")
      .StaticFunction("Text", [](int mib) { return std::string(static_cast<std::size_t>(mib) << 20, 'x'); })
      .StaticFunction("Bytes", [](int mib) { return std::vector<std::uint8_t>(static_cast<std::size_t>(mib) << 20, 7); });
  struct Case {
    const char* code;
    const char* error;  // nullptr: it runs
  };
  const Case cases[] = {
      {"return #Test.Big.Text(1)", nullptr},
      {"return Test.Big.Text(40)", "not enough memory"},
      {"return Test.Big.Bytes(40)", "not enough memory"},
      // What the script already holds counts.
      {"held = string.rep('h', 20 << 20) return Test.Big.Text(16)", "not enough memory"},
      {"held = nil collectgarbage() return #Test.Big.Text(16)", nullptr},
      {"return string.rep('x', 40 << 20)", "not enough memory"},
      {"return string.rep('ab', 1 << 62, ',')", "not enough memory"},
      {"return ('x'):rep(1 << 20) == string.rep('x', 1 << 20)", nullptr},
  };
  for (const auto& c : cases) {
    std::string why = ErrorOf([&] { domain->Execute(c.code); });
    if (c.error) EXPECT_NE(why.find(c.error), std::string::npos) << c.code << ": " << why;
    else EXPECT_EQ(why, "(no error)") << c.code;
  }
}

TEST(BoundedRepTest, RepeatsAsTheLibraryDoes) {
  auto domain = ScriptDomain::Create();
  const std::pair<const char*, std::string> cases[] = {
      {"string.rep('ab', 3)", "ababab"},   {"string.rep('ab', 3, ',')", "ab,ab,ab"},
      {"string.rep('ab', 1, ',')", "ab"},  {"string.rep('x', 0)", ""},
      {"string.rep('x', -5, ',')", ""},    {"string.rep('', 3, '-')", "--"},
      {"string.rep('', 4)", ""},           {"string.rep(12, 2)", "1212"},
      {"('z'):rep(2.0)", "zz"},            {"string.rep('a\\0b', 2)", std::string("a\0ba\0b", 6)},
  };
  for (const auto& [code, want] : cases)
    EXPECT_EQ(domain->Execute(std::string("return ") + code).AsString(), want) << code;
  for (const char* bad : {"string.rep()", "string.rep('x')", "string.rep('x', 1.5)", "string.rep({}, 2)"})
    EXPECT_NE(ErrorOf([&] { domain->Execute(std::string("return ") + bad); }).find("bad argument"), std::string::npos)
        << bad;
}

TEST(HardStopTest, ScriptCodeStuckPastADomainsDeadlineEndsTheProcessWithTheBoundsStatus) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // A finaliser runs with the interpreter's hooks off: nothing but the last resort stops it.
  EXPECT_EXIT(
      {
        auto domain = ScriptDomain::Create();
        domain->SetDeadline(std::chrono::steady_clock::now() + std::chrono::milliseconds(200));
        domain->Execute("setmetatable({}, {__gc = function() while true do end end}) collectgarbage()");
      },
      ::testing::ExitedWithCode(kHardStopExitStatus), "");
  EXPECT_EXIT(
      {
        SetScriptHardStop([] { std::fputs("stopped by the hard stop\n", stderr); });
        SetScriptDeadline(std::chrono::steady_clock::now() + std::chrono::milliseconds(200));
        auto domain = ScriptDomain::Create();
        domain->Execute("setmetatable({}, {__gc = function() while true do end end})");
        domain.reset();  // the finaliser runs as the state closes
      },
      ::testing::ExitedWithCode(kHardStopExitStatus), "stopped by the hard stop");
}

// The bounded pattern functions against the library's own, in a bare interpreter.
TEST(BoundedPatternTest, MatchesAsTheLibraryDoesResultsAndMessages) {
  const char* prelude = R"(
    local function ser(...)
      local t = {}
      for i = 1, select('#', ...) do local v = select(i, ...) t[#t + 1] = type(v) .. ':' .. tostring(v) end
      return table.concat(t, '|')
    end
    local function all(it, ...) local t = {} for a, b in it(...) do t[#t + 1] = ser(a, b) end return table.concat(t, ';') end
    return ser(pcall(function() return )";
  const char* cases[] = {
      "string.find('hello world', 'o w')", "string.find('a.b', '.', 1, true)", "string.find('a+b', '+', 1, true)",
      "string.find('abc', 'b', -1)", "string.find('abc', 'b', -10)", "string.find('abc', '', 10)",
      "string.find('abc', '', 4)", "string.find('aaab', 'a-b')", "string.find('aaab', '^a*b')",
      "string.find('xaab', '^a*b')", "string.find('key = value', '(%w+)%s*=%s*(%w+)')",
      "string.match('  trim  ', '^%s*(.-)%s*$')", "string.match('2027-01-03', '(%d+)-(%d+)-(%d+)')",
      "string.match('hello', '()ll()')", "string.match('f(a(b)c)d', '%b()')", "string.match('THE (quick) fox', '%f[%a]%a+')",
      "string.match('abcabc', '(abc)%1')", "string.match('[x]', '[%]x[]+')", "string.match('a-z', '[a%-z]+')",
      "string.match('hello', '[^aeiou]+')", "string.match('Ab9_', '[%u%d_]+')", "string.match('abc', 'b?c')",
      "string.match('ac', 'ab?c')", "string.match('a$b', 'a$b')", "string.match('ab', 'b$')",
      "string.match('x\\0y', '%z')", "string.match('x\\0y', 'x%zy')", "string.match('a\\0b', '[\\0]')",
      "string.match('12ab', '%x+')", "string.match('...', '%p+')", "string.match('a\tb', '%c')",
      "string.match('hello', '.-(l+)(.*)')", "string.match('hello', '(h)(e)(l)(l)(o)')", "string.match('abc', '((a)(b))')",
      "string.match(123, '%d')", "string.match('abc', 'b', 3)",
      "all(string.gmatch, 'one two  three', '%a+')", "all(string.gmatch, 'k=v, a=b', '(%w+)=(%w+)')",
      "all(string.gmatch, 'abc', '')", "all(string.gmatch, 'hello', 'l*')", "all(string.gmatch, 'abcabc', 'b', 3)",
      "all(string.gmatch, 'abc', 'x*', 10)", "all(string.gmatch, '^a^a', '^a')",
      "string.gsub('hello world', 'o', '0')", "string.gsub('hello world', '(%w+)', '<%1>')",
      "string.gsub('hello', '', '-')", "string.gsub('hello world', 'o*', 'x')", "string.gsub('abc', '%w', '%0%0')",
      "string.gsub('abc', '%w', '%%')", "string.gsub('abc', '()', '%1')", "string.gsub('hello', 'l', 'L', 1)",
      "string.gsub('hello', 'l', 'L', 0)", "string.gsub('hello', '^h', 'H')", "string.gsub('hello', '^l', 'L')",
      "string.gsub('a b c', '%a', {a = 'A', b = false})", "string.gsub('a b c', '%a', function(x) if x ~= 'b' then return x:upper() end end)",
      "string.gsub('abc', '(a)(b)', function(a, b) return b .. a end)", "string.gsub('abc', 'b', 5)",
      "string.gsub('x', 'x', {x = 1.5})",
      // Errors, as the library words them.
      "string.find('a', '%')", "string.find('a', '[a')", "string.find('a', '(a')", "string.find('a', 'a)')",
      "string.find('a', '%1')", "string.match('a', '%ba')", "string.match('a', '%fa')",
      "string.gsub('a', 'a', '%2')", "string.gsub('a', 'a', '%x')", "string.gsub('a', 'a', {a = {}})",
      "string.gsub('a', 'a')", "string.find()", "string.match('a')", "string.gmatch(nil, 'a')",
      "string.find('a', string.rep('(', 40) .. 'a' .. string.rep(')', 40))",
      "string.match(string.rep('a', 300), string.rep('a?', 300))",
      "string.find('x', string.rep('()', 33))", "string.match('(', '%b(')", "string.find('abc', '[a-')",
      "string.find('hello', '(l)(l)')", "string.match('-', '[%-]')", "string.match('a]', '[]]')",
      "string.match('a', '[%')", "string.gsub('hello', 'l', 'L', -1)", "string.find('abc', 'b', 2.0)",
      "string.find('abc', 'b', 1.5)", "all(string.gmatch, 'a1b2', '()(%d)')", "string.gsub('abc', '^(a)', function(x) return nil end)",
      "string.match('aaa', 'a-$')", "string.match('aaa', '^(a-)a$')", "string.rep('ab', 3, ', ')",
  };
  lua_State* bare = luaL_newstate();
  luaL_openlibs(bare);
  auto domain = ScriptDomain::Create();
  for (const char* c : cases) {
    std::string code = std::string(prelude) + c + " end))";
    ASSERT_EQ(luaL_loadbufferx(bare, code.data(), code.size(), "=chunk", "t"), LUA_OK) << c;
    ASSERT_EQ(lua_pcall(bare, 0, 1, 0), LUA_OK) << c;
    size_t n = 0;
    const char* text = lua_tolstring(bare, -1, &n);
    std::string want(text, n);
    lua_pop(bare, 1);
    EXPECT_EQ(domain->Execute(code).AsString(), want) << c;
  }
  lua_close(bare);
}

TEST_F(DeadlineTest, OneBacktrackingMatchIsStoppedAtTheDeadline) {
  auto domain = ScriptDomain::Create();
  domain->Execute("subject = string.rep('a', 100000)");
  for (const char* code : {"return subject:find('.-.-.-.-b')", "return subject:match('(.-)*(.-)b')",
                           "return subject:gsub('a.-.-.-b', '')", "for x in subject:gmatch('a.-.-.-b') do end"}) {
    domain->SetDeadline(std::chrono::steady_clock::now() + std::chrono::milliseconds(100));
    auto started = std::chrono::steady_clock::now();
    std::string why = ErrorOf([&] { domain->Execute(code); });
    EXPECT_NE(why.find("did not return before the run's deadline"), std::string::npos) << code << ": " << why;
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5)) << code;
  }
}

}  // namespace

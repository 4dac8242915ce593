#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/object.h"
#include "platform/script/binder.h"
#include "support/engine_fixture.h"

namespace {

using namespace platform::script;

struct Counter {
  int value = 0;
  std::string label = "c";
  static int created;
  Counter() { ++created; }
  explicit Counter(int v) : value(v) { ++created; }
  int Add(int n) { return value += n; }
  int Add(int a, int b) { return value += a + b; }
  int Get() const { return value; }
  void Set(int v) { value = v; }
  std::string Repeat(const std::string& text, int times, bool loud) const {
    std::string out;
    for (int i = 0; i < times; ++i) out += loud ? "!" + text : text;
    return out + std::to_string(value);
  }
  static std::string Pad(std::string_view text, int width, char fill) {
    std::string out(text);
    while (static_cast<int>(out.size()) < width) out += fill;
    return out;
  }
};
int Counter::created = 0;

struct Base {
  virtual ~Base() = default;
  virtual std::string Who() const { return "base"; }
  int baseValue = 7;
};
struct Derived : Base {
  std::string Who() const override { return "derived"; }
  std::string OnlyDerived() const { return "only"; }
};

struct Marker : platform::engine::Component {
  Counter inner;
};

struct Event {
  virtual ~Event() = default;
  int x = 5;
};

std::string Fail(std::string_view why) { throw std::runtime_error(std::string(why)); }

class BinderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    domain = ScriptDomain::Create();
    domain->Class<Counter>("Test.Counter")
        .Constructor<>()
        .Constructor<int>()
        .Method("Add", Pick<int(int)>(&Counter::Add))
        .Method("Add", Pick<int(int, int)>(&Counter::Add))
        .Method("Repeat", &Counter::Repeat, Defaults(2, false))
        .StaticFunction("Pad", &Counter::Pad, Defaults(4, '.'))
        .Property("count", &Counter::Get, &Counter::Set)
        .Field("label", &Counter::label)
        .StaticFunction("Fail", &Fail)
        .StaticFunction("Join", [](VarArgs<std::string> parts) {
          std::string s;
          for (const auto& p : parts.items) s += p;
          return s;
        })
        .Constant("Max", 99);
  }
  ScriptValue Run(const std::string& code) { return domain->Execute(code); }
  std::shared_ptr<ScriptDomain> domain;
};

TEST_F(BinderTest, SandboxHasOnlyTheSafeLibraries) {
  struct Case {
    const char* expr;
    const char* expected;
  } cases[] = {
      {"type(io)", "nil"},          {"type(os)", "nil"},          {"type(package)", "nil"},
      {"type(debug)", "nil"},       {"type(require)", "nil"},     {"type(dofile)", "nil"},
      {"type(loadfile)", "nil"},    {"type(string.format)", "function"},
      {"type(table.insert)", "function"}, {"type(math.floor)", "function"},
      {"type(utf8.char)", "function"},    {"type(coroutine.wrap)", "function"},
      {"type(load('return 1'))", "function"},
  };
  for (const auto& c : cases) EXPECT_EQ(Run(std::string("return ") + c.expr).AsString(), c.expected) << c.expr;
}

TEST_F(BinderTest, HostMetatablesAreOutOfTheScriptsReach) {
  // A script that could reach a userdata's __gc could free a host object under the host.
  EXPECT_EQ(Run("return getmetatable(Test.Counter.new())").AsString(), "host object");
  EXPECT_EQ(Run("return getmetatable(Test.Counter)").AsString(), "host class");
  EXPECT_FALSE(Run("return pcall(setmetatable, Test.Counter, {})").AsBool());
}

TEST_F(BinderTest, PrecompiledChunksAreRefused) {
  // load() inside the script cannot take bytecode, even when asked for binary mode.
  auto v = Run("local f = load(string.dump(function() return 1 end), 'x', 'b') return f == nil");
  EXPECT_TRUE(v.AsBool());
  std::string bytecode = Run("return string.dump(function() return 1 end)").AsString();
  EXPECT_THROW(domain->LoadAssembly(bytecode), ScriptError);
}

TEST_F(BinderTest, OverloadsAreChosenByArgumentCount) {
  EXPECT_EQ(Run("local c = Test.Counter.new(10) return c:Add(1)").AsInteger(), 11);
  EXPECT_EQ(Run("local c = Test.Counter(10) return c:Add(1, 2)").AsInteger(), 13);
  try {
    Run("local c = Test.Counter.new() return c:Add(1, 2, 3)");
    FAIL() << "no overload takes three";
  } catch (const ScriptError& e) {
    EXPECT_NE(e.message().find("Test.Counter.Add: no overload takes 3 arguments"), std::string::npos) << e.message();
  }
}

TEST_F(BinderTest, DefaultArgumentsFillWhatTheScriptLeavesOut) {
  struct Case {
    const char* call;
    const char* expected;
  } cases[] = {
      {"Test.Counter.new(1):Repeat('a')", "aa1"},
      {"Test.Counter.new(1):Repeat('a', 3)", "aaa1"},
      {"Test.Counter.new(1):Repeat('a', 1, true)", "!a1"},
      {"Test.Counter.Pad('ab')", "ab.."},
      {"Test.Counter.Pad('ab', 3)", "ab."},
      {"Test.Counter.Pad('ab', 3, 45)", "ab-"},
  };
  for (const auto& c : cases) EXPECT_EQ(Run(std::string("return ") + c.call).AsString(), c.expected) << c.call;
  // The parameters without a default are still required.
  try {
    Run("return Test.Counter.new():Repeat()");
    FAIL() << "Repeat needs its text";
  } catch (const ScriptError& e) {
    EXPECT_NE(e.message().find("Test.Counter.Repeat: no overload takes 0 arguments"), std::string::npos) << e.message();
  }
}

TEST_F(BinderTest, PropertiesFieldsAndConstants) {
  auto v = Run(R"(
    local c = Test.Counter.new()
    c.count = 5
    c.label = "x"
    return c.count .. c.label .. Test.Counter.Max)");
  EXPECT_EQ(v.AsString(), "5x99");
}

TEST_F(BinderTest, UnknownMembersAndWrongArgumentsAreClearErrors) {
  struct Case {
    const char* code;
    const char* message;
  } cases[] = {
      {"local c = Test.Counter.new() return c.nothing", "'nothing' is not a member of Test.Counter"},
      {"return Test.Counter.Nothing", "'Nothing' is not a member of Test.Counter"},
      {"local c = Test.Counter.new() c.Add = 1", "'Add' of Test.Counter cannot be set"},
      // Numbered as Lua numbers them: a call with ':' does not count the object.
      {"local c = Test.Counter.new() return c:Add('x')", "bad argument #1 (number expected, got string)"},
      {"local c = Test.Counter.new() return Test.Counter.Add(c, 'x')", "bad argument #2 (number expected, got string)"},
      {"return Test.Counter.new():Add()", "no overload takes 0 arguments"},
      {"local c = Test.Counter.new() return c:Add(1.5)", "integer expected"},
      {"return Test.Counter.Add({}, 1)", "Test.Counter expected"},
  };
  for (const auto& c : cases) {
    try {
      Run(c.code);
      ADD_FAILURE() << c.code;
    } catch (const ScriptError& e) {
      EXPECT_NE(e.message().find(c.message), std::string::npos) << c.code << " -> " << e.message();
    }
  }
}

TEST_F(BinderTest, HostExceptionBecomesAScriptErrorTheScriptCanCatch) {
  auto v = Run("local ok, err = pcall(Test.Counter.Fail, 'broken') return tostring(ok) .. '|' .. err");
  EXPECT_NE(v.AsString().find("false|Test.Counter.Fail: Error: broken"), std::string::npos) << v.AsString();
  try {
    Run("local function inner() Test.Counter.Fail('deep') end\ninner()");
    FAIL();
  } catch (const ScriptError& e) {
    EXPECT_NE(e.message().find("deep"), std::string::npos);
    EXPECT_NE(e.traceback().find("inner"), std::string::npos) << e.traceback();
  }
}

TEST_F(BinderTest, VarArgsTakeArgumentsOrOneArray) {
  EXPECT_EQ(Run("return Test.Counter.Join('a', 'b', 'c')").AsString(), "abc");
  EXPECT_EQ(Run("return Test.Counter.Join({'x', 'y'})").AsString(), "xy");
  EXPECT_EQ(Run("return Test.Counter.Join()").AsString(), "");
}

TEST_F(BinderTest, SharedObjectsKeepIdentityAndNullIsNil) {
  auto shared = std::make_shared<Counter>(3);
  std::shared_ptr<Counter> none;
  domain->Class<Counter>("Test.Counter")
      .StaticFunction("Shared", [shared] { return shared; })
      .StaticFunction("None", [none] { return none; })
      .StaticFunction("Value", [](const std::shared_ptr<Counter>& c) { return c ? c->value : -1; });
  EXPECT_TRUE(Run("return Test.Counter.Shared() == Test.Counter.Shared()").AsBool());
  EXPECT_TRUE(Run("return Test.Counter.None() == nil").AsBool());
  EXPECT_EQ(Run("return Test.Counter.Value(nil)").AsInteger(), -1);
  Run("Test.Counter.Shared().count = 42");
  EXPECT_EQ(shared->value, 42);
}

TEST_F(BinderTest, DerivedObjectsShowTheirOwnMembersThroughABasePointer) {
  domain->Class<Base>("Test.Base").Method("Who", &Base::Who).Field("baseValue", &Base::baseValue);
  domain->Class<Derived>("Test.Derived").Base<Base>().Method("OnlyDerived", &Derived::OnlyDerived);
  domain->Class<Base>("Test.Base")
      .StaticFunction("Make", []() -> std::shared_ptr<Base> { return std::make_shared<Derived>(); })
      .StaticFunction("Name", [](Base& b) { return b.Who(); });
  EXPECT_EQ(Run("local o = Test.Base.Make() return o:Who() .. o:OnlyDerived() .. o.baseValue").AsString(),
            "derivedonly7");
  EXPECT_EQ(Run("return Test.Base.Name(Test.Base.Make())").AsString(), "derived");
}

TEST_F(BinderTest, RebindingTheSameTypeUnderAnotherNameIsRefused) {
  EXPECT_THROW(domain->Class<Counter>("Test.Other"), std::logic_error);
}

TEST_F(BinderTest, ASecondOverloadOfOneParameterCountIsAnErrorNamingClassAndMember) {
  struct Case {
    const char* name;
    std::function<void(ClassBinder<Counter>)> bind;
    const char* message;
  } cases[] = {
      {"method", [](ClassBinder<Counter> b) { b.Method("Add", Pick<int(int)>(&Counter::Add)); },
       "Test.Counter.Add is bound twice with 1 parameter"},
      // Repeat binds counts 1, 2 and 3 through its defaults.
      {"a count a default made", [](ClassBinder<Counter> b) { b.Method("Repeat", [](Counter&, std::string) { return std::string(); }); },
       "Test.Counter.Repeat is bound twice with 1 parameter"},
      {"static", [](ClassBinder<Counter> b) { b.StaticFunction("Fail", &Fail); }, "Test.Counter.Fail is bound twice"},
      {"property", [](ClassBinder<Counter> b) { b.Property("count", &Counter::Get); }, "Test.Counter.count is bound twice"},
      {"params", [](ClassBinder<Counter> b) { b.StaticFunction("Join", [](VarArgs<int>) {}); },
       "Test.Counter.Join is bound twice with 0 or more parameters"},
  };
  for (const auto& c : cases) {
    try {
      c.bind(domain->Class<Counter>("Test.Counter"));
      ADD_FAILURE() << c.name << ": a second overload was dropped without a word";
    } catch (const BindingError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.name << ": " << e.what();
    }
  }
  // The first binding still serves; another count is another overload.
  domain->Class<Counter>("Test.Counter").Method("Add", [](Counter& c, int a, int b, int d) { return c.Add(a + b + d); });
  EXPECT_EQ(Run("local c = Test.Counter.new() c:Add(1) return c:Add(1, 2, 3)").AsInteger(), 7);
}

// The names of host types in the texts a script reads (callback shapes, unbound values): the
// script's words, never the C++ library's.
TEST(TypeDisplayNameTest, HostTypesReadInTheScriptsWords) {
  struct Case {
    const std::type_info& type;
    const char* name;
  } cases[] = {
      {typeid(std::shared_ptr<Counter>), "Counter"},
      {typeid(std::optional<std::string>), "string"},
      {typeid(std::vector<std::optional<std::string>>), "string[]"},
      {typeid(std::map<std::string, std::vector<int>>), "Dictionary<string, int[]>"},
      {typeid(std::function<void(int)>), "function"},
      {typeid(std::unordered_map<std::string, std::shared_ptr<const Counter>>), "Dictionary<string, Counter>"},
      {typeid(unsigned long), "ulong"},
      {typeid(std::vector<unsigned char>), "byte[]"},
  };
  for (const auto& c : cases) EXPECT_EQ(detail::TypeDisplayName(c.type), c.name) << c.type.name();
}

TEST_F(BinderTest, EnumsAreIntegerTables) {
  enum class Color { Red = 1, Blue = 4 };
  domain->Enum<Color>("Test.Color", {{"Red", Color::Red}, {"Blue", Color::Blue}});
  Color seen = Color::Red;
  domain->Class<Counter>("Test.Counter").StaticFunction("Paint", [&seen](Color c) { seen = c; });
  Run("Test.Counter.Paint(Test.Color.Blue)");
  EXPECT_EQ(seen, Color::Blue);
}

TEST_F(BinderTest, ContainersAndOptionalsRoundTrip) {
  domain->Class<Counter>("Test.Counter")
      .StaticFunction("Rev", [](std::vector<std::string> v) { return std::vector<std::string>(v.rbegin(), v.rend()); })
      .StaticFunction("Keys", [](std::map<std::string, std::string> m) {
        std::string s;
        for (const auto& [k, v] : m) s += k + "=" + v + ";";
        return s;
      })
      .StaticFunction("Maybe", [](std::optional<std::string> s) { return s ? *s : std::string("none"); })
      .StaticFunction("Bytes", [](std::vector<std::uint8_t> b) { return static_cast<int>(b.size()); });
  EXPECT_EQ(Run("local r = Test.Counter.Rev({'a','b','c'}) return table.concat(r)").AsString(), "cba");
  EXPECT_EQ(Run("return Test.Counter.Keys({b='2', a='1'})").AsString(), "a=1;b=2;");
  EXPECT_EQ(Run("return Test.Counter.Maybe(nil) .. Test.Counter.Maybe('x')").AsString(), "nonex");
  EXPECT_EQ(Run("return Test.Counter.Bytes('a\\0b')").AsInteger(), 3);
}

class EngineBinderTest : public testing_support::EngineTest {};

TEST_F(EngineBinderTest, EngineObjectsAreHeldWeaklyAndReadNullOnceDestroyed) {
  auto domain = ScriptDomain::Create();
  auto go = platform::engine::GameObject::Create("Thing");
  auto marker = go->AddComponent<Marker>();
  domain->Class<Marker>("Test.Marker");
  domain->Class<Counter>("Test.Counter")
      .StaticFunction("Marker", [marker] { return marker; })
      .StaticFunction("IsNull", [](platform::engine::Handle<Marker> h) { return h.IsNull(); });
  domain->Execute("held = Test.Counter.Marker()");
  EXPECT_FALSE(domain->Execute("return Test.Counter.IsNull(held)").AsBool());
  platform::engine::Object::DestroyImmediate(go);
  EXPECT_TRUE(domain->Execute("return Test.Counter.IsNull(held)").AsBool());
  EXPECT_TRUE(domain->Execute("return Test.Counter.Marker() == nil").AsBool());
  EXPECT_EQ(domain->Execute("return tostring(held)").AsString(), "null");
}

TEST_F(EngineBinderTest, AMemberReturnedByReferenceIsGoneWithItsOwner) {
  auto domain = ScriptDomain::Create();
  auto go = platform::engine::GameObject::Create("Thing");
  auto marker = go->AddComponent<Marker>();
  domain->Class<Counter>("Test.Counter").Property("value", &Counter::Get, &Counter::Set);
  domain->Class<Marker>("Test.Marker")
      .StaticFunction("Get", [marker] { return marker; })
      .Property("inner", [](Marker& m) -> Counter& { return m.inner; });
  domain->Execute("kept = Test.Marker.Get().inner kept.value = 4");
  EXPECT_EQ(marker->inner.value, 4);  // the member itself, not a copy
  platform::engine::Object::DestroyImmediate(go);
  auto v = domain->Execute("local ok, err = pcall(function() kept.value = 5 end) return err");
  EXPECT_NE(v.AsString().find("has been destroyed or released"), std::string::npos) << v.AsString();
  EXPECT_EQ(domain->Execute("return tostring(kept)").AsString(), "null");
}

TEST(LeaseTest, AnObjectHandedToAScriptFunctionByReferenceIsGoneOnceTheCallReturns) {
  auto domain = ScriptDomain::Create();
  domain->Class<Event>("Test.Event").Field("x", &Event::x);
  auto fn = domain->Execute("return function(e) kept = e return e.x end");
  ScriptFunction f(fn.ref(), nullptr);
  {
    Event e;
    EXPECT_EQ(f.Call<int>(e), 5);
  }
  auto v = domain->Execute("local ok, err = pcall(function() return kept.x end) return tostring(ok) .. err");
  EXPECT_NE(v.AsString().find("false"), std::string::npos) << v.AsString();
  EXPECT_NE(v.AsString().find("has been destroyed or released"), std::string::npos) << v.AsString();
}

}  // namespace

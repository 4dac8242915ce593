#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "build_settings.h"
#include "java/java_doubles.h"
#include "platform/java/jni_runtime.h"
#include "support/engine_fixture.h"

namespace {

using namespace platform::java;
using testing_support::JavaDoubles;

class JniRuntimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    runtime = testing_support::DoublesRuntime();
    probe = runtime->FindClass("com.orlimet.doubles.Probe");
    ASSERT_TRUE(probe);
  }
  std::shared_ptr<JniRuntime> runtime;
  JavaClass probe;
};

TEST_F(JniRuntimeTest, ArgumentsReachJavaWithTheirKinds) {
  // 0.1f printed by Java as "0.1" shows it arrived as a float, not a double.
  EXPECT_EQ(probe.CallStatic<std::string>("kinds", 1, 0.1f, 0.1, std::int64_t{1} << 40, true, "x"),
            "int 1, float 0.1, double 0.1, long 1099511627776, boolean true, String x");
}

TEST_F(JniRuntimeTest, OverloadsAreChosenByArgumentKind) {
  JavaObject someObject = probe.CallStatic<JavaObject>("make", "p");
  const std::vector<std::pair<JavaValue, std::string>> cases = {
      {ToJava(1), "int"},       {ToJava(std::int64_t{1}), "long"}, {ToJava(1.0f), "float"},
      {ToJava(1.0), "double"},  {ToJava("s"), "String"},          {ToJava(someObject), "Object"},
  };
  for (const auto& [arg, expected] : cases)
    EXPECT_EQ(probe.CallStatic<std::string>("overload", arg), expected) << expected;
}

TEST_F(JniRuntimeTest, TextsCrossIntactBothWays) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"你好", "U+4F60 U+597D"},
      {"a😀b", "U+0061 U+1F600 U+0062"},
      {std::string("a\0b", 3), "U+0061 U+0000 U+0062"},
      {"", ""},
      {"\xff" "x", "U+FFFD U+0078"},  // malformed input is replaced, not dropped
  };
  for (const auto& [text, codePoints] : cases) {
    EXPECT_EQ(JavaDoubles::CodePoints(text), codePoints);
    if (codePoints.find("FFFD") == std::string::npos) {
      EXPECT_EQ(probe.CallStatic<std::string>("echo", text), text);
    }
  }
  EXPECT_EQ(probe.CallStatic<int>("length", "😀"), 2);  // UTF-16 units, as Java counts
  EXPECT_EQ(probe.GetStatic<std::string>("label"), "标签 🎈");
}

TEST_F(JniRuntimeTest, ResultsComeBackUnchanged) {
  EXPECT_EQ(probe.CallStatic<float>("half", 3.0f), 1.5f);
  EXPECT_EQ(probe.CallStatic<double>("third", 1.0), 1.0 / 3.0);
  EXPECT_EQ(probe.CallStatic<std::int64_t>("big"), std::int64_t{1} << 40);
  EXPECT_EQ(probe.CallStatic<int>("small"), -7);
  EXPECT_EQ(probe.CallStatic<JavaStringArray>("split", "a,,b"), (JavaStringArray{"a", "", "b"}));
  EXPECT_EQ(probe.CallStatic<std::string>("join", JavaStringArray{"x", "文"}), "x|文");
  EXPECT_EQ(probe.CallStatic<std::optional<std::string>>("nullText"), std::nullopt);
  EXPECT_EQ(probe.CallStatic<std::string>("nullText"), "");
  EXPECT_TRUE(probe.CallStatic<JavaObject>("nothing").IsNull());
  EXPECT_EQ(probe.CallStatic<std::string>("describe", nullptr), "null");
}

TEST_F(JniRuntimeTest, InstanceCallsGoToTheObject) {
  JavaObject a = probe.CallStatic<JavaObject>("make", "first");
  JavaObject b = probe.CallStatic<JavaObject>("make", "second");
  EXPECT_EQ(a.Call<std::string>("name"), "first");
  EXPECT_EQ(b.Call<std::string>("name"), "second");  // the cached method serves another object
  EXPECT_EQ(a.Call<int>("add", 2, 3), 5);
  EXPECT_TRUE(probe.CallStatic<bool>("same", a, a));
  EXPECT_FALSE(probe.CallStatic<bool>("same", a, b));
  EXPECT_TRUE(runtime->IsSameObject(a, a));
  EXPECT_FALSE(runtime->IsSameObject(a, b));
  EXPECT_THROW(JavaObject().Call<std::string>("name"), JavaNullReference);
}

TEST_F(JniRuntimeTest, StaticFields) {
  EXPECT_EQ(probe.GetStatic<int>("count"), 42);
  EXPECT_TRUE(probe.GetStatic<JavaObject>("none").IsNull());
  JavaClass player = runtime->FindClass(orlimet::build_settings::kPlayerJavaClass);
  ASSERT_TRUE(player);
  JavaObject first = player.GetStatic<JavaObject>("currentActivity");
  JavaObject second = player.GetStatic<JavaObject>("currentActivity");
  EXPECT_FALSE(first.ref() == second.ref());  // a fresh handle per read...
  EXPECT_TRUE(runtime->IsSameObject(first, second));  // ...of the same Activity
  EXPECT_EQ(first.Call<std::string>("toString"), "Activity currentActivity");
}

TEST_F(JniRuntimeTest, WhatCannotBeFoundOrConvertedRaisesACallError) {
  EXPECT_TRUE(runtime->FindClass("no.such.Klass").IsNull());
  EXPECT_TRUE(runtime->FindClass("").IsNull());
  struct Case {
    const char* what;
    std::function<void()> call;
    const char* text;
  };
  const std::vector<Case> cases = {
      {"missing method", [&] { probe.CallStatic("nope", 1); }, "com.orlimet.doubles.Probe.nope(int)"},
      {"wrong argument kind", [&] { probe.CallStatic<int>("length", 5); }, "length(int)"},
      {"double for a float", [&] { probe.CallStatic<float>("half", 3.0); }, "half(double)"},
      {"wrong result kind", [&] { probe.CallStatic<int>("half", 3.0f); }, "gives float, not int"},
      {"result not a String", [&] { probe.CallStatic<std::string>("notAString"); }, "did not give a String"},
      {"missing field", [&] { probe.GetStatic<int>("absent"); }, "no public static field"},
      {"instance field", [&] { probe.GetStatic<int>("notStatic"); }, "no public static field"},
      {"field kind", [&] { probe.GetStatic<std::string>("count"); }, "is a int, not String"},
      {"instance method called static", [&] { probe.CallStatic<std::string>("name"); }, "no public static method"},
  };
  for (const auto& c : cases) {
    try {
      c.call();
      ADD_FAILURE() << c.what << ": no error";
    } catch (const JavaCallError& e) {
      EXPECT_NE(std::string(e.what()).find(c.text), std::string::npos) << c.what << ": " << e.what();
    }
  }
}

TEST_F(JniRuntimeTest, AJavaExceptionBecomesJavaExceptionAndIsCleared) {
  try {
    probe.CallStatic("boom", "bad 数据");
    FAIL() << "no exception";
  } catch (const JavaException& e) {
    EXPECT_EQ(e.javaClass(), "java.lang.IllegalArgumentException");
    EXPECT_EQ(e.javaMessage(), "bad 数据");
    EXPECT_STREQ(e.what(), "java.lang.IllegalArgumentException: bad 数据");
  }
  EXPECT_EQ(probe.CallStatic<std::string>("echo", "after"), "after");
}

TEST_F(JniRuntimeTest, ThreadsOfOurOwnAreAttached) {
  std::string result;
  std::thread t([&] { result = probe.CallStatic<std::string>("echo", "from a C++ thread"); });
  t.join();
  EXPECT_EQ(result, "from a C++ thread");
}

TEST_F(JniRuntimeTest, ProxiesAnswerJavaWithTheHandlersResults) {
  std::vector<std::string> seen;
  JavaObject comparator =
      runtime->CreateProxy("java.util.Comparator", MakeInvocationHandler([&](const std::string& method, auto& args) {
                             seen.push_back(method);
                             auto a = std::get<std::string>(args.at(0));
                             auto b = std::get<std::string>(args.at(1));
                             return JavaValue(std::in_place_type<std::int32_t>, int(a.size()) - int(b.size()));
                           }));
  EXPECT_EQ(probe.CallStatic<int>("compare", comparator, "a", "bbb"), -2);
  EXPECT_EQ(seen, std::vector<std::string>{"compare"});
  EXPECT_EQ(probe.CallStatic<std::string>("proxyFacts", comparator), "true true true");

  JavaObject upper = runtime->CreateProxy("java.util.function.Function",
                                          MakeInvocationHandler([](const std::string&, auto& args) {
                                            return JavaValue(std::get<std::string>(args.at(0)) + "!");
                                          }));
  EXPECT_EQ(probe.CallStatic<std::string>("apply", upper, "文字"), "文字!");
}

TEST_F(JniRuntimeTest, AFailingHandlerThrowsInJava) {
  JavaObject failing = runtime->CreateProxy("java.lang.Runnable", MakeInvocationHandler([](auto&, auto&) -> JavaValue {
                                              throw std::runtime_error("handler broke");
                                            }));
  EXPECT_EQ(probe.CallStatic<std::string>("runOnThread", failing), "java.lang.RuntimeException: handler broke");
}

TEST_F(JniRuntimeTest, AProxyCanBeCalledFromAJavaThread) {
  std::thread::id ranOn;
  JavaObject runnable = runtime->CreateProxy("java.lang.Runnable", MakeInvocationHandler([&](auto&, auto&) {
                                               ranOn = std::this_thread::get_id();
                                               return JavaValue{};
                                             }));
  EXPECT_EQ(probe.CallStatic<std::string>("runOnThread", runnable), "ran on worker");
  EXPECT_NE(ranOn, std::thread::id());
  EXPECT_NE(ranOn, std::this_thread::get_id());
}

TEST_F(JniRuntimeTest, FloatsReachAProxyAsFloats) {
  std::vector<JavaValue> received;
  JavaObject listener = runtime->CreateProxy("com.chivox.AIEngineHelper$OnVestaVolume",
                                             MakeInvocationHandler([&](auto&, auto& args) {
                                               received = args;
                                               return JavaValue{};
                                             }));
  JavaClass helper = runtime->FindClass("com.chivox.AIEngineHelper");
  helper.CallStatic<JavaObject>("getInstance").Call("SetVolumeListener", listener);
  EXPECT_TRUE(helper.CallStatic<bool>("reportVolume", 0.1f));
  ASSERT_EQ(received.size(), 1u);
  ASSERT_TRUE(std::holds_alternative<float>(received[0]));
  EXPECT_EQ(std::get<float>(received[0]), 0.1f);
}

TEST_F(JniRuntimeTest, AProxyOfAMissingInterfaceRaises) {
  EXPECT_THROW(runtime->CreateProxy("no.such.Listener", MakeInvocationHandler([](auto&, auto&) { return JavaValue{}; })),
               JavaCallError);
  EXPECT_THROW(runtime->CreateProxy("com.orlimet.doubles.Probe",  // a class, not an interface
                                    MakeInvocationHandler([](auto&, auto&) { return JavaValue{}; })),
               JavaException);
}

TEST_F(JniRuntimeTest, RunOnUiThreadRunsTheTaskOnTheActivitysThread) {
  JavaObject activity =
      runtime->FindClass(orlimet::build_settings::kPlayerJavaClass).GetStatic<JavaObject>("currentActivity");
  std::thread::id ranOn;
  RunOnUiThread(activity, [&] {
    ranOn = std::this_thread::get_id();
    activity.Call<JavaObject>("getWindow").Call("setFlags", 0x400, -1);
  });
  EXPECT_NE(ranOn, std::this_thread::get_id());
  EXPECT_EQ(JavaDoubles::TakeCalls(), (std::vector<std::string>{"Activity.runOnUiThread(Runnable)",
                                                                "Activity.getWindow(on ui-thread)",
                                                                "Window.setFlags(int 1024, int -1)"}));
}

// ---- Messages from Java to scene objects

class Receiver : public platform::engine::Component {
 public:
  bool AcceptsMessage(std::string_view method) const override { return method == "OnPing"; }
  void OnMessage(std::string_view method, const std::string& argument) override {
    received.push_back(std::string(method) + ":" + argument);
    thread = std::this_thread::get_id();
  }
  std::vector<std::string> received;
  std::thread::id thread;
};

class JavaMessageTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    testing_support::DoublesRuntime();
  }
};

TEST_F(JavaMessageTest, AMessageFromAJavaThreadArrivesOnTheMainThreadInALaterFrame) {
  auto go = platform::engine::GameObject::Create("Receiver");
  auto receiver = go->AddComponent<Receiver>();
  JavaDoubles::SendFromThread("Receiver", "OnPing", "文字 😀");
  JavaDoubles::AwaitThreads();
  EXPECT_TRUE(receiver->received.empty());  // queued, not delivered from the Java thread
  Frames(1);
  EXPECT_EQ(receiver->received, std::vector<std::string>{"OnPing:文字 😀"});
  EXPECT_EQ(receiver->thread, std::this_thread::get_id());
}

TEST_F(JavaMessageTest, OnlyDeclaredReceiversOfExistingObjectsAreReached) {
  auto go = platform::engine::GameObject::Create("Receiver");
  auto receiver = go->AddComponent<Receiver>();
  JavaDoubles::SendFromThread("Receiver", "OnDestroy", "x");  // not a receiver the component declares
  JavaDoubles::SendFromThread("Nobody", "OnPing", "x");
  JavaDoubles::AwaitThreads();
  Frames(2);
  EXPECT_TRUE(receiver->received.empty());
  EXPECT_TRUE(log->lines().empty());
}

TEST_F(JavaMessageTest, AMessageSentWhileAJavaCallRunsArrivesLater) {
  auto go = platform::engine::GameObject::Create("Receiver");
  auto receiver = go->AddComponent<Receiver>();
  JavaDoubles::ReplyWith("Platform.TelPhone", "Receiver", "OnPing", "called");
  JavaObject activity = JavaRuntime::Current()
                            .FindClass(orlimet::build_settings::kPlayerJavaClass)
                            .GetStatic<JavaObject>("currentActivity");
  JavaRuntime::Current()
      .FindClass("com.quorvel.common.device.Platform")
      .CallStatic<JavaObject>("getInstance", activity)
      .Call("TelPhone");
  JavaDoubles::AwaitThreads();
  Frames(1);
  EXPECT_EQ(receiver->received, std::vector<std::string>{"OnPing:called"});
}

}  // namespace

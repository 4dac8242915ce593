#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "java/java_doubles.h"
#include "native/chivox_engine.h"
#include "native/device.h"
#include "native/native_plugins.h"
#include "native_fixture.h"
#include "platform/java/java_runtime.h"

namespace {

using namespace orlimet::Client;
using NativePlugin::ChivoxEngine;
using testing_support::JavaDoubles;
using Calls = std::vector<std::string>;

class ChivoxTest : public native_test::NativeTest {
 protected:
  void SetUp() override {
    NativeTest::SetUp();
    UseAndroidWithJava();
  }
  // The facade with its bridge made and the calls of that taken.
  ChivoxEngine& Engine() {
    auto& engine = ChivoxEngine::Singleton();
    engine.chivox();
    EXPECT_EQ(JavaDoubles::TakeCalls(),
              (Calls{"AIEngineHelper.getInstance()", "AIEngineHelper.SetVolumeListener(OnVestaVolume)"}));
    return engine;
  }
  // The device component receives the speech messages once it has been read.
  void ReadDevice() {
    ASSERT_TRUE(NativePlugins::device());
    JavaDoubles::TakeCalls();
  }
  // Sends the message from a Java thread and runs the frame that delivers it.
  void JavaSends(const std::string& method, const std::string& text) {
    JavaDoubles::SendFromThread("NativePlugins", method, text);
    JavaDoubles::AwaitThreads();
    Frames(1);
  }
};

TEST_F(ChivoxTest, StartingTheEngineCompletesWhenJavaReportsIt) {
  ReadDevice();
  auto& engine = Engine();
  std::vector<bool> completions;
  const std::string config = R"({"appKey":"k-123","secretKey":"s-456","provision":"p"})";
  JavaDoubles::ReplyWith("AIEngineHelper.ChivoxNew", "NativePlugins", "OnChivoxInitComplete", "1");
  engine.ChivoxNew(config, [&](bool ok) { completions.push_back(ok); });
  EXPECT_EQ(JavaDoubles::TakeCalls(), (Calls{"AIEngineHelper.getInstance()", "AIEngineHelper.ChivoxNew(String " + config + ")"}));
  JavaDoubles::AwaitThreads();
  EXPECT_TRUE(completions.empty());  // the answer comes in a later frame
  Frames(1);
  EXPECT_EQ(completions, std::vector<bool>{true});
  // The configuration carries the vendor's keys: no line may show them.
  for (const auto& line : log->lines()) EXPECT_EQ(line.condition.find("s-456"), std::string::npos) << line.condition;
}

TEST_F(ChivoxTest, InitCompleteTextsReportSuccessOnlyForOne) {
  ReadDevice();
  auto& engine = Engine();
  std::vector<bool> completions;
  engine.ChivoxNew("{}", [&](bool ok) { completions.push_back(ok); });
  for (const char* text : {"1", "0", "2", "", "x"}) JavaSends("OnChivoxInitComplete", text);
  EXPECT_EQ(completions, (std::vector<bool>{true, false, false, false}));  // "" reports nothing
  EXPECT_EQ(log->Containing("StringToInt error from x").size(), 1u);
}

TEST_F(ChivoxTest, ResultsGoUntouchedToTheLatestStartsCallback) {
  ReadDevice();
  auto& engine = Engine();
  std::vector<std::string> first, second;
  JavaDoubles::Answer("AIEngineHelper.ChivoxStart", "7");
  EXPECT_EQ(engine.ChivoxStart(R"({"refText":"苹果"})", [&](const std::string& r) { first.push_back(r); }), 7);
  JavaSends("OnChivoxMessageReceived", R"({"result":{"overall":90},"emoji":"😀"})");
  JavaSends("OnChivoxMessageReceived", "again");  // a callback stays stored after it ran
  engine.ChivoxStart("{}", [&](const std::string& r) { second.push_back(r); });
  JavaSends("OnChivoxMessageReceived", "late");
  EXPECT_EQ(first, (std::vector<std::string>{R"({"result":{"overall":90},"emoji":"😀"})", "again"}));
  EXPECT_EQ(second, std::vector<std::string>{"late"});
  EXPECT_EQ(JavaDoubles::TakeCalls(), (Calls{"AIEngineHelper.getInstance()", R"(AIEngineHelper.ChivoxStart(String {"refText":"苹果"}))",
                                             "AIEngineHelper.getInstance()", "AIEngineHelper.ChivoxStart(String {})"}));
}

TEST_F(ChivoxTest, ResultsBeforeAnyStartAreDropped) {
  ReadDevice();
  Engine();
  JavaSends("OnChivoxMessageReceived", "nobody waits");
  JavaSends("OnChivoxInitComplete", "1");
  EXPECT_TRUE(Lines().empty());
}

TEST_F(ChivoxTest, MessagesBeforeTheDeviceIsReadReachNobody) {
  auto& engine = Engine();
  bool called = false;
  engine.ChivoxNew("{}", [&](bool) { called = true; });
  NativePlugins::Singleton();  // the host exists, its device component not yet
  JavaSends("OnChivoxInitComplete", "1");
  EXPECT_FALSE(called);
  EXPECT_TRUE(log->lines().empty());
}

TEST_F(ChivoxTest, StopGivesTheRecordFileAfterStopping) {
  auto& engine = Engine();
  JavaDoubles::Answer("AIEngineHelper.GetRecordFileName", "/sdcard/录音.wav");
  EXPECT_EQ(engine.ChivoxStop(), "/sdcard/录音.wav");
  EXPECT_EQ(JavaDoubles::TakeCalls(), (Calls{"AIEngineHelper.getInstance()", "AIEngineHelper.ChivoxStop()",
                                             "AIEngineHelper.getInstance()", "AIEngineHelper.GetRecordFileName()"}));
  EXPECT_EQ(engine.GetRecordFile(), "/sdcard/录音.wav");
  JavaDoubles::Answer("AIEngineHelper.ChivoxDelete", "-2");
  EXPECT_EQ(engine.ChivoxDelete(), -2);
}

TEST_F(ChivoxTest, IsRecordingOnlyForOne) {
  auto& engine = Engine();
  for (const auto& [java, recording] : std::vector<std::pair<const char*, bool>>{{"1", true}, {"0", false}, {"2", false}, {"-1", false}}) {
    JavaDoubles::Answer("AIEngineHelper.IsRecording", java);
    EXPECT_EQ(engine.IsRecording(), recording) << java;
  }
}

TEST_F(ChivoxTest, SerialNumberOperationsMakeNoJavaCall) {
  auto& engine = Engine();
  const auto file = persistent->path() / "serial_number";
  std::ofstream(file) << "old";
  EXPECT_EQ(engine.GenSerialnumber("app-key", "secret-key"), "serial_number");
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_EQ(engine.GenSerialnumber("app-key", "secret-key"), "serial_number");  // nothing to delete
  EXPECT_EQ(engine.GetSerialnumber(), "serial_number");
  EXPECT_EQ(engine.GetDeviceID(), "device_id");
  EXPECT_EQ(engine.GetRecordFile(), "");
  JavaDoubles::TakeCalls();
  engine.PutbackAudio();
  engine.AiengineOpt(1, {1, 2}, 2);
  engine.ChivoxFeed({1, 2, 3});
  EXPECT_TRUE(JavaDoubles::TakeCalls().empty());
  for (const auto& line : log->lines()) EXPECT_EQ(line.condition.find("secret-key"), std::string::npos);
}

TEST_F(ChivoxTest, TheVolumeListenerTakesReportsFromJava) {
  Engine();
  auto helper = platform::java::JavaRuntime::Current().FindClass("com.chivox.AIEngineHelper");
  EXPECT_TRUE(helper.CallStatic<bool>("reportVolume", 0.75f));
}

TEST_F(ChivoxTest, AFailingJavaCallRaisesAndAFailedBridgeIsMadeAgain) {
  JavaDoubles::AnswerNull("AIEngineHelper.getInstance");
  EXPECT_THROW(ChivoxEngine::Singleton().ChivoxStop(), platform::java::JavaNullReference);
  JavaDoubles::Reset();
  auto& engine = Engine();  // made anew on the next use
  JavaDoubles::Fail("AIEngineHelper.ChivoxStart", "engine not ready");
  EXPECT_THROW(engine.ChivoxStart("{}", nullptr), platform::java::JavaException);
}

}  // namespace

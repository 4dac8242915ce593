#include "platform/crash/crash_report_agent.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/log.h"

namespace {

using platform::crash::CrashReportAgent;
using platform::engine::Debug;
using platform::engine::LogStream;
using platform::engine::LogType;

constexpr const char* kAppId = "0a1b2c3d4e";

struct Seen {
  std::string who, condition, stack;
  LogType type;
};

class CrashReportAgentTest : public ::testing::Test {
 protected:
  void SetUp() override { CrashReportAgent::ResetForTests(); }
  void TearDown() override { CrashReportAgent::ResetForTests(); }

  int Record(const std::string& who) {
    return CrashReportAgent::RegisterLogCallback(
        [this, who](const std::string& c, const std::string& s, LogType t) { seen.push_back({who, c, s, t}); });
  }
  std::vector<Seen> seen;
};

TEST_F(CrashReportAgentTest, CallbacksHearNothingUntilInitialised) {
  Record("a");
  Debug::LogError("before", "stack0");
  EXPECT_TRUE(seen.empty());
  EXPECT_FALSE(CrashReportAgent::IsInitialized());

  CrashReportAgent::InitWithAppId(kAppId);
  Debug::LogError("after", "stack1");
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].condition, "after");
  EXPECT_EQ(seen[0].stack, "stack1");
  EXPECT_EQ(seen[0].type, LogType::Error);
}

TEST_F(CrashReportAgentTest, EveryMessageGoesToEachCallbackInRegistrationOrder) {
  CrashReportAgent::InitWithAppId(kAppId);
  Record("first");
  int second = Record("second");
  Record("third");
  Debug::LogWarning("w");
  LogStream::Instance().Emit("odd", "", static_cast<LogType>(9));  // passed on as given
  ASSERT_EQ(seen.size(), 6u);
  EXPECT_EQ(seen[0].who + seen[1].who + seen[2].who, "firstsecondthird");
  EXPECT_EQ(seen[3].type, static_cast<LogType>(9));

  seen.clear();
  CrashReportAgent::UnregisterLogCallback(second);
  Debug::Log("x");
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].who + seen[1].who, "firstthird");
}

TEST_F(CrashReportAgentTest, SecondInitDoesNotDeliverTwice) {
  Record("a");
  CrashReportAgent::InitWithAppId(kAppId);
  CrashReportAgent::InitWithAppId("ffffffffff");
  Debug::Log("once");
  EXPECT_EQ(seen.size(), 1u);
}

TEST_F(CrashReportAgentTest, MalformedAppIdIsRefused) {
  for (const char* id : {"", "0a1b2c3d4", "0a1b2c3d4e5", "0A1B2C3D4E", "0a1b2c3d4g", "0a1b2c3d4 "}) {
    SCOPED_TRACE(id);
    EXPECT_THROW(CrashReportAgent::InitWithAppId(id), std::invalid_argument);
    EXPECT_FALSE(CrashReportAgent::IsInitialized());
  }
}

TEST_F(CrashReportAgentTest, AFailingCallbackDoesNotStopTheOthers) {
  CrashReportAgent::InitWithAppId(kAppId);
  CrashReportAgent::RegisterLogCallback(
      [](const std::string&, const std::string&, LogType) { throw std::runtime_error("boom"); });
  Record("after");
  EXPECT_NO_THROW(Debug::LogError("e"));
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].who, "after");
}

TEST_F(CrashReportAgentTest, ResetStopsListening) {
  Record("a");
  CrashReportAgent::InitWithAppId(kAppId);
  CrashReportAgent::ResetForTests();
  Record("b");
  Debug::Log("x");
  EXPECT_TRUE(seen.empty());
}

TEST(CrashReportAgentDeathTest, UncaughtExceptionReachesTheCallbacksBeforeTheProcessEnds) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        CrashReportAgent::ResetForTests();
        CrashReportAgent::RegisterLogCallback([](const std::string& c, const std::string&, LogType t) {
          std::fprintf(stderr, "agent saw type %d: %s\n", static_cast<int>(t), c.c_str());
        });
        CrashReportAgent::InitWithAppId(kAppId);
        CrashReportAgent::EnableExceptionHandler();
        // Nothing catches an exception that leaves a thread's function.
        std::thread([] { throw std::runtime_error("left uncaught"); }).join();
      },
      "agent saw type 4: runtime_error: left uncaught");
}

}  // namespace

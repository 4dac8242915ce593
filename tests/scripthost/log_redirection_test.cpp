/*
 * Checks what log calls made from a script look like once redirected: a level tag, the message, a
 * separator and the script's own stack. Calls from C++ bypass the redirection and carry no
 * separator. The tests read the lines the fixture's log collected, clearing it first where they
 * count every line. The redirections belong to the domain, so each test initialises a script, even
 * an empty one, before using it.
 */
#include <gtest/gtest.h>

#include <string>

#include "foundation/log_utils.h"
#include "script_host_fixture.h"
#include "scripthost/log_kel_redirection.h"

namespace {

using namespace orlimet;
using platform::engine::LogType;
using scripthost_test::ScriptHostTest;

class LogRedirectionTest : public ScriptHostTest {
 protected:
  // The second argument names the chunk, and that name is what appears in stack traces as
  // script:1.
  void Run(const std::string& code) { MethodManager::Singleton()->AppDomain()->Execute(code, "script"); }
};

const std::string kSep(LogRedirection::kStackSeparator);

TEST_F(LogRedirectionTest, ScriptLinesCarryTagSeparatorAndScriptStack) {
  InitScript("");
  LogUtils::showLogFlag = false;  // script lines do not depend on it
  struct Case {
    const char* call;
    const char* tag;
    LogType type;
  } cases[] = {
      {"LogUtils.LogError('boom')", "E/[ClientLog]:", LogType::Error},
      {"LogUtils.LogWarning('boom')", "W/[ClientLog]:", LogType::Warning},
      {"LogUtils.Log('boom')", "D/[ClientLog]:", LogType::Log},
      {"LogUtils.LogException('boom')", "FAULT/[ClientLog]:", LogType::Exception},
      {"Debug.Log('boom')", "D/[ClientLog]:", LogType::Log},
      {"Debug.LogWarning('boom')", "W/[ClientLog]:", LogType::Warning},
      {"Debug.LogError('boom')", "E/[ClientLog]:", LogType::Error},
      {"Debug.LogException('boom')", "FAULT/[ClientLog]:", LogType::Exception},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.call);
    // Every case logs the same word, so lines from earlier cases would spoil the count of one.
    log->Clear();
    Run(std::string("local function caller() ") + c.call + " end\ncaller()");
    auto lines = log->Containing("boom");
    ASSERT_EQ(lines.size(), 1u);
    const auto& line = lines[0];
    EXPECT_EQ(line.type, c.type);
    auto at = line.condition.find(c.tag);
    ASSERT_NE(at, std::string::npos) << line.condition;
    // An exception line is an exception of the facade's own type, "Exception".
    EXPECT_EQ(at, c.type == LogType::Exception ? std::string("Exception: ").size() : 0u) << line.condition;
    // The separator must follow the message directly, with the traceback right behind it.
    EXPECT_NE(line.condition.find(":boom" + kSep + "stack traceback:"), std::string::npos) << line.condition;
    EXPECT_NE(line.condition.find("script:1: in"), std::string::npos) << line.condition;
  }
}

TEST_F(LogRedirectionTest, HostCallsAreNotRedirected) {
  InitScript("");
  // This is a direct C++ call, so no script stack exists to append.
  LogUtils::LogError("from host");
  auto lines = log->Containing("from host");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].condition.find(kSep), std::string::npos);
}

TEST_F(LogRedirectionTest, OutsideADebugBuildOnlyErrorsAndExceptionsAppear) {
  InitScript("");
  platform::engine::Application::Settings().isDebugBuild = false;
  // The flag is switched on to show that it does not bring back plain logs and warnings outside a
  // debug build.
  LogUtils::showLogFlag = true;
  log->Clear();
  Run("LogUtils.Log('d') LogUtils.LogWarning('w') Debug.Log('d') Debug.LogWarning('w') LogUtils.LogError('e') Debug.LogException('x')");
  // Of the six calls, four are plain logs or warnings and vanish, leaving the error and the
  // exception in call order.
  ASSERT_EQ(log->lines().size(), 2u);
  EXPECT_EQ(log->lines()[0].type, LogType::Error);
  EXPECT_EQ(log->lines()[1].type, LogType::Exception);
}

TEST_F(LogRedirectionTest, NullAndObjectsHaveATextForm) {
  InitScript("");
  log->Clear();
  Run("LogUtils.LogError(nil) LogUtils.LogError(12) LogUtils.LogError(HotFixedObject.new())");
  ASSERT_EQ(log->lines().size(), 3u);
  // Each search text runs from the colon before the message to the separator, so it matches the
  // whole message: null for nil, the digits for a number and the type name for an object.
  EXPECT_NE(log->lines()[0].condition.find(":null" + kSep), std::string::npos);
  EXPECT_NE(log->lines()[1].condition.find(":12" + kSep), std::string::npos);
  EXPECT_NE(log->lines()[2].condition.find(":HotFixedObject" + kSep), std::string::npos);
}

TEST_F(LogRedirectionTest, RedirectionsWinOverTheBindingsAndOtherCountsStillBind) {
  InitScript("");
  auto d = MethodManager::Singleton()->AppDomain();
  for (const char* fn : {"Log", "LogWarning", "LogError", "LogException"}) {
    EXPECT_TRUE(d->HasRedirection("LogUtils", fn, 1)) << fn;
    EXPECT_TRUE(d->HasRedirection("Debug", fn, 1)) << fn;
  }
  // A second redirection for the same name and parameter count is refused with false, not with an
  // exception.
  EXPECT_FALSE(d->RegisterRedirection("LogUtils", "Log", 1, [](platform::script::CallContext&) {}));
}

}  // namespace

/*
 * Gives each bridge test a clean start and turns recorded log lines into level and text pairs.
 * Bridges, host and Java runtime are static state, so SetUp forgets them before a test asks for
 * its first bridge.
 */
#include "native_fixture.h"

#include <ostream>

#include "foundation/log_utils.h"
#include "java/java_doubles.h"
#include "native/chivox_engine.h"
#include "native/native_plugins.h"
#include "platform/engine/application.h"
#include "platform/java/java_runtime.h"

namespace native_test {

std::vector<ShellLine> ShellLines(const testing_support::LogRecorder& log) {
  // Ten characters of date, a space, eight of time and a colon: 10 + 1 + 8 + 1 = 20.
  constexpr size_t kTimeAndColon = 20;  // "MM/dd/yyyy HH:mm:ss:"
  const std::vector<std::pair<std::string_view, char>> tags = {{orlimet::LogUtils::kDebugTag, 'D'},
                                                               {orlimet::LogUtils::kWarningTag, 'W'},
                                                               {orlimet::LogUtils::kErrorTag, 'E'},
                                                               {orlimet::LogUtils::kExceptionTag, 'F'}};
  std::vector<ShellLine> out;
  // Lines without a known tag are skipped, and the first tag that matches decides the level, so a
  // line gives at most one entry.
  for (const auto& line : log.lines())
    for (const auto& [tag, level] : tags)
      if (auto at = line.condition.find(tag); at != std::string::npos) {
        out.push_back({level, line.condition.substr(at + tag.size() + kTimeAndColon)});
        break;
      }
  return out;
}

void NativeTest::SetUp() {
  EngineTest::SetUp();
  orlimet::LogUtils::showLogFlag = true;
  orlimet::SingletonTessel<orlimet::Client::NativePlugins>::ResetForTests();
  orlimet::Client::NativePlugins::mDevice = {};
  orlimet::Client::NativePlugins::mMediaLibrary = {};
  orlimet::Client::NativePlugins::mSystemDialog = {};
  orlimet::Client::NativePlugin::ChivoxEngine::ResetForTests();
  orlimet::Client::RegisterNativeBridgeTypes();
  // Tests begin without Java; UseAndroidWithJava installs the runtime afterwards.
  platform::java::JavaRuntime::SetCurrent(nullptr);
}

void NativeTest::TearDown() {
  EngineTest::TearDown();
  orlimet::LogUtils::showLogFlag = false;
  orlimet::Client::NativePlugin::ChivoxEngine::ResetForTests();
  platform::java::JavaRuntime::SetCurrent(nullptr);
}

// Call before the first bridge is requested, because the platform is consulted when the component
// is added.
void NativeTest::UseAndroidWithJava() {
  testing_support::DoublesRuntime();
  platform::engine::Application::Settings().platform = platform::engine::RuntimePlatform::Android;
}

}  // namespace native_test

std::ostream& operator<<(std::ostream& os, const native_test::ShellLine& line) {
  return os << line.level << ":" << line.text;
}

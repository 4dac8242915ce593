#pragma once
// A fresh player wired as the real player wires it (RegisterShell), with the process-wide
// state of the shell reset before and after each test.

#include "bindings/shell_registration.h"
#include "foundation/log_utils.h"
#include "foundation/manager_center.h"
#include "foundation/singleton_tessel.h"
#include "foundation/type_registry.h"
#include "native/native_plugins.h"
#include "platform/crash/crash_report_agent.h"
#include "platform/dispatch/main_thread_dispatcher.h"
#include "platform/engine/application.h"
#include "platform/http/http_manager.h"
#include "scripthost/client_app.h"
#include "scripthost/client_message_dis_patcher.h"
#include "support/engine_fixture.h"

namespace startup_test {

class ShellTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Reset();
    platform::engine::Application::Settings().isDebugBuild = true;
    orlimet::RegisterShell(orlimet::TypeRegistry::Instance(), *player);
  }
  void TearDown() override {
    player.reset();  // destroys the hosts while the registry still holds the managers
    Reset();
    EngineTest::TearDown();
  }
  static void Reset() {
    platform::http::HTTPManager::ResetForTests();
    platform::dispatch::MainThreadDispatcher::Instance().ResetForTests();
    orlimet::ManagerCenter::ResetForTests();
    orlimet::LogUtils::ResetForTests();
    platform::crash::CrashReportAgent::ResetForTests();
    orlimet::SingletonTessel<orlimet::ClientApp>::ResetForTests();
    orlimet::SingletonTessel<orlimet::Client::NativePlugins>::ResetForTests();
    orlimet::ClientMessageDisPatcher::Singleton = {};
  }
};

}  // namespace startup_test

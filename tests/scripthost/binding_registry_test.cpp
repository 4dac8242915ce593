// The shell's bindings as the start-up makes them: the log redirections first, then every
// subsystem's bindings, with a second overload of one parameter count refused.

#include <gtest/gtest.h>

#include <memory>

#include "foundation/timer_manager.h"
#include "foundation/type_registry.h"
#include "platform/script/binder.h"
#include "script_host_fixture.h"
#include "scripthost/log_kel_redirection.h"

namespace {

using namespace orlimet;
using platform::script::BindingError;
using platform::script::ScriptDomain;
using scripthost_test::ScriptHostTest;

class BindingRegistryTest : public ScriptHostTest {};

TEST_F(BindingRegistryTest, TheShellBindsEachMemberOncePerParameterCount) {
  auto d = ScriptDomain::Create();
  LogRedirection::LogKelRedirection(*d);
  auto info = TypeRegistry::Instance().FindClass(MethodManager::kBindingRegistryName);
  ASSERT_TRUE(info && info->construct);
  auto registry = TypeRegistry::As<IBindingRegistry>(*info, info->construct());
  ASSERT_TRUE(registry);
  EXPECT_NO_THROW(registry->Initialize(d));
  // The redirections won over the bindings of the same calls, without an error.
  EXPECT_TRUE(d->HasRedirection("LogUtils", "Log", 1));
  d->Execute("LogUtils.Log('through the redirection')");
  // Any other second overload is refused, by name.
  try {
    d->Class<TimerManager>("TimerManager").StaticFunction("Clear", &TimerManager::Clear);
    ADD_FAILURE() << "a second TimerManager.Clear was dropped without a word";
  } catch (const BindingError& e) {
    EXPECT_NE(std::string(e.what()).find("TimerManager.Clear is bound twice"), std::string::npos) << e.what();
  }
  EXPECT_THROW(registry->Initialize(d), BindingError);
}

}  // namespace

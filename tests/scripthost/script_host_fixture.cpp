#include "script_host_fixture.h"

#include <stdexcept>

#include "bindings/bindings.h"
#include "build_settings.h"
#include "config/game_config.h"
#include "foundation/log_utils.h"
#include "foundation/manager_center.h"
#include "foundation/timer_manager.h"
#include "foundation/type_registry.h"
#include "platform/dispatch/main_thread_dispatcher.h"
#include "platform/engine/file_io.h"
#include "platform/tween/tween_engine.h"
#include "scripthost/client_app.h"
#include "scripthost/client_message_dis_patcher.h"
#include "scripthost/orlimet_method_adapter.h"

namespace scripthost_test {

using namespace orlimet;

Packed PackScript(const std::string& lua) {
  auto pem = platform::engine::ReadWholeFile(ORLIMET_SOURCE_DIR "/config/demo-script-signing.pem");
  if (!pem) throw std::runtime_error("no demo signing key");
  return platform::crypto::PackScript(lua, build_settings::kAssemblyKey, build_settings::kAssemblyIv, *pem);
}

void ScriptHostTest::SetUp() {
  EngineTest::SetUp();
  ManagerCenter::ResetForTests();
  LogUtils::ResetForTests();
  SingletonTessel<ClientApp>::ResetForTests();
  ClientMessageDisPatcher::Singleton = {};
  platform::dispatch::MainThreadDispatcher::Instance().ResetForTests();
  platform::dispatch::MainThreadDispatcher::Initialize(player.get());
  platform::engine::Application::Settings().isDebugBuild = true;
  RegisterScriptHost(TypeRegistry::Instance());
  WriteFile(packaged->path() / "Orlimet" / "Config" / "game.json",
            R"({"version":"1.2","apiUrl":"http://127.0.0.1:1","showLogFlag":"true","env":"test","model":"Vesta"})");
  ManagerCenter::Singleton().Add(std::make_shared<TimerManager>());
}

void ScriptHostTest::TearDown() {
  player.reset();  // destroys the hosts while the registry still holds the managers
  ManagerCenter::ResetForTests();
  SingletonTessel<ClientApp>::ResetForTests();
  ClientMessageDisPatcher::Singleton = {};
  platform::dispatch::MainThreadDispatcher::Instance().ResetForTests();
  LogUtils::ResetForTests();
  EngineTest::TearDown();
}

std::string ScriptHostTest::PackagedPath(const std::string& name) const {
  return (packaged->path() / "Orlimet" / "Android" / name).string();
}

std::string ScriptHostTest::DownloadedPath(const std::string& name) const {
  return (persistent->path() / "archive" / "Orlimet" / "1.2" / name).string();
}

void ScriptHostTest::InstallPackaged(const Packed& p) {
  WriteFile(PackagedPath("Orlimet.bytes"), p.bytes);
  WriteFile(PackagedPath("Orlimet.bytes.sig"), p.signature);
}

void ScriptHostTest::InstallDownloaded(const Packed& p) {
  WriteFile(DownloadedPath("Orlimet.bytes"), p.bytes);
  WriteFile(DownloadedPath("Orlimet.bytes.sig"), p.signature);
}

std::shared_ptr<MethodManager> ScriptHostTest::RegisterManager(std::shared_ptr<orlimet::IMethodAdapter> adapter) {
  auto mm = std::make_shared<MethodManager>(std::move(adapter), "Orlimet");
  ManagerCenter::Singleton().Add(mm);
  if (!GameConfig::Singleton()) ManagerCenter::Singleton().Add(std::make_shared<GameConfig>("Orlimet"));
  return mm;
}

std::shared_ptr<MethodManager> ScriptHostTest::InitScript(const std::string& lua) {
  InstallPackaged(PackScript(lua));
  auto mm = RegisterManager();
  mm->Init();
  return mm;
}

std::shared_ptr<MethodManager> ScriptHostTest::InitProductScript(const std::string& lua) {
  InstallPackaged(PackScript(lua));
  auto mm = RegisterManager(std::make_shared<orlimet::OrlimetMethodAdapter>());
  mm->Init();
  return mm;
}

platform::script::ScriptValue ScriptHostTest::Global(const std::string& path) const {
  auto mm = MethodManager::Singleton();
  return mm && mm->AppDomain() ? mm->AppDomain()->Global(path) : platform::script::ScriptValue();
}

}  // namespace scripthost_test

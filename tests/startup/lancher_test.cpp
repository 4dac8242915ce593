#include <gtest/gtest.h>

#include <filesystem>

#include "bindings/shell_registration.h"
#include "config/game_config.h"
#include "foundation/log_utils.h"
#include "foundation/manager_center.h"
#include "foundation/timer_manager.h"
#include "foundation/type_registry.h"
#include "platform/crash/crash_report_agent.h"
#include "platform/dispatch/main_thread_dispatcher.h"
#include "platform/http/http_manager.h"
#include "scripthost/method_manager.h"
#include "shell_fixture.h"
#include "startup/down_load_manager.h"
#include "startup/lancher.h"
#include "startup/r_asset_map.h"
#include "startup/version_upgrade_manager.h"

using namespace orlimet;
using platform::engine::GameObject;
using platform::engine::Handle;

namespace {

class LancherTest : public startup_test::ShellTest {
 protected:
  void WriteConfig(const std::string& text) { WriteFile(packaged->path() / "Orlimet/Config/game.json", text); }

  template <class T>
  Handle<T> AddPanel(const std::string& name) {
    return GameObject::Create(name)->AddComponent<T>();
  }
};

TEST_F(LancherTest, StartUpRegistersEveryManagerKeepsTheTempFolderAndEmptiesTheCache) {
  WriteConfig(R"({"version":"1.0","apiUrl":"http://127.0.0.1:9","showLogFlag":"false","env":"t","model":"Vesta"})");
  WriteFile(persistent->path() / "temp/partial.download", "staged bytes");
  WriteFile(persistent->path() / "HTTPCache/old", "cached");
  ManagerCenter::Singleton().Init("Orlimet", false);
  auto& center = ManagerCenter::Singleton();
  EXPECT_TRUE(center.Get<MethodManager>());
  EXPECT_TRUE(center.Get<GameConfig>());
  EXPECT_TRUE(center.Get<DownLoadManager>());
  EXPECT_TRUE(center.Get<RAssetMap>());
  EXPECT_TRUE(center.Get<TimerManager>());
  EXPECT_TRUE(center.Get<VersionUpgradeManager>());
  EXPECT_EQ(center.Get<MethodManager>()->GetMethodName(), "Orlimet");
  EXPECT_TRUE(std::filesystem::exists(persistent->path() / "temp/partial.download"));
  EXPECT_FALSE(std::filesystem::exists(persistent->path() / "HTTPCache"));
}

TEST_F(LancherTest, AFailingManagerLeavesTheOnesBeforeItRegistered) {
  WriteConfig("{broken");
  EXPECT_THROW(ManagerCenter::Singleton().Init("Orlimet", false), GameConfigError);
  auto& center = ManagerCenter::Singleton();
  EXPECT_TRUE(center.Get<MethodManager>());  // created before the configuration
  EXPECT_FALSE(center.Get<GameConfig>());
  EXPECT_FALSE(center.Get<DownLoadManager>());
  EXPECT_FALSE(center.Get<VersionUpgradeManager>());
}

TEST_F(LancherTest, AfterAFailedStartUpTheLauncherWaitsWithItsLoadingPanel) {
  auto loading = AddPanel<LoadingPanel>("Loading");
  auto go = GameObject::Create("Lancher");
  go->SetActive(false);
  auto lancher = go->AddComponent<Lancher>();
  lancher->mPanels = {loading};
  go->SetActive(true);  // no game.json: the start-up raises, the engine logs it
  Frames(4);
  EXPECT_FALSE(lancher->startedUp());
  EXPECT_EQ(lancher->status(), Lancher::UpdateStatus::Notyet);
  EXPECT_TRUE(loading->gameObject()->activeSelf());
  EXPECT_FALSE(log->Containing("GameConfigError").empty());
}

TEST_F(LancherTest, ShowUIKeepsTheLoadingPanelBeneathEveryPrompt) {
  auto loading = AddPanel<LoadingPanel>("Loading");
  auto release = AddPanel<ReleaseUpdatePanel>("Release");
  auto hotfix = AddPanel<HotfixUpdatePanel>("Hotfix");
  auto lancher = GameObject::Create("L")->AddComponent<Lancher>();

  lancher->mPanels = {loading, release, nullptr, hotfix};
  auto shown = lancher->ShowUI<HotfixUpdatePanel>();
  EXPECT_EQ(shown.Get(), hotfix.Get());
  EXPECT_TRUE(loading->gameObject()->activeSelf());
  EXPECT_FALSE(release->gameObject()->activeSelf());
  EXPECT_TRUE(hotfix->gameObject()->activeSelf());

  lancher->mPanels = {loading, hotfix};
  EXPECT_FALSE(lancher->ShowUI<ReleaseUpdatePanel>());
  EXPECT_TRUE(loading->gameObject()->activeSelf());
  EXPECT_FALSE(hotfix->gameObject()->activeSelf());

  lancher->ShowUI<LoadingPanel>();
  EXPECT_TRUE(loading->gameObject()->activeSelf());
  lancher->mPanels.clear();
  EXPECT_FALSE(lancher->ShowUI<LoadingPanel>());
}

}  // namespace

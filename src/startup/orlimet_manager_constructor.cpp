#include "startup/orlimet_manager_constructor.h"

#include "config/game_config.h"
#include "foundation/log_utils.h"
#include "foundation/manager_center.h"
#include "foundation/orlimet_log_adapter.h"
#include "foundation/path_utils.h"
#include "foundation/timer_manager.h"
#include "platform/dispatch/main_thread_dispatcher.h"
#include "scripthost/method_manager.h"
#include "scripthost/orlimet_method_adapter.h"
#include "startup/down_load_manager.h"
#include "startup/launch_record.h"
#include "startup/downloader_manager_log.h"
#include "startup/r_asset_map.h"
#include "startup/update_set.h"
#include "startup/version_upgrade_manager.h"

namespace orlimet {

namespace {

// A launch that was under way when the last process ended never finished: its set failed to
// start, whatever ended it, and the set before it starts instead, as after a failure seen at
// the hand-over. Before anything reads the resource folder.
void RollBackUnfinishedLaunch() {
  auto version = LaunchRecord::Read();
  if (!version) return;
  const std::string failed = "The downloaded content " + *version + " did not finish starting last time, ";
  try {
    // Gone first: a stop during the roll-back tries the set again rather than rolling back twice.
    LaunchRecord::Remove();
    if (UpdateSet::RestorePrevious(nullptr)) {
      LaunchRecord::MarkRolledBackAtStart();
      LogUtils::LogError(failed + "starting the content that started before");
      return;
    }
  } catch (const std::exception& e) {
    // The restore's own record stays, and the next start finishes it.
    LogUtils::LogException(e);
    return;
  }
  if (UpdateSet::SetAsideFailedContent()) LogUtils::LogError(failed + "starting the packaged content");
}

}  // namespace

void OrlimetManagerConstructor::Register(TypeRegistry& registry) {
  registry.RegisterClass<OrlimetManagerConstructor>(
      "OrlimetManagerConstructor",
      [] { return std::shared_ptr<OrlimetManagerConstructor>(new OrlimetManagerConstructor()); });
}

void OrlimetManagerConstructor::Init(const std::string& methodName, bool editor) {
  auto& center = ManagerCenter::Singleton();
  LogUtils::Init(std::make_shared<OrlimetLogAdapter>());
  PathUtils::DirectoryCreate(PathUtils::TempPath(), true);

  auto methodManager = std::make_shared<MethodManager>(std::make_shared<OrlimetMethodAdapter>(), methodName);
  if (editor) methodManager->Init();
  center.Add(methodManager);

  center.Add(std::make_shared<GameConfig>(methodManager->GetMethodName()));
  // Before anything reads the resource folder or the app version.
  UpdateSet::RecoverAtStart();
  RollBackUnfinishedLaunch();

  auto downloader = std::make_shared<DownLoadManager>();
  center.Add(downloader->Init(std::make_shared<DownloaderManagerLog>()));

  center.Add(std::make_shared<RAssetMap>());
  center.Add(std::make_shared<TimerManager>());
  center.Add(std::make_shared<VersionUpgradeManager>());

  platform::dispatch::MainThreadDispatcher::Initialize();
  PathUtils::DirectoryDelete(PathUtils::CombinePath(PathUtils::PersistentDataPath(), "HTTPCache"), true);
}

}  // namespace orlimet

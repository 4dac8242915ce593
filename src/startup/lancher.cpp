#include "startup/lancher.h"

#include "foundation/global.h"
#include "foundation/log_utils.h"
#include "foundation/manager_center.h"
#include "foundation/string_utils.h"
#include "foundation/type_registry.h"
#include "platform/engine/application.h"
#include "platform/json/json.h"
#include "platform/tween/tween_engine.h"
#include "scripthost/client_app.h"
#include "scripthost/method_manager.h"
#include "startup/down_load_manager.h"
#include "startup/r_asset_map.h"
#include "startup/update_limits.h"
#include "startup/update_set.h"
#include "startup/version_upgrade_manager.h"

namespace orlimet {

using platform::engine::Handle;

namespace {
// The flow only runs after a start-up that registered the manager; a test or script that
// removed it gets a named error, not a null dereference.
std::shared_ptr<VersionUpgradeManager> Versions() {
  auto manager = VersionUpgradeManager::Singleton();
  if (!manager) throw InvalidOperationError("the update flow needs the registered VersionUpgradeManager");
  return manager;
}

constexpr const char* kListFailedText =
    "下载文件失败，请点击重试！\r\n\r\n<color=#FD3E58FF><size=22>请检查网络，或是否对应用开启了网络权限</size></color>";
}

void Lancher::Awake() {
  platform::engine::Screen::SetOrientation(platform::engine::ScreenOrientation::LandscapeLeft);
  platform::tween::TweenEngine::Init(256);
  ManagerCenter::Singleton().Init(Global::strMethodName(), false);
  startedUp_ = true;
  ShowUI<LoadingPanel>();
  mReryCount = 0;
}

void Lancher::Update() {
  // After a failed start-up no manager is registered: the loading panel simply stays.
  if (!startedUp_) return;
  if (mUpdateStatus == UpdateStatus::Notyet && mReryCount < mMaxRetryCount) ReqUpdate();
}

Handle<LoadingPanel> Lancher::loadingPanel() const {
  if (mPanels.empty()) return {};
  return mPanels[0].As<LoadingPanel>();
}

void Lancher::ReqUpdate() {
  auto manager = VersionUpgradeManager::Singleton();
  if (!manager) return;
  mUpdateStatus = UpdateStatus::PrePared;
  auto self = platform::engine::HandleOf(this);
  manager->ReqUpdateInfo([self](bool found) {
    if (auto l = self.Lock()) l->OnCheck(found);
  });
}

void Lancher::OnCheck(bool found) {
  if (!found) {
    OnUpdateSuccessed();
    return;
  }
  mUpdateStatus = UpdateStatus::Updating;
  auto self = platform::engine::HandleOf(this);
  auto hotFixStep = [self] {
    if (auto l = self.Lock()) l->HandOverAfterHotFixStep();
  };
  if (!UpdateMainVersion(hotFixStep)) HandOverAfterHotFixStep();
}

void Lancher::HandOverAfterHotFixStep() {
  if (!UpdateHotFixVersion()) OnUpdateSuccessed();
}

bool Lancher::UpdateMainVersion(std::function<void()> exitAction) {
  auto update = Versions()->GetUpdate(false);
  if (!update) return false;
  auto panel = ShowUI<ReleaseUpdatePanel>();
  if (!panel) {
    LogUtils::LogError("UpdateMainVersion Failed! ReleaseUpdatePanel is nil!");
    return false;
  }
  std::function<void()> onExit;
  if (update->launchType != 1) {
    onExit = [panel, exitAction] {
      if (auto p = panel.Lock()) p->Hide();
      exitAction();
    };
  }
  panel->SetUpdate(update->setupUrl, update->version, update->dec, onExit);
  return true;
}

bool Lancher::UpdateHotFixVersion() {
  auto update = Versions()->GetUpdate(true);
  if (!update || update->resourceUrl.empty()) return false;
  auto downloader = ManagerCenter::Singleton().Get<DownLoadManager>();
  if (!downloader) return false;
  auto self = platform::engine::HandleOf(this);
  const auto& bounds = UpdateLimits::Current();
  DownLoadManager::Limits limits;
  limits.maxBytes = bounds.listMaxBytes;
  limits.connectTimeout = bounds.listConnectTimeout;
  limits.timeout = bounds.listTimeout;
  downloader->HttpDownLoad(
      update->resourceUrl,
      [self](const std::string& url, const std::string& bytes) {
        if (auto l = self.Lock()) l->OnListDownloaded(url, bytes);
      },
      [self](const std::string& url) {
        if (auto l = self.Lock()) l->OnUpdateFailed(url);
      },
      nullptr, "", false, limits);
  return true;
}

void Lancher::OnListDownloaded(const std::string& url, const std::string& bytes) {
  try {
    auto list = VersionUpgradeManager::ParseResourceList(bytes);
    if (!list) {
      OnUpdateFailed(url);
      return;
    }
    auto queue = Versions()->GetNeedUpdate(*list);
    if (!queue || queue->empty()) {
      OnUpdateSuccessed();
      return;
    }
    auto panel = ShowUI<HotfixUpdatePanel>();
    if (!panel) {
      OnUpdateFailed(url);
      return;
    }
    auto self = platform::engine::HandleOf(this);
    panel->ShowUpdatePanel(queue, [self](ResInfoQueuePtr q) {
      if (auto l = self.Lock()) l->UpdateResource(std::move(q));
    });
  } catch (const std::exception& e) {
    LogUtils::LogException(e);
    // A hand-over that itself raised has run already: it is not run a second time.
    OnUpdateSuccessed();
  }
}

void Lancher::UpdateResource(ResInfoQueuePtr queue) {
  auto loading = loadingPanel();
  if (!queue || !loading) {
    OnUpdateSuccessed();
    return;
  }
  loading->SetText("正在下载文件，请稍候...");
  auto update = Versions()->GetUpdate(true);
  if (!update) {
    // The answer no longer names a hot-fix: the download cannot start, which is a failed file.
    OnDownLoadFailed("");
    return;
  }
  auto self = platform::engine::HandleOf(this);
  Versions()->UpdateResource(
      queue, update->version,
      [self] {
        if (auto l = self.Lock()) l->OnUpdateSuccessed();
      },
      [self](const std::string& url) {
        if (auto l = self.Lock()) l->OnDownLoadFailed(url);
      },
      [self](float value) {
        if (auto l = self.Lock()) l->LoadingProgress(value);
      });
}

void Lancher::LoadingProgress(float value) {
  if (auto loading = loadingPanel()) loading->SetProgress(value);
}

void Lancher::OnUpdateFailed(const std::string& url) {
  mReryCount += 1;
  if (mReryCount > mMaxRetryCount - 1) {
    mUpdateStatus = UpdateStatus::UpdateFailed;
    auto panel = ShowUI<HotfixUpdatePanel>();
    if (panel) {
      auto self = platform::engine::HandleOf(this);
      panel->ShowUpdateFailedPanel(kListFailedText, [self] {
        if (auto l = self.Lock()) l->ReTry();
      });
    }
  } else {
    mUpdateStatus = UpdateStatus::Notyet;
  }
}

void Lancher::OnDownLoadFailed(const std::string& url) {
  mReryCount = mMaxRetryCount;
  OnUpdateFailed(url);
}

void Lancher::ReTry() {
  ShowUI<LoadingPanel>();
  mReryCount = 0;
  mUpdateStatus = UpdateStatus::Notyet;
}

void Lancher::OnUpdateSuccessed() {
  mUpdateStatus = UpdateStatus::Updated;
  if (handedOver_) return;
  handedOver_ = true;
  auto methodManager = MethodManager::Singleton();
  if (!methodManager) throw InvalidOperationError("the hand-over needs the registered MethodManager");
  try {
    auto manager = VersionUpgradeManager::Singleton();
    UpdateSet::FinishPending(manager ? &manager->datas() : nullptr);
  } catch (const std::exception& e) {
    LogUtils::LogException(e);
  }
  auto handOver = [&methodManager] {
    RAssetMapLoader::Deserialize(MethodManager::GetResPath("resourceinfo"));
    methodManager->Init();
  };
  try {
    handOver();
  } catch (const std::exception& e) {
    // The downloaded content does not start: the set that started before it does, else the
    // packaged content.
    bool started = false;
    auto manager = VersionUpgradeManager::Singleton();
    if (UpdateSet::RestorePrevious(manager ? &manager->datas() : nullptr)) {
      LogUtils::LogError(StringUtils::LinkText(
          {"The downloaded content failed to start, starting the content that started before: ", e.what()}));
      try {
        handOver();
        started = true;
      } catch (const std::exception& again) {
        LogUtils::LogException(again);
      }
    }
    if (!started) {
      if (!UpdateSet::SetAsideFailedContent()) throw;
      LogUtils::LogError(StringUtils::LinkText(
          {"The downloaded content failed to start, starting the packaged content: ", e.what()}));
      handOver();
    }
  }
  UpdateSet::DropPrevious();
  SingletonTessel<ClientApp>::Singleton();
}

}  // namespace orlimet

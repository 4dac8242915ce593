#include "startup/lancher.h"

#include "foundation/global.h"
#include "foundation/log_utils.h"
#include "foundation/manager_center.h"
#include "foundation/string_utils.h"
#include "foundation/type_registry.h"
#include "platform/engine/application.h"
#include "platform/json/json.h"
#include "platform/tween/tween_engine.h"
#include "platform/ui/ui_event.h"
#include "scripthost/client_app.h"
#include "scripthost/method_manager.h"
#include "startup/down_load_manager.h"
#include "startup/r_asset_map.h"
#include "startup/update_limits.h"
#include "startup/update_set.h"
#include "startup/version_upgrade_manager.h"

namespace orlimet {

using platform::engine::Handle;
using platform::engine::HandleOf;
// Callbacks to the launcher's own steps hold it weakly: a destroyed launcher gets no calls.
template <class... A>
using Action = platform::ui::UIAction<A...>;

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
  // A commit left under way (an I/O error midway) is finished or dropped before anything new
  // is staged beside it.
  try {
    UpdateSet::FinishPending(&manager->datas());
  } catch (const std::exception& e) {
    LogUtils::LogException(e);
    OnUpdateSuccessed();
    return;
  }
  mUpdateStatus = UpdateStatus::PrePared;
  manager->ReqUpdateInfo(Action<bool>::Bind(HandleOf(this), &Lancher::OnCheck));
}

void Lancher::OnCheck(bool found) {
  if (!found) {
    OnUpdateSuccessed();
    return;
  }
  mUpdateStatus = UpdateStatus::Updating;
  if (!UpdateMainVersion(Action<>::Bind(HandleOf(this), &Lancher::HandOverAfterHotFixStep))) HandOverAfterHotFixStep();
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
  auto self = HandleOf(this);
  const auto& bounds = UpdateLimits::Current();
  DownLoadManager::Limits limits;
  limits.maxBytes = bounds.listMaxBytes;
  limits.connectTimeout = bounds.listConnectTimeout;
  limits.timeout = bounds.listTimeout;
  downloader->HttpDownLoad(
      update->resourceUrl,
      Action<const std::string&, const std::string&>::Bind(self, &Lancher::OnListDownloaded),
      Action<const std::string&>::Bind(self, &Lancher::OnUpdateFailed), nullptr, "", false, limits);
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
    panel->ShowUpdatePanel(queue, Action<ResInfoQueuePtr>::Bind(HandleOf(this), &Lancher::UpdateResource));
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
  auto self = HandleOf(this);
  Versions()->UpdateResource(
      queue, update->version, Action<>::Bind(self, &Lancher::OnUpdateSuccessed),
      Action<const std::string&>::Bind(self, &Lancher::OnDownLoadFailed),
      Action<float>::Bind(self, &Lancher::LoadingProgress));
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
      panel->ShowUpdateFailedPanel(kListFailedText, Action<>::Bind(HandleOf(this), &Lancher::ReTry));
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

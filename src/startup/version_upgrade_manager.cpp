#include "startup/version_upgrade_manager.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <unordered_map>

#include "config/game_config.h"
#include "foundation/file_utils.h"
#include "foundation/log_text.h"
#include "foundation/log_utils.h"
#include "foundation/manager_center.h"
#include "foundation/path_utils.h"
#include "foundation/string_utils.h"
#include "platform/crypto/hex.h"
#include "platform/dispatch/main_thread_dispatcher.h"
#include "platform/engine/application.h"
#include "platform/engine/prefs.h"
#include "platform/json/json.h"
#include "platform/text/uri.h"
#include "scripthost/method_manager.h"
#include "scripthost/net_work_manager.h"
#include "startup/down_load_manager.h"
#include "startup/update_limits.h"
#include "startup/update_set.h"

namespace orlimet {

namespace {

// The text of a member: a string as it stands, a number in decimal digits; nullopt otherwise.
std::optional<std::string> MemberText(const platform::json::Value& object, const char* key) {
  auto it = object.find(key);
  if (it == object.end()) return std::nullopt;
  if (it->is_string()) return it->get<std::string>();
  if (it->is_number_integer() || it->is_number_unsigned()) return it->dump();
  if (it->is_number()) return it->dump();
  return std::nullopt;
}

std::optional<platform::json::Value> StoredObject(const std::string& key) {
  const std::string text = platform::engine::PlayerPrefs::GetString(key);
  if (text.empty()) return std::nullopt;
  try {
    auto value = platform::json::Parse(text);
    if (value.is_object()) return value;
  } catch (const std::exception&) {
  }
  return std::nullopt;
}

// The account of the last user, as the downloaded script stored it; nullopt at any gap.
std::optional<std::string> StoredAccount() {
  auto system = StoredObject("Orlimet.SystemPrefs");
  if (!system) return std::nullopt;
  auto userId = MemberText(*system, "lastUserId");
  if (!userId || userId->empty()) return std::nullopt;
  auto user = StoredObject("Orlimet.UserPrefs" + *userId);
  if (!user) return std::nullopt;
  auto account = MemberText(*user, "account");
  if (!account || account->empty()) return std::nullopt;
  return account;
}

}  // namespace

VersionUpgradeManager::VersionUpgradeManager() {
  auto methods = MethodManager::Singleton();
  datas_.Load(methods ? methods->GetMethodName() : GameConfig::methodName());
}

std::shared_ptr<VersionUpgradeManager> VersionUpgradeManager::Singleton() {
  return ManagerCenter::Singleton().Get<VersionUpgradeManager>();
}

void VersionUpgradeManager::ReqUpdateInfo(std::function<void(bool)> updateAction) {
  auto config = GameConfig::Singleton();
  const std::string url = StringUtils::LinkText({config ? config->ApiURL() : std::string(), mUpdateInterfaceName, "?",
                                                 "version=2.2.0", "&", "platform=orb", "&", "system=", mSystemName});
  LogUtils::Log(platform::text::MaskUrl(url));

  std::weak_ptr<VersionUpgradeManager> weak = weak_from_this();
  auto onAnswer = [weak, updateAction](const std::string& text) {
    auto self = weak.lock();
    if (!self) {
      if (updateAction) updateAction(false);
      return;
    }
    self->OnAnswer(text, updateAction);
  };
  auto onFailure = [updateAction](const std::string&) {
    if (updateAction) updateAction(false);
  };
  try {
    auto req = NetWorkManager::CreateMessage(platform::http::HTTPMethods::Post, url, onAnswer,
                                             NetWorkManager::FailedTextAction(onFailure));
    platform::json::Value body = platform::json::Value::object();
    if (auto mobile = StoredAccount()) body["mobile"] = *mobile;
    body["platform"] = mPlatformDef;
    body["device"] = platform::engine::Application::Settings().deviceModel;
    body["version"] = config ? config->Version() : std::string();
    if (config && config->GetModel() == GameModel::Native) body["category"] = 2;
    req->SetHeader("Content-Type", "application/json");
    req->SetRawData(platform::json::Dump(body));
    const auto& limits = UpdateLimits::Current();
    req->SetConnectTimeout(limits.checkConnectTimeout);
    req->SetTimeout(limits.checkTimeout);
    req->SetMaxBodyBytes(limits.checkMaxBytes);
    req->Send();
  } catch (const std::exception& e) {
    // An unusable server address is one more way of "nothing to do": the caller still hears
    // once, in a later frame.
    LogUtils::LogException(e);
    platform::dispatch::MainThreadDispatcher::Initialize();
    platform::dispatch::MainThreadDispatcher::Instance().Enqueue([updateAction] {
      if (updateAction) updateAction(false);
    });
  }
}

void VersionUpgradeManager::OnAnswer(const std::string& text, const std::function<void(bool)>& updateAction) {
  bool found = false;
  try {
    LogUtils::Log(platform::text::MaskUrl(ClipForLog(text)));
    auto answer = platform::json::FromJson<UpdateDatas>(text);
    if (answer && !answer->data.empty()) {
      mUpdateInfos = std::move(answer->data);
      found = true;
    }
  } catch (const std::exception& e) {
    LogUtils::LogException(e);
    found = false;
  }
  if (updateAction) updateAction(found);
}

std::shared_ptr<UpdateData> VersionUpgradeManager::GetUpdate(bool hotfix) {
  if (!mUpdateInfos) return nullptr;
  auto config = GameConfig::Singleton();
  for (const auto& entry : *mUpdateInfos) {
    if (!entry) continue;
    if (!hotfix && (entry->updateType == 1 || entry->updateType == 2)) {
      haveNewVersion_ = true;
      return entry;
    }
    if (hotfix && entry->updateType == 3 && config && config->CheckMainVersion(entry->version)) return entry;
  }
  return nullptr;
}

ResInfoQueuePtr VersionUpgradeManager::GetNeedUpdate(const std::vector<ResInfo>& infos) const {
  auto queue = std::make_shared<ResInfoQueue>();
  std::unordered_map<std::string_view, const ResInfo*> local;
  if (const auto& list = datas_.ResourceDatas()) {
    local.reserve(list->size());
    for (const auto& entry : *list) local.emplace(entry.name, &entry);  // the first of a name wins
  }
  for (const auto& info : infos) {
    auto it = local.find(info.name);
    if (it == local.end() || !platform::crypto::SameHex(it->second->md5, info.md5)) queue->push_back(info);
  }
  return queue;
}

std::optional<std::vector<ResInfo>> VersionUpgradeManager::ParseResourceList(std::string_view text) {
  const auto list = platform::json::Parse(text);
  if (!list.is_array()) return platform::json::FromValue<std::vector<ResInfo>>(list);  // null: none; else throws
  std::vector<ResInfo> out;
  out.reserve(list.size());
  for (std::size_t i = 0; i < list.size(); ++i) {
    const auto& item = list[i];
    std::optional<ResInfo> entry;
    if (item.is_object()) entry = platform::json::FromValue<ResInfo>(item);
    // One broken entry does not hold back the rest of the update.
    if (!entry || entry->name.empty() || entry->size < 0) {
      LogUtils::LogError(StringUtils::LinkText({"Resource list entry ", std::to_string(i),
                                                " has no name or a negative size, skipped: ",
                                                ClipForLog(item.dump(), 200)}));
      continue;
    }
    out.push_back(std::move(*entry));
  }
  return out;
}

void VersionUpgradeManager::UpdateResource(ResInfoQueuePtr resInfos, const std::string& version,
                                           SuccessedAction successed, FailedAction failed, ProgressAction progress) {
  if (!resInfos) return;
  mSuccessedAction = std::move(successed);
  mFailedAction = std::move(failed);
  mProgressAction = std::move(progress);
  const std::int64_t total = TotalListedSize(*resInfos);
  auto update = GetUpdate(true);
  auto downloader = DownLoadManager::Singleton();
  if (!update || update->resourceUrl.empty() || !downloader) {
    ReportFailure(std::string());
    return;
  }
  mDownLoadedSize = 0;
  mSetEntries.assign(resInfos->begin(), resInfos->end());
  const auto slash = update->resourceUrl.rfind('/');
  const std::string baseUrl = slash == std::string::npos ? std::string() : update->resourceUrl.substr(0, slash + 1);
  DownLoadResource(downloader, baseUrl, resInfos, total, version);
}

void VersionUpgradeManager::ReportFailure(const std::string& url) {
  if (mFailedAction) mFailedAction(url);
}

void VersionUpgradeManager::DownLoadResource(const std::shared_ptr<DownLoadManager>& downLoad,
                                             const std::string& baseUrl, const ResInfoQueuePtr& resInfos,
                                             std::int64_t size, const std::string& version) {
  // Files staged by an interrupted run are not fetched again.
  while (!resInfos->empty() && UpdateSet::IsStaged(resInfos->front())) {
    AddDownLoaded(resInfos->front().size);
    resInfos->pop_front();
  }
  if (resInfos->empty()) {
    OnUpdateSuccessed(version);
    return;
  }
  const ResInfo entry = resInfos->front();
  resInfos->pop_front();
  const std::string url = PathUtils::CombinePath(baseUrl, platform::text::EscapePathSegments(entry.name));
  // A listed name never leads outside the resource folder: such a file counts as failed.
  if (!PathUtils::IsSafeRelativeName(entry.name)) {
    LogUtils::LogError(StringUtils::LinkText({"Resource name refused: ", entry.name}));
    ReportFailure(url);
    return;
  }
  const auto& bounds = UpdateLimits::Current();
  DownLoadManager::Limits limits;
  limits.maxBytes = entry.size;
  limits.connectTimeout = bounds.fileConnectTimeout;
  limits.minBytesPerSecond = bounds.fileMinBytesPerSecond;
  limits.lowSpeedTime = bounds.fileLowSpeedTime;
  std::weak_ptr<VersionUpgradeManager> weak = weak_from_this();
  std::weak_ptr<DownLoadManager> weakDownLoad = downLoad;
  downLoad->HttpDownLoad(
      url,
      [weak, weakDownLoad, entry, baseUrl, resInfos, size, version](const std::string& fileUrl, std::string bytes) {
        auto self = weak.lock();
        if (!self) return;
        try {
          UpdateSet::Stage(entry, bytes);
        } catch (const std::filesystem::filesystem_error& e) {
          const int err = e.code().value();
          if (err == ENOSPC || err == EDQUOT || err == EFBIG) {
            // What is staged cannot be completed on this disk: it only holds the space back.
            LogUtils::LogError(StringUtils::LinkText(
                {"Update failed, no space left on the disk of ", UpdateSet::StagingFolder(), ": ", e.what()}));
            UpdateSet::Discard();
          } else {
            LogUtils::LogException(e);
          }
          self->ReportFailure(fileUrl);
          return;
        } catch (const std::exception& e) {
          LogUtils::LogException(e);
          self->ReportFailure(fileUrl);
          return;
        }
        self->AddDownLoaded(static_cast<std::int64_t>(bytes.size()));
        auto next = weakDownLoad.lock();
        if (!next) {
          self->ReportFailure(fileUrl);
          return;
        }
        self->DownLoadResource(next, baseUrl, resInfos, size, version);
      },
      [weak](const std::string& fileUrl) {
        if (auto self = weak.lock()) self->ReportFailure(fileUrl);
      },
      [weak, size](std::int64_t received, std::int64_t) {
        if (auto self = weak.lock()) self->ReportProgress(SaturatingAdd(self->mDownLoadedSize, received), size);
      },
      entry.md5, true, limits);
}

void VersionUpgradeManager::AddDownLoaded(std::int64_t bytes) {
  mDownLoadedSize = SaturatingAdd(mDownLoadedSize, bytes);
}

void VersionUpgradeManager::ReportProgress(std::int64_t done, std::int64_t size) {
  if (!mProgressAction) return;
  mProgressAction(size > 0 ? static_cast<float>(static_cast<double>(done) / static_cast<double>(size)) : 0.0f);
}

void VersionUpgradeManager::OnUpdateSuccessed(const std::string& version) {
  const std::vector<ResInfo> entries = std::move(mSetEntries);
  mSetEntries.clear();
  if (const std::string fault = UpdateSet::Verify(entries); !fault.empty()) {
    // Never recorded: the content on the device stays and starts, and the next check offers
    // the update again. The staged files go, so that it is fetched afresh.
    LogUtils::LogError(StringUtils::LinkText({"Update ", version, " not installed: ", fault}));
    UpdateSet::Discard();
    if (mSuccessedAction) mSuccessedAction();
    return;
  }
  try {
    UpdateSet::Commit(entries, version, datas_);
  } catch (const std::exception& e) {
    // A commit whose journal is on disk is finished at the hand-over or the next start.
    LogUtils::LogException(e);
    ReportFailure(std::string());
    return;
  }
  if (mSuccessedAction) mSuccessedAction();
}

}  // namespace orlimet

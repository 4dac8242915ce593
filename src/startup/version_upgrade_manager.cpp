#include "startup/version_upgrade_manager.h"

#include <algorithm>
#include <cctype>
#include <unordered_map>

#include "foundation/file_utils.h"
#include "foundation/log_utils.h"
#include "foundation/manager_center.h"
#include "foundation/path_utils.h"
#include "foundation/string_utils.h"
#include "platform/dispatch/main_thread_dispatcher.h"
#include "platform/engine/application.h"
#include "platform/engine/prefs.h"
#include "platform/json/json.h"
#include "platform/text/uri.h"
#include "scripthost/method_manager.h"
#include "scripthost/net_work_manager.h"
#include "startup/down_load_manager.h"
#include "startup/game_config.h"

namespace orlimet {

namespace {

bool SameDigest(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
         });
}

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
    LogUtils::Log(platform::text::MaskUrl(text));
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
    if (it == local.end() || !SameDigest(it->second->md5, info.md5)) queue->push_back(info);
  }
  return queue;
}

void VersionUpgradeManager::UpdateResource(ResInfoQueuePtr resInfos, const std::string& version,
                                           SuccessedAction successed, FailedAction failed, ProgressAction progress) {
  if (!resInfos) return;
  mSuccessedAction = std::move(successed);
  mFailedAction = std::move(failed);
  mProgressAction = std::move(progress);
  std::int64_t total = 0;
  for (const auto& info : *resInfos) total += info.size;
  auto update = GetUpdate(true);
  auto downloader = DownLoadManager::Singleton();
  if (!update || update->resourceUrl.empty() || !downloader) {
    ReportFailure(std::string());
    return;
  }
  mDownLoadedSize = 0;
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
  if (resInfos->empty()) {
    OnUpdateSuccessed(version);
    return;
  }
  const ResInfo entry = resInfos->front();
  resInfos->pop_front();
  const std::string url = PathUtils::CombinePath(baseUrl, entry.name);
  // A listed name never leads outside the resource folder: such a file counts as failed.
  if (!PathUtils::IsSafeRelativeName(entry.name)) {
    LogUtils::LogError(StringUtils::LinkText({"Resource name refused: ", entry.name}));
    ReportFailure(url);
    return;
  }
  std::weak_ptr<VersionUpgradeManager> weak = weak_from_this();
  std::weak_ptr<DownLoadManager> weakDownLoad = downLoad;
  downLoad->HttpDownLoad(
      url,
      [weak, weakDownLoad, entry, baseUrl, resInfos, size, version](const std::string& fileUrl, std::string bytes) {
        auto self = weak.lock();
        if (!self) return;
        try {
          // The file is in place (written whole and renamed over) before the list names it,
          // so a kill at any moment leaves the old or the new file and a list that matches.
          FileUtils::WriteAllBytes(PathUtils::CombinePath(MethodManager::ResourcePath(), entry.name), bytes);
          self->datas_.Update(entry);
        } catch (const std::exception& e) {
          LogUtils::LogException(e);
          self->ReportFailure(fileUrl);
          return;
        }
        self->mDownLoadedSize += static_cast<std::int64_t>(bytes.size());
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
        auto self = weak.lock();
        if (!self || !self->mProgressAction) return;
        const double fraction = size > 0 ? static_cast<double>(self->mDownLoadedSize + received) / static_cast<double>(size) : 0.0;
        self->mProgressAction(static_cast<float>(fraction));
      },
      entry.md5, true);
}

void VersionUpgradeManager::OnUpdateSuccessed(const std::string& version) {
  try {
    if (auto config = GameConfig::Singleton()) config->UpdateVersion(version);
  } catch (const std::exception& e) {
    // The files are in place but the version is not recorded: a retry finds nothing left to
    // download and records it then.
    LogUtils::LogException(e);
    ReportFailure(std::string());
    return;
  }
  if (mSuccessedAction) mSuccessedAction();
}

}  // namespace orlimet

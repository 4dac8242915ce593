/*
 * Checks a server for updates and brings the local files up to date in callback-driven steps on
 * the main thread. An answer fills the list of updates, the local resource list is compared with
 * the server's by digest, and what differs goes through a queue fetched one file at a time. Slow
 * disk work moves to worker threads that hand their results back through the main thread
 * dispatcher. Two guards keep late callbacks harmless: a weak pointer to the manager and a run
 * counter that a newer run raises. Finished files are remembered by a file stamp, so their digest
 * need not be read again, and the collected set is verified before it is committed.
 */
#include "startup/version_upgrade_manager.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <deque>
#include <filesystem>
#include <system_error>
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
#include "platform/engine/file_io.h"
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

// A missing preference, text that does not parse and JSON that is not an object all end as
// nullopt, so callers have one case to handle and a damaged preference cannot stop the update
// check.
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
  // The lookup takes two steps: the first object names the user, the second is stored under a key
  // ending in that id. A lastUserId of 42, as number or string, leads to "Orlimet.UserPrefs42".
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
  // Without a registered method manager the configured name decides which list is loaded, so the
  // manager can also be built before that one exists.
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

  // The answer can arrive after the manager is gone. The callback then still reports false,
  // because the caller waits for an answer either way.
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
    // The member is left out, not sent empty, when no account is stored.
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
    // Queued instead of called here, so that updateAction does not run inside ReqUpdateInfo, whose
    // caller may not have finished its own setup yet.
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
      // Replaced only by an answer with entries: after a failed or empty check the list of an
      // earlier answer stays in place, although the caller hears false.
      mUpdateInfos = std::move(answer->data);
      found = true;
    }
  } catch (const std::exception& e) {
    LogUtils::LogException(e);
    found = false;
  }
  // Called outside the try block: an exception from the callback is not taken for a bad answer,
  // and the callback is not run a second time.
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
    // A hot-fix for another main version is passed over and the search goes on, so the order in
    // the answer decides only among matching entries. Without a configuration no hot-fix matches.
    if (hotfix && entry->updateType == 3 && config && config->CheckMainVersion(entry->version)) return entry;
  }
  return nullptr;
}

std::string VersionUpgradeManager::JoinedName(std::string name) {
  std::replace(name.begin(), name.end(), '\\', '/');
  return name;
}

ResInfoQueuePtr VersionUpgradeManager::GetNeedUpdate(const std::vector<ResInfo>& infos) const {
  auto queue = std::make_shared<ResInfoQueue>();
  // The keys are views into the names of datas_ and into joined, which saves a copy per entry.
  // Both must outlive the map and stay unchanged while it is used.
  std::unordered_map<std::string_view, const ResInfo*> local;
  // A deque leaves its existing elements where they are when one is added at the end. In a vector,
  // growth would move the strings and leave the views in the map dangling.
  std::deque<std::string> joined;  // keys of local names written with backslashes
  if (const auto& list = datas_.ResourceDatas()) {
    local.reserve(list->size());
    for (const auto& entry : *list) {
      std::string_view key = entry.name;
      if (key.find('\\') != std::string_view::npos) key = joined.emplace_back(JoinedName(entry.name));
      local.emplace(key, &entry);  // the first of a name wins
    }
  }
  for (const auto& info : infos) {
    const bool plain = info.name.find('\\') == std::string::npos;
    const std::string name = plain ? std::string() : JoinedName(info.name);
    auto it = local.find(plain ? std::string_view(info.name) : std::string_view(name));
    // Only a local entry with the same digest drops the file; an unknown name and a changed digest
    // both fall through to the queue. Size is not compared.
    if (it != local.end() && platform::crypto::SameHex(it->second->md5, info.md5)) continue;
    queue->push_back(info);
    // The queued copy carries the joined name, while the caller's list keeps its own spelling.
    if (!plain) queue->back().name = name;
  }
  return queue;
}

namespace {

// The bytes of entry that a download cut short staged already, by its resume record: none
// when the record is for another digest.
std::int64_t StagedPrefix(const ResInfo& entry) {
  const std::string path = UpdateSet::Stage(entry);
  if (path.empty()) return 0;
  auto tottle = platform::engine::ReadWholeFile(path + "TottleLen");
  // Only the first line of the record is compared, as the digest; a record without a line break is
  // compared whole.
  if (!tottle || !platform::crypto::SameHex(tottle->substr(0, tottle->find('\n')), entry.md5)) return 0;
  auto downloaded = platform::engine::ReadWholeFile(path + "DownloadedLen");
  if (!downloaded || downloaded->empty() ||
      !std::all_of(downloaded->begin(), downloaded->end(), [](char c) { return c >= '0' && c <= '9'; }))
    return 0;
  // Up to 18 digits fit a signed 64-bit number, whose maximum has 19, so stoll cannot overflow
  // here. A longer text counts as nothing fetched.
  return downloaded->size() > 18 ? 0 : std::stoll(*downloaded);
}

}  // namespace

std::int64_t VersionUpgradeManager::SizeToFetch(const ResInfoQueue& queue) const {
  // A file listed with 1000 bytes of which 400 are staged adds 600. A prefix longer than the
  // listed size adds 0 instead of lowering the total, and the sum saturates instead of wrapping
  // round.
  std::int64_t total = 0;
  for (const auto& e : queue)
    if (!KnownStaged(e)) total = SaturatingAdd(total, std::max<std::int64_t>(e.size - StagedPrefix(e), 0));
  return total;
}

std::optional<std::vector<ResInfo>> VersionUpgradeManager::ParseResourceList(std::string_view text) {
  const auto list = platform::json::Parse(text);
  if (!list.is_array()) return platform::json::FromValue<std::vector<ResInfo>>(list);  // null: none; else throws
  std::vector<ResInfo> out;
  out.reserve(list.size());
  for (std::size_t i = 0; i < list.size(); ++i) {
    const auto& item = list[i];
    std::optional<ResInfo> entry;
    // Null, a number or a string in the list leaves entry empty and is skipped below without a
    // conversion being tried.
    if (item.is_object()) entry = platform::json::FromValue<ResInfo>(item);
    // One broken entry does not hold back the rest of the update.
    if (!entry || entry->name.empty() || entry->size < 0) {
      LogUtils::LogError(StringUtils::LinkText({"Resource list entry ", std::to_string(i),
                                                " has no name or a negative size, skipped: ",
                                                ClipForLog(item.dump(), 200)}));
      continue;
    }
    // A list made on Windows: the name is recorded as it is installed.
    if (entry->name.find('\\') != std::string::npos) entry->name = JoinedName(std::move(entry->name));
    out.push_back(std::move(*entry));
  }
  return out;
}

VersionUpgradeManager::~VersionUpgradeManager() {
  // A std::thread destroyed while still joinable ends the process, so the work is waited for. Its
  // follow-up may still be queued after that; it finds the weak pointer expired and does nothing.
  for (auto& w : mDiskWork) w.thread.join();
}

void VersionUpgradeManager::OffMainThread(std::function<void()> work,
                                          std::function<void(VersionUpgradeManager&)> then, bool ofThisRun) {
  // Threads whose work has ended are joined here, not waited for.
  std::erase_if(mDiskWork, [](DiskWork& w) {
    // The flag is set as the last step of the thread, after the follow-up was queued, so the join
    // below returns almost at once.
    if (!w.done->load()) return false;
    w.thread.join();
    return true;
  });
  platform::dispatch::MainThreadDispatcher::Initialize();
  std::weak_ptr<VersionUpgradeManager> weak = weak_from_this();
  // The run number is captured now, on the calling side. If UpdateResource begins another run
  // before the follow-up is dispatched, the numbers differ and a follow-up bound to its run is
  // dropped.
  auto back = [weak, run = mRun, ofThisRun, then = std::move(then)] {
    auto self = weak.lock();
    if (self && (!ofThisRun || self->mRun == run)) then(*self);
  };
  // Shared between the thread and its DiskWork record, because the record can move within the
  // vector while the thread is still working.
  auto done = std::make_shared<std::atomic<bool>>(false);
  try {
    // The lambda copies work and back: if the thread cannot be started, the catch branch below
    // still needs both intact.
    std::thread thread([work, back, done] {
      work();
      platform::dispatch::MainThreadDispatcher::Instance().Enqueue(back);
      done->store(true);
    });
    mDiskWork.push_back({std::move(thread), done});
  } catch (const std::system_error&) {  // no thread to be had: the work costs this frame
    work();
    platform::dispatch::MainThreadDispatcher::Instance().Enqueue(back);
  }
}

void VersionUpgradeManager::ReadBackStaged(const ResInfoQueue& queue,
                                           std::function<void(VersionUpgradeManager&)> then) {
  // Passing false keeps the follow-up alive across runs, since reading back for the size prompt
  // belongs to no download. With nothing to read, then is not called at all.
  ReadBack(queue, std::move(then), false);
}

bool VersionUpgradeManager::ReadBack(const ResInfoQueue& queue, std::function<void(VersionUpgradeManager&)> then,
                                     bool ofThisRun) {
  struct Unknown {
    ResInfo entry;
    std::string path;
    std::optional<StagedFile> seen;  // the file that was read, when it holds the listed digest
  };
  // Worker and main thread share this vector without a lock. That holds because the worker fills
  // it before the follow-up is queued, and the main thread reads it only in that follow-up.
  auto unknown = std::make_shared<std::vector<Unknown>>();
  for (const auto& e : queue) {
    // Files already known need no second reading, so calling this again for the same queue costs
    // little more than a stat per file.
    if (KnownStaged(e)) continue;
    std::string path = UpdateSet::Stage(e);
    std::error_code ec;
    // A file with its resume record beside it is still being fetched.
    if (!path.empty() && std::filesystem::is_regular_file(path, ec) &&
        !std::filesystem::exists(path + "TottleLen", ec))
      unknown->push_back({e, std::move(path), std::nullopt});
  }
  if (unknown->empty()) return false;
  OffMainThread(
      [unknown] {
        for (auto& u : *unknown) {
          // The stamp is taken before and after the digest is read. If they differ, the file
          // changed during the reading and the digest may belong to neither state, so the file
          // stays unknown.
          auto before = StampOf(u.path, u.entry.md5);
          if (before && UpdateSet::IsStaged(u.path, u.entry.md5) && StampOf(u.path, u.entry.md5) == before)
            u.seen = before;
        }
      },
      [unknown, then = std::move(then)](VersionUpgradeManager& self) {
        for (const auto& u : *unknown)
          if (u.seen) self.RememberStaged(u.entry, u.seen);
        then(self);
      },
      ofThisRun);
  return true;
}

std::optional<VersionUpgradeManager::StagedFile> VersionUpgradeManager::StampOf(const std::string& path,
                                                                                const std::string& md5) {
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return std::nullopt;
  // Size, modification time and inode together tell whether it is still the same file. The time is
  // joined into one number: 2 seconds and 5 nanoseconds give 2000000005. The cast comes before the
  // multiplication so that it is done in 64 bits.
  return StagedFile{md5, static_cast<std::int64_t>(st.st_size),
                    static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
                    static_cast<std::uint64_t>(st.st_ino)};
}

std::optional<std::int64_t> VersionUpgradeManager::KnownStaged(const ResInfo& entry) const {
  auto it = mStaged.find(entry.name);
  if (it == mStaged.end() || !platform::crypto::SameHex(it->second.md5, entry.md5)) return std::nullopt;
  // Costs a stat instead of reading the file: the remembered digest counts as long as the stamp is
  // unchanged. A file replaced, touched or removed since then is treated as unknown.
  auto now = StampOf(UpdateSet::Stage(entry), it->second.md5);
  if (!now || !(*now == it->second)) return std::nullopt;
  return now->size;
}

void VersionUpgradeManager::RememberStaged(const ResInfo& entry, const std::optional<StagedFile>& seen) {
  auto now = StampOf(UpdateSet::Stage(entry), entry.md5);
  // Another download may have replaced the file while it was read back.
  if (!now || (seen && !(*seen == *now))) {
    // An older record under this name is dropped too, so that it cannot vouch for a file it does
    // not describe.
    mStaged.erase(entry.name);
    return;
  }
  mStaged[entry.name] = *now;
}

void VersionUpgradeManager::UpdateResource(ResInfoQueuePtr resInfos, const std::string& version,
                                           SuccessedAction successed, FailedAction failed, ProgressAction progress) {
  if (!resInfos) return;
  // Raised before the callbacks are replaced: what an earlier run still has in flight sees another
  // number and returns, so it cannot report to the new callbacks or pop from the new queue.
  ++mRun;
  mSuccessedAction = std::move(successed);
  mFailedAction = std::move(failed);
  mProgressAction = std::move(progress);
  for (auto& e : *resInfos)
    if (e.name.find('\\') != std::string::npos) e.name = JoinedName(std::move(e.name));
  // Taken before the download empties the queue; it stays the fixed denominator of the progress.
  const std::int64_t total = TotalListedSize(*resInfos);
  auto update = GetUpdate(true);
  auto downloader = DownLoadManager::Singleton();
  if (!update || update->resourceUrl.empty() || !downloader) {
    ReportFailure(std::string());
    return;
  }
  mDownLoadedSize = 0;
  mFilesDone = 0;
  // The download pops entries off the queue, while verifying and committing need the complete set,
  // so a copy is kept here.
  mSetEntries.assign(resInfos->begin(), resInfos->end());
  const auto slash = update->resourceUrl.rfind('/');
  // Files are fetched from beside the listed resource: "res/v2/list.json" gives "res/v2/", with
  // the slash kept. A URL without a slash gives an empty base.
  const std::string baseUrl = slash == std::string::npos ? std::string() : update->resourceUrl.substr(0, slash + 1);

  // Files that an earlier run (or process) staged are not fetched again once their digest
  // is read back; a large one takes a while to read.
  std::weak_ptr<DownLoadManager> weakDownLoad = downloader;
  auto go = [weakDownLoad, baseUrl, resInfos, total, version](VersionUpgradeManager& self) {
    auto downLoad = weakDownLoad.lock();
    if (!downLoad) {
      self.ReportFailure(std::string());
      return;
    }
    self.DownLoadResource(downLoad, baseUrl, resInfos, total, version);
  };
  // When there is nothing to read back, the download starts within this call; otherwise go runs in
  // a later frame, bound to this run.
  if (!ReadBack(*resInfos, go, true)) go(*this);
}

void VersionUpgradeManager::ReportFailure(const std::string& url) {
  if (mFailedAction) mFailedAction(url);
}

namespace {

// Giving back the pages of a large file costs a frame: it happens on a thread of its own.
void ReleaseOffMainThread(std::string bytes) {
  // Strings below 1 MiB are simply freed on return.
  if (bytes.size() < (1u << 20)) return;
  try {
    std::thread([held = std::move(bytes)]() mutable { std::string().swap(held); }).detach();
  } catch (const std::system_error&) {
  }
}

}  // namespace

void VersionUpgradeManager::DownLoadResource(const std::shared_ptr<DownLoadManager>& downLoad,
                                             const std::string& baseUrl, const ResInfoQueuePtr& resInfos,
                                             std::int64_t size, const std::string& version) {
  // Runs at the start of each step, so staged files are skipped wherever they stand in the queue,
  // not just at its head. Their real length still counts towards the progress.
  while (!resInfos->empty()) {
    auto staged = KnownStaged(resInfos->front());
    if (!staged) break;
    AddDownLoaded(*staged);
    resInfos->pop_front();
  }
  if (resInfos->empty()) {
    OnUpdateSuccessed(version);
    return;
  }
  // A copy, because pop_front destroys the element that front refers to.
  const ResInfo entry = resInfos->front();
  resInfos->pop_front();
  const std::string url = PathUtils::CombinePath(baseUrl, platform::text::EscapePathSegments(entry.name));
  // A listed name never leads outside the resource folder: such a file counts as failed.
  const std::string stagedFile = UpdateSet::Stage(entry);
  if (stagedFile.empty()) {
    LogUtils::LogError(StringUtils::LinkText({"Resource name refused: ", entry.name}));
    // One refused name ends the whole run: installing the remaining files without it would leave
    // the set incomplete.
    ReportFailure(url);
    return;
  }
  const auto& bounds = UpdateLimits::Current();
  DownLoadManager::Limits limits;
  limits.maxBytes = bounds.fileMaxBytes;
  limits.keepAs = stagedFile;
  limits.connectTimeout = bounds.fileConnectTimeout;
  limits.minBytesPerSecond = bounds.fileMinBytesPerSecond;
  limits.lowSpeedTime = bounds.fileLowSpeedTime;
  std::weak_ptr<VersionUpgradeManager> weak = weak_from_this();
  std::weak_ptr<DownLoadManager> weakDownLoad = downLoad;
  const std::uint64_t run = mRun;
  downLoad->HttpDownLoad(
      url,
      [weak, weakDownLoad, entry, baseUrl, resInfos, size, version, run](const std::string& fileUrl,
                                                                         std::string bytes) {
        // The length is read before the bytes are moved away on the next line.
        const auto got = static_cast<std::int64_t>(bytes.size());
        ReleaseOffMainThread(std::move(bytes));  // the file is in the staging folder already
        auto self = weak.lock();
        // A file that arrives for an ended run is neither counted nor remembered, and no callback
        // fires. It can still be found later by reading the staging folder back.
        if (!self || self->mRun != run) return;
        self->RememberStaged(entry);
        self->AddDownLoaded(got);
        auto next = weakDownLoad.lock();
        if (!next) {
          self->ReportFailure(fileUrl);
          return;
        }
        // The next file starts only from here, which keeps the download to one file at a time.
        // Each call takes at least one entry off the queue, so the chain ends.
        self->DownLoadResource(next, baseUrl, resInfos, size, version);
      },
      [weak, run](const std::string& fileUrl) {
        auto self = weak.lock();
        if (self && self->mRun == run) self->ReportFailure(fileUrl);
      },
      [weak, size, run](std::int64_t received, std::int64_t expected) {
        auto self = weak.lock();
        if (!self || self->mRun != run) return;
        if (size > 0) {
          // With 1000 bytes listed, 400 done and 100 received of the current file, the progress is
          // 0.5.
          self->ReportProgress(SaturatingAdd(self->mDownLoadedSize, received), size);
        } else if (expected > 0 && !self->mSetEntries.empty()) {
          // A list without sizes: the files done, and the share of the current one.
          const double files = static_cast<double>(self->mSetEntries.size());
          // With four files, one done and the second half received, the result is (1 + 0.5) / 4 =
          // 0.375. The cap keeps a file longer than announced from counting as more than one.
          const double part = std::min(1.0, static_cast<double>(received) / static_cast<double>(expected));
          if (self->mProgressAction)
            self->mProgressAction(static_cast<float>((static_cast<double>(self->mFilesDone) + part) / files));
        }
      },
      entry.md5, true, limits);
}

void VersionUpgradeManager::AddDownLoaded(std::int64_t bytes) {
  mDownLoadedSize = SaturatingAdd(mDownLoadedSize, bytes);
  ++mFilesDone;
}

void VersionUpgradeManager::ReportProgress(std::int64_t done, std::int64_t size) {
  if (!mProgressAction) return;
  mProgressAction(size > 0 ? static_cast<float>(static_cast<double>(done) / static_cast<double>(size)) : 0.0f);
}

void VersionUpgradeManager::OnUpdateSuccessed(const std::string& version) {
  const std::vector<ResInfo> entries = std::move(mSetEntries);
  // A moved-from vector has no guaranteed content, so it is cleared explicitly.
  mSetEntries.clear();
  if (const std::string fault = UpdateSet::Verify(entries); !fault.empty()) {
    // Never recorded: the content on the device stays and starts, and the next check offers
    // the update again. The staged files go, so that it is fetched afresh.
    LogUtils::LogError(StringUtils::LinkText({"Update ", version, " not installed: ", fault}));
    UpdateSet::Discard();
    if (mSuccessedAction) mSuccessedAction();
    return;
  }
  // With no files there is nothing to flush, but the set is still committed so that the new
  // version is recorded.
  if (entries.empty()) {
    Install(entries, version);
    return;
  }
  // The disk's flush of a large set takes long: it runs before the commit, whose own syncs
  // then have little left to wait for, and the commit follows in a later frame.
  OffMainThread(
      [staging = UpdateSet::StagingFolder()] {
        try {
          platform::engine::SyncDisk(staging);
        } catch (const std::exception&) {
          // Only a head start: the commit syncs the disk again and reports what fails.
        }
      },
      [entries, version](VersionUpgradeManager& self) { self.Install(entries, version); }, true);
}

void VersionUpgradeManager::Install(const std::vector<ResInfo>& entries, const std::string& version) {
  try {
    // The list in memory is handed over as well, so that a later GetNeedUpdate compares against
    // what was installed.
    UpdateSet::Commit(entries, version, datas_);
  } catch (const std::exception& e) {
    // A commit whose journal is on disk is finished at the hand-over or the next start.
    LogUtils::LogException(e);
    ReportFailure(std::string());
    return;
  }
  // Outside the try block, so an exception from the success callback is not also reported as a
  // failed installation.
  if (mSuccessedAction) mSuccessedAction();
}

}  // namespace orlimet

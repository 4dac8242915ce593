#pragma once
// Asks the version server what this installation should do (offer a new installable
// version, or bring the hot-fix resources up to date) and runs the hot-fix download: the
// changed files one after the other into staging, then all of them, the local resource list
// and the new app version installed as one set (update_set.h). Fail-open: whatever goes
// wrong with the check, the caller hears "nothing to do".

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "foundation/i_manager.h"
#include "startup/res_info.h"
#include "startup/resource_data.h"
#include "startup/update_data.h"

namespace orlimet {

class DownLoadManager;

class VersionUpgradeManager : public IManager, public std::enable_shared_from_this<VersionUpgradeManager> {
 public:
  using UpdateList = std::vector<std::shared_ptr<UpdateData>>;
  using SuccessedAction = std::function<void()>;
  // The URL of the file that failed; empty when no download could start.
  using FailedAction = std::function<void(const std::string& url)>;
  using ProgressAction = std::function<void(float fraction)>;

  // Loads the local resource list of the method manager's product.
  VersionUpgradeManager();
  // Waits for the disk work of a run under way.
  ~VersionUpgradeManager() override;

  static std::shared_ptr<VersionUpgradeManager> Singleton();

  // Sends the check; updateAction is called exactly once, later, on the main thread: true
  // when usable entries were stored, false in every other case.
  void ReqUpdateInfo(std::function<void(bool)> updateAction);
  // hotfix false: the first installable version (type 1 or 2), which also sets
  // HaveNewVersion; true: the first hot-fix (type 3) of the app's main version. Null when
  // there is none.
  std::shared_ptr<UpdateData> GetUpdate(bool hotfix);
  bool HaveNewVersion() const { return haveNewVersion_; }
  void SetUpdateInfo(std::optional<UpdateList> updateInfos) { mUpdateInfos = std::move(updateInfos); }

  // The server entries to download, in list order: those the local list lacks or lists with
  // another digest (letter case ignored). Names compare as the path joiner reads them.
  ResInfoQueuePtr GetNeedUpdate(const std::vector<ResInfo>& infos) const;
  // The listed bytes of the queue's files that are still to fetch: a file known to lie
  // finished in the staging folder counts nothing, a partly fetched one what is left of it.
  // For the size prompt.
  std::int64_t SizeToFetch(const ResInfoQueue& queue) const;
  // Reads back, off the main thread, the queue's files that lie finished in the staging
  // folder unknown to this process (an earlier one staged them); then, when there were
  // any, calls then on the main thread in a later frame, once they are known.
  void ReadBackStaged(const ResInfoQueue& queue, std::function<void(VersionUpgradeManager&)> then);
  // A resource list's text: entries that are null, nameless or of negative size are skipped
  // with an error line naming their position; names are read as the path joiner reads them
  // (JoinedName). Nullopt for the JSON text null; text that is no list throws.
  static std::optional<std::vector<ResInfo>> ParseResourceList(std::string_view text);
  // A listed name as the path joiner reads it: a backslash is a "/". Whether it stays inside
  // the resource folder is PathUtils::IsSafeRelativeName's to say.
  static std::string JoinedName(std::string name);
  // Downloads the queue one file at a time into staging and installs the files as one set
  // once all are there and the set verifies; for a present queue exactly one of successed and
  // failed follows, progress any number of times before. A set that does not verify is not
  // installed, and the run ends with successed: the content on the device starts. Reading
  // back what an earlier run staged, and flushing the set to the disk before the commit, run
  // off the main thread: frames go on meanwhile.
  void UpdateResource(ResInfoQueuePtr resInfos, const std::string& version, SuccessedAction successed,
                      FailedAction failed, ProgressAction progress);

  ResourceData& datas() { return datas_; }
  void UnInit() override {}

  static constexpr std::string_view mUpdateInterfaceName = "/student/version/check";

 private:
  static constexpr std::string_view mSystemName = "android";
  static constexpr int mPlatformDef = 1;

  void OnAnswer(const std::string& text, const std::function<void(bool)>& updateAction);
  void DownLoadResource(const std::shared_ptr<DownLoadManager>& downLoad, const std::string& baseUrl,
                        const ResInfoQueuePtr& resInfos, std::int64_t size, const std::string& version);
  void OnUpdateSuccessed(const std::string& version);
  void ReportFailure(const std::string& url);
  void AddDownLoaded(std::int64_t bytes);
  void ReportProgress(std::int64_t done, std::int64_t size);
  void Install(const std::vector<ResInfo>& entries, const std::string& version);

  // A file seen finished in the staging folder with its listed digest: it counts as staged
  // while it is the same file.
  struct StagedFile {
    std::string md5;
    std::int64_t size = 0;
    std::int64_t modified = 0;  // nanoseconds
    std::uint64_t inode = 0;
    bool operator==(const StagedFile&) const = default;
  };
  // The file at path as it is now, as staged with md5; nullopt when there is none.
  static std::optional<StagedFile> StampOf(const std::string& path, const std::string& md5);
  // The staged file's length when entry is known to be staged; nullopt otherwise.
  std::optional<std::int64_t> KnownStaged(const ResInfo& entry) const;
  // Entry's staged file is finished with the listed digest: as it is now, or, given seen,
  // only while it is still the file that was read back.
  void RememberStaged(const ResInfo& entry, const std::optional<StagedFile>& seen = std::nullopt);
  // Runs work on a thread of its own and then, in a later frame on the main thread, then
  // (held weakly: not after the manager is gone, nor, when ofThisRun, after a later run
  // began).
  void OffMainThread(std::function<void()> work, std::function<void(VersionUpgradeManager&)> then, bool ofThisRun);
  // ReadBackStaged; false when there is nothing to read.
  bool ReadBack(const ResInfoQueue& queue, std::function<void(VersionUpgradeManager&)> then, bool ofThisRun);

  ResourceData datas_;
  std::optional<UpdateList> mUpdateInfos;
  FailedAction mFailedAction;
  SuccessedAction mSuccessedAction;
  ProgressAction mProgressAction;
  std::int64_t mDownLoadedSize = 0;
  std::int64_t mFilesDone = 0;  // files of the run under way that are staged
  std::vector<ResInfo> mSetEntries;  // every file of the set under way
  std::unordered_map<std::string, StagedFile> mStaged;  // by name
  std::uint64_t mRun = 0;                                // counts the runs begun
  struct DiskWork {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> done;
  };
  std::vector<DiskWork> mDiskWork;
  bool haveNewVersion_ = false;
};

}  // namespace orlimet

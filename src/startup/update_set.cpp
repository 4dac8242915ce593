#include "startup/update_set.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <unordered_set>

#include "config/game_config.h"
#include "foundation/file_utils.h"
#include "foundation/global.h"
#include "foundation/log_utils.h"
#include "foundation/path_utils.h"
#include "foundation/string_utils.h"
#include "platform/crypto/hex.h"
#include "platform/crypto/md5.h"
#include "platform/engine/file_io.h"
#include "platform/json/json.h"
#include "scripthost/method_manager.h"
#include "startup/r_asset_map.h"
#include "startup/resource_data.h"

namespace orlimet {

namespace {

namespace fs = std::filesystem;

struct Journal {
  std::string version;
  std::vector<ResInfo> files;
  ORLIMET_JSON_FIELDS(Journal, version, files)
};

// The set that last started, kept while the sets committed after it have not started: the
// files those commits replaced lie in the kept folder under their names (the list and the app
// version file among them), and the names they added are recorded here.
struct KeptSet {
  std::vector<std::string> added;
  ORLIMET_JSON_FIELDS(KeptSet, added)
};

std::function<void(const std::string&)>& CommitStepHook() {
  static std::function<void(const std::string&)> hook;
  return hook;
}

void CommitStep(const std::string& step) {
  if (CommitStepHook()) CommitStepHook()(step);
}

std::string ResourceFolder() { return MethodManager::ResourcePath(); }

std::string StagedPath(const std::string& name) { return PathUtils::CombinePath(UpdateSet::StagingFolder(), name); }

std::string KeptFolder() { return ResourceFolder() + ".previous"; }
std::string KeptRecordPath() { return ResourceFolder() + ".previous.json"; }
// The kept record while it is being put back: a start that finds it finishes the restore.
std::string RestoringPath() { return ResourceFolder() + ".restoring.json"; }

std::optional<KeptSet> ReadKept(const std::string& path) {
  auto text = platform::engine::ReadWholeFile(path);
  if (!text) return std::nullopt;
  try {
    return platform::json::FromJson<KeptSet>(*text);
  } catch (const std::exception&) {
    return std::nullopt;  // written whole and renamed into place: not one of ours
  }
}

// Everything written on the disk of path so far reaches the disk: one call for a whole set,
// where a flush per file would cost one file-system commit each.
void SyncDisk(const std::string& path) {
  const platform::engine::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd) ::syncfs(fd.get());
}

std::string AssemblyName() {
  auto methods = MethodManager::Singleton();
  return StringUtils::LinkText(
      {methods ? methods->GetMethodName() : GameConfig::methodName(), Global::strHotFixFileSuffix});
}

bool Lists(const std::vector<ResInfo>& entries, const std::string& name) {
  return std::any_of(entries.begin(), entries.end(), [&](const ResInfo& e) { return e.name == name; });
}

// The file of the set being verified: the staged copy, else the resource folder's.
std::optional<std::string> SetFile(const std::vector<ResInfo>& entries, const std::string& name) {
  if (Lists(entries, name)) return platform::engine::ReadWholeFile(StagedPath(name));
  return platform::engine::ReadWholeFile(PathUtils::CombinePath(ResourceFolder(), name));
}

// Keeps the resource folder's file name for the kept set unless the kept set has its own
// already or did not have one. Moved when it is about to be replaced by a rename, copied when
// it is about to be rewritten in place.
class Keeper {
 public:
  Keeper() {
    auto kept = ReadKept(KeptRecordPath());
    if (kept) added_.insert(kept->added.begin(), kept->added.end());
  }
  void Keep(const std::string& name, bool move) {
    std::error_code ec;
    const std::string kept = PathUtils::CombinePath(KeptFolder(), name);
    const std::string current = PathUtils::CombinePath(ResourceFolder(), name);
    if (added_.count(name) || fs::exists(kept, ec) || !fs::exists(current, ec)) return;
    if (move) {
      fs::create_directories(fs::path(kept).parent_path());
      fs::rename(current, kept);
    } else if (auto bytes = platform::engine::ReadWholeFile(current)) {
      platform::engine::WriteFileAtomically(kept, *bytes);
    }
    CommitStep("kept " + name);
  }

 private:
  std::unordered_set<std::string> added_;
};

void RollForward(const Journal& journal, ResourceData* datas) {
  const std::string folder = ResourceFolder();
  Keeper keeper;
  for (const auto& f : journal.files) {
    if (!PathUtils::IsSafeRelativeName(f.name)) continue;
    const std::string from = StagedPath(f.name);
    std::error_code ec;
    if (!fs::exists(from, ec)) continue;  // moved before an interruption
    keeper.Keep(f.name, true);
    const fs::path to = PathUtils::CombinePath(folder, f.name);
    fs::create_directories(to.parent_path());
    fs::rename(from, to);
    CommitStep("moved " + f.name);
  }
  keeper.Keep(Global::strVersion, false);
  keeper.Keep(GameConfig::kVersionFileName, false);
  ResourceData onDisk;
  if (!datas) {
    onDisk.Load(GameConfig::methodName());
    datas = &onDisk;
  }
  datas->Apply(journal.files);
  if (auto config = GameConfig::Singleton()) config->UpdateVersion(journal.version);
  SyncDisk(folder);  // the set is on the disk before the journal goes
  fs::remove(UpdateSet::JournalPath());
  std::error_code ec;
  fs::remove_all(UpdateSet::StagingFolder(), ec);
}

// Temp files of atomic writes ("<name>.tmp<pid>_<n>") that a crash left behind.
bool IsLeftover(const fs::path& p) {
  const std::string name = p.filename().string();
  const auto tmp = name.rfind(".tmp");
  if (tmp == std::string::npos) return false;
  const std::string_view rest = std::string_view(name).substr(tmp + 4);
  const auto sep = rest.find('_');
  auto digits = [](std::string_view d) {
    return !d.empty() && std::all_of(d.begin(), d.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  return sep != std::string_view::npos && digits(rest.substr(0, sep)) && digits(rest.substr(sep + 1));
}

// Puts the kept set back: its files over the failed set's, and the names the failed set
// added removed. Each step can be repeated, so a start repeats what a kill cut short.
void FinishRestore(const KeptSet& kept) {
  const std::string folder = ResourceFolder();
  const fs::path keptFolder = KeptFolder();
  std::error_code ec;
  // A commit still under way belongs to the set that failed.
  fs::remove(UpdateSet::JournalPath(), ec);
  UpdateSet::Discard();
  std::vector<fs::path> files;
  for (auto it = fs::recursive_directory_iterator(keptFolder, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec))
    if (it->is_regular_file(ec)) files.push_back(it->path());
  for (const auto& from : files) {
    const std::string name = from.lexically_relative(keptFolder).generic_string();
    const fs::path to = PathUtils::CombinePath(folder, name);
    fs::create_directories(to.parent_path());
    fs::rename(from, to);
    CommitStep("restored " + name);
  }
  for (const auto& name : kept.added)
    if (PathUtils::IsSafeRelativeName(name)) fs::remove(PathUtils::CombinePath(folder, name));
  SyncDisk(folder);
  fs::remove_all(keptFolder);
  fs::remove(RestoringPath());
}

template <class Iterator>
void RemoveLeftovers(const std::string& folder) {
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return;
  std::vector<fs::path> found;
  for (auto it = Iterator(folder, ec); !ec && it != Iterator(); it.increment(ec))
    if (it->is_regular_file(ec) && IsLeftover(it->path())) found.push_back(it->path());
  for (const auto& p : found) fs::remove(p, ec);
}

}  // namespace

std::string UpdateSet::StagingFolder() { return ResourceFolder() + ".staging"; }

std::string UpdateSet::JournalPath() { return ResourceFolder() + ".commit"; }

void UpdateSet::RecoverAtStart() {
  try {
    if (auto kept = ReadKept(RestoringPath())) FinishRestore(*kept);
    FinishPending(nullptr);
  } catch (const std::exception& e) {
    // The journal stays, and the hand-over and the next start try again.
    LogUtils::LogError(StringUtils::LinkText({"The update under way could not be finished: ", e.what()}));
  }
  RemoveLeftovers<fs::recursive_directory_iterator>(ResourceFolder());
  RemoveLeftovers<fs::recursive_directory_iterator>(StagingFolder());
  RemoveLeftovers<fs::recursive_directory_iterator>(KeptFolder());
  RemoveLeftovers<fs::directory_iterator>(fs::path(ResourceFolder()).parent_path().string());  // journals
}

bool UpdateSet::FinishPending(ResourceData* datas) {
  auto text = platform::engine::ReadWholeFile(JournalPath());
  if (!text) return false;
  std::optional<Journal> journal;
  try {
    journal = platform::json::FromJson<Journal>(*text);
  } catch (const std::exception&) {
  }
  if (!journal) {
    // Journals are written whole and renamed into place: one that does not read was not
    // written by a commit.
    LogUtils::LogError("The update journal " + JournalPath() + " is unreadable: the update is dropped");
    std::error_code ec;
    fs::remove(JournalPath(), ec);
    Discard();
    return false;
  }
  RollForward(*journal, datas);
  return true;
}

std::string UpdateSet::Stage(const ResInfo& entry) {
  if (!PathUtils::IsSafeRelativeName(entry.name)) return {};
  return StagedPath(entry.name);
}

bool UpdateSet::IsStaged(const std::string& stagedFile, const std::string& md5) {
  if (stagedFile.empty()) return false;
  std::error_code ec;
  // A download under way keeps its resume record beside its file.
  if (fs::exists(stagedFile + "TottleLen", ec) || fs::exists(stagedFile + "DownloadedLen", ec)) return false;
  try {
    return fs::is_regular_file(stagedFile, ec) &&
           platform::crypto::SameHex(FileUtils::GenMd5Str(stagedFile), md5);
  } catch (const std::exception&) {
    return false;  // unreadable: fetched again
  }
}

std::string UpdateSet::Verify(const std::vector<ResInfo>& entries) {
  const std::string assembly = AssemblyName();
  const std::string signature = assembly + ".sig";
  // The assembly and its signature are read from one set: the resource folder's pair once
  // it holds an assembly, else the packaged pair, which no update changes.
  if (Lists(entries, assembly) || Lists(entries, signature)) {
    auto bytes = SetFile(entries, assembly);
    auto sig = SetFile(entries, signature);
    if (!bytes) return "the new set has a signature but no script assembly " + assembly;
    if (!sig) return "the new set's script assembly " + assembly + " has no signature";
    if (!MethodManager::SignedByProduct(*bytes, *sig))
      return "the new set's script assembly " + assembly + " is not signed by the product's signing key";
  }
  if (Lists(entries, Global::strResourceInfo)) {
    try {
      auto text = SetFile(entries, Global::strResourceInfo);
      if (!text || !platform::json::FromJson<RAssetMapData>(*text)) return "the new set's resourceinfo is no asset map";
    } catch (const std::exception& e) {
      return std::string("the new set's resourceinfo is no asset map: ") + e.what();
    }
  }
  return {};
}

void UpdateSet::Commit(const std::vector<ResInfo>& entries, const std::string& version, ResourceData& datas) {
  if (entries.empty()) {  // nothing to move: the version alone is the set
    if (auto config = GameConfig::Singleton()) config->UpdateVersion(version);
    return;
  }
  // The names the set that ran before lacks; without a kept set (the set that ran last
  // started), a kept folder is a dropped one's remains.
  std::optional<KeptSet> kept = ReadKept(KeptRecordPath());
  if (!kept) {
    std::error_code ec;
    fs::remove_all(KeptFolder(), ec);
    kept.emplace();
  }
  std::unordered_set<std::string> added(kept->added.begin(), kept->added.end());
  auto absent = [&](const std::string& name) {
    std::error_code ec;
    if (!fs::exists(PathUtils::CombinePath(ResourceFolder(), name), ec) && added.insert(name).second)
      kept->added.push_back(name);
  };
  for (const auto& e : entries) absent(e.name);
  absent(Global::strVersion);
  absent(GameConfig::kVersionFileName);
  platform::engine::WriteFileAtomically(KeptRecordPath(), platform::json::ToJson(*kept));

  Journal journal{version, entries};
  const std::string product = fs::path(JournalPath()).parent_path().string();
  SyncDisk(product);  // the staged files and the kept record are on the disk before the journal
  platform::engine::WriteFileAtomically(JournalPath(), platform::json::ToJson(journal));
  SyncDisk(product);
  CommitStep("journal");
  RollForward(journal, &datas);
}

void UpdateSet::Discard() {
  std::error_code ec;
  fs::remove_all(StagingFolder(), ec);
}

void UpdateSet::SetCommitStepHookForTests(std::function<void(const std::string& step)> hook) {
  CommitStepHook() = std::move(hook);
}

bool UpdateSet::RestorePrevious(ResourceData* datas) {
  auto kept = ReadKept(KeptRecordPath());
  // Before the first downloaded set ran the packaged content, which setting aside brings back.
  if (!kept ||
      std::find(kept->added.begin(), kept->added.end(), GameConfig::kVersionFileName) != kept->added.end())
    return false;
  fs::rename(KeptRecordPath(), RestoringPath());
  SyncDisk(fs::path(RestoringPath()).parent_path().string());  // a start sees the restore begun
  FinishRestore(*kept);
  if (datas) datas->Load(GameConfig::methodName());
  if (auto config = GameConfig::Singleton())
    config->UpdateVersion(
        platform::engine::ReadWholeFile(PathUtils::CombinePath(ResourceFolder(), GameConfig::kVersionFileName)));
  return true;
}

void UpdateSet::DropPrevious() {
  std::error_code ec;
  fs::remove(KeptRecordPath(), ec);  // first: the folder is no kept set without it
  fs::remove_all(KeptFolder(), ec);
}

bool UpdateSet::SetAsideFailedContent() {
  const std::string folder = ResourceFolder();
  std::error_code ec;
  if (!fs::is_regular_file(PathUtils::CombinePath(folder, AssemblyName()), ec)) return false;
  DropPrevious();  // it kept files of the folder set aside
  const std::string aside = folder + ".failed";
  fs::remove_all(aside, ec);
  fs::rename(folder, aside, ec);
  return !ec;
}

}  // namespace orlimet

#include "startup/update_set.h"

#include <algorithm>
#include <filesystem>
#include <unordered_set>

#include "config/game_config.h"
#include "foundation/file_utils.h"
#include "foundation/global.h"
#include "foundation/log_utils.h"
#include "foundation/manager_center.h"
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
namespace io = platform::engine;

struct Journal {
  std::string version;
  std::vector<ResInfo> files;  // each with the digest of its staged copy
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

std::string InstalledPath(const std::string& name) { return PathUtils::CombinePath(ResourceFolder(), name); }

std::string KeptFolder() { return ResourceFolder() + ".previous"; }
std::string KeptRecordPath() { return ResourceFolder() + ".previous.json"; }
// The kept record while it is being put back: a start that finds it finishes the restore.
std::string RestoringPath() { return ResourceFolder() + ".restoring.json"; }
std::string ProductFolder() { return fs::path(ResourceFolder()).parent_path().string(); }

bool IsFolder(const std::string& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

bool IsFile(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

// Why a record cannot be followed; empty when it can.
std::string Fault(const KeptSet& kept) {
  for (const auto& name : kept.added) {
    if (!PathUtils::IsSafeRelativeName(name)) return "it names " + name;
    if (IsFolder(InstalledPath(name))) return "it names the folder " + name;
  }
  return {};
}

std::string Fault(const Journal& journal) {
  if (StringUtils::StringSplit(journal.version, ".").size() < 2) return "its version is " + journal.version;
  if (journal.files.empty()) return "it names no files";
  std::unordered_set<std::string_view> names;
  for (const auto& f : journal.files) {
    if (!PathUtils::IsSafeRelativeName(f.name) || !names.insert(f.name).second) return "it names " + f.name;
    if (f.md5.empty()) return "it has no digest for " + f.name;
  }
  return {};
}

// A record the update wrote: absent when there is none; one that cannot be followed (not
// ours, damaged, a folder in its place) is removed with an error line, and *malformed is set.
template <class Record>
std::optional<Record> ReadRecord(const std::string& path, const char* what, bool* malformed = nullptr) {
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(path, ec))) return std::nullopt;
  std::optional<Record> record;
  std::string fault = "it does not read";
  if (auto text = io::ReadWholeFile(path)) {
    try {
      record = platform::json::FromJson<Record>(*text);
    } catch (const std::exception&) {
      record.reset();
    }
    if (record) fault = Fault(*record);
  }
  if (record && fault.empty()) return record;
  LogUtils::LogError(StringUtils::LinkText({"The update's ", what, " ", path, " is refused (", fault, "): it is removed"}));
  try {
    io::RemoveTree(path);
  } catch (const std::exception& e) {
    LogUtils::LogException(e);
  }
  if (malformed) *malformed = true;
  return std::nullopt;
}

std::string AssemblyName() {
  auto methods = MethodManager::Singleton();
  return StringUtils::LinkText(
      {methods ? methods->GetMethodName() : GameConfig::methodName(), Global::strHotFixFileSuffix});
}

bool Lists(const std::vector<ResInfo>& entries, const std::string& name) {
  return std::any_of(entries.begin(), entries.end(), [&](const ResInfo& e) { return e.name == name; });
}

// The path of a file of the set being verified: the staged copy, else the resource folder's.
std::string SetPath(const std::vector<ResInfo>& entries, const std::string& name) {
  return Lists(entries, name) ? StagedPath(name) : InstalledPath(name);
}

std::optional<std::string> SetFile(const std::vector<ResInfo>& entries, const std::string& name) {
  return io::ReadWholeFile(SetPath(entries, name));
}

// The map the hand-over would read now: after a restore or a set-aside the failed set's map
// must not stay in memory, whether or not the content now in place has a map of its own.
void ReloadAssetMap() {
  auto map = ManagerCenter::Singleton().Get<RAssetMap>();
  if (!map) return;  // not yet registered: the hand-over reads it
  map->Clear();
  RAssetMapLoader::Deserialize(MethodManager::GetResPath(Global::strResourceInfo));
}

bool SameDigest(const std::string& path, const std::string& md5) {
  try {
    return IsFile(path) && platform::crypto::SameHex(FileUtils::GenMd5Str(path), md5);
  } catch (const std::exception&) {
    return false;  // unreadable: not the file the journal names
  }
}

// The hot-fix part of a version (its last two numbers); nullopt when they are no numbers.
std::optional<std::pair<long long, long long>> HotFixPart(const std::string& version) {
  const auto parts = StringUtils::StringSplit(version, ".");
  if (parts.size() < 2) return std::nullopt;
  auto number = [](const std::string& t) -> std::optional<long long> {
    if (t.empty() || t.size() > 18 || !std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; }))
      return std::nullopt;
    return std::stoll(t);
  };
  auto c = number(parts[parts.size() - 2]), d = number(parts[parts.size() - 1]);
  if (!c || !d) return std::nullopt;
  return std::make_pair(*c, *d);
}

// Keeps the resource folder's file name for the kept set unless the kept set has its own
// already or did not have one. Moved when it is about to be replaced by a rename, copied when
// it is about to be rewritten in place.
class Keeper {
 public:
  Keeper() {
    auto kept = ReadRecord<KeptSet>(KeptRecordPath(), "keep record");
    if (kept) added_.insert(kept->added.begin(), kept->added.end());
  }
  void Keep(const std::string& name, bool move) {
    std::error_code ec;
    const std::string kept = PathUtils::CombinePath(KeptFolder(), name);
    const std::string current = InstalledPath(name);
    if (added_.count(name) || fs::exists(kept, ec) || !fs::exists(current, ec)) return;
    if (move) {
      io::RenamePath(current, kept);
    } else if (auto bytes = io::ReadWholeFile(current)) {
      // Rewritten durably in place next: its kept copy must be on the disk first.
      io::WriteFileDurably(kept, *bytes);
    }
    CommitStep("kept " + name);
  }

 private:
  std::unordered_set<std::string> added_;
};

// Why the journal cannot complete its set from what is staged; empty when it can. Each file
// is either staged with the journal's digest or, moved before an interruption, installed
// with it. A journal found on disk that is older than the installed content would move the
// device back.
std::string Mismatch(const Journal& journal, bool fromDisk) {
  const bool checkDigests = fromDisk;
  if (auto config = GameConfig::Singleton(); config && fromDisk) {
    const auto installed = HotFixPart(config->Version());
    const auto own = HotFixPart(journal.version);
    if (installed && own && *own < *installed)
      return "its version " + journal.version + " is older than the installed " + config->Version();
  }
  for (const auto& f : journal.files) {
    const std::string staged = StagedPath(f.name);
    if (IsFile(staged)) {
      if (checkDigests && !SameDigest(staged, f.md5)) return "the staged " + f.name + " is not the file it names";
    } else if (!SameDigest(InstalledPath(f.name), f.md5)) {
      return f.name + " is neither staged nor installed";
    }
  }
  return {};
}

void DropJournal(const std::string& why) {
  LogUtils::LogError(StringUtils::LinkText(
      {"The update's journal ", UpdateSet::JournalPath(), " is refused (", why, "): the update is dropped"}));
  io::RemovePath(UpdateSet::JournalPath());
  UpdateSet::Discard();
}

// Completes the journal's set; false (the journal dropped whole, nothing moved) when what is
// staged is not that set.
bool RollForward(const Journal& journal, ResourceData* datas, bool fromDisk) {
  if (const std::string why = Mismatch(journal, fromDisk); !why.empty()) {
    DropJournal(why);
    return false;
  }
  Keeper keeper;
  for (const auto& f : journal.files) {
    const std::string from = StagedPath(f.name);
    if (!IsFile(from)) continue;  // moved before an interruption
    keeper.Keep(f.name, true);
    io::RenamePath(from, InstalledPath(f.name));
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
  io::SyncDisk(ResourceFolder());  // the set is on the disk before the journal goes
  io::RemovePath(UpdateSet::JournalPath());
  io::RemoveTree(UpdateSet::StagingFolder());
  return true;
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
  const fs::path keptFolder = KeptFolder();
  // A commit still under way belongs to the set that failed.
  io::RemovePath(UpdateSet::JournalPath());
  UpdateSet::Discard();
  std::vector<fs::path> files;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(keptFolder, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec))
    if (it->is_regular_file(ec)) files.push_back(it->path());
  for (const auto& from : files) {
    const std::string name = from.lexically_relative(keptFolder).generic_string();
    io::RenamePath(from.string(), InstalledPath(name));
    CommitStep("restored " + name);
  }
  for (const auto& name : kept.added)
    if (PathUtils::IsSafeRelativeName(name) && IsFile(InstalledPath(name))) io::RemovePath(InstalledPath(name));
  io::SyncDisk(ProductFolder());
  io::RemoveTree(keptFolder.string());
  io::RemovePath(RestoringPath());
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

bool HoldsFiles(const std::string& folder) {
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec))
    if (it->is_regular_file(ec)) return true;
  return false;
}

}  // namespace

std::string UpdateSet::StagingFolder() { return ResourceFolder() + ".staging"; }

std::string UpdateSet::JournalPath() { return ResourceFolder() + ".commit"; }

void UpdateSet::RecoverAtStart() {
  try {
    bool malformed = false;
    if (auto kept = ReadRecord<KeptSet>(RestoringPath(), "restore record", &malformed)) {
      FinishRestore(*kept);
    } else if (malformed && SetAsideFailedContent()) {
      // A restore was under way and what it would put back is not known: neither set is
      // whole, and the packaged content is.
      LogUtils::LogError("The downloaded content is set aside: its restore cannot be finished");
    }
    FinishPending(nullptr);
  } catch (const std::exception& e) {
    // The journal stays, and the hand-over and the next start try again.
    LogUtils::LogError(StringUtils::LinkText({"The update under way could not be finished: ", e.what()}));
  }
  RemoveLeftovers<fs::recursive_directory_iterator>(ResourceFolder());
  RemoveLeftovers<fs::recursive_directory_iterator>(StagingFolder());
  RemoveLeftovers<fs::recursive_directory_iterator>(KeptFolder());
  RemoveLeftovers<fs::directory_iterator>(ProductFolder());  // journals and records
}

bool UpdateSet::FinishPending(ResourceData* datas) {
  bool malformed = false;
  auto journal = ReadRecord<Journal>(JournalPath(), "journal", &malformed);
  if (!journal) {
    if (malformed) Discard();  // its files are no set a journal names
    return false;
  }
  return RollForward(*journal, datas, true);
}

bool UpdateSet::IsStaged(const ResInfo& entry) {
  if (!PathUtils::IsSafeRelativeName(entry.name)) return false;
  auto bytes = platform::engine::ReadWholeFile(StagedPath(entry.name));
  if (!bytes) return false;
  return platform::crypto::SameHex(platform::crypto::Md5Hex(*bytes, true), entry.md5);
}

void UpdateSet::Stage(const ResInfo& entry, std::string_view bytes) {
  const std::string path = StagedPath(entry.name);
  platform::engine::WriteFileAtomically(path, bytes);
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
    // Read as the hand-over reads it: a map it would not take is no map to install.
    const RAssetMapFile map = RAssetMapLoader::Read(SetPath(entries, Global::strResourceInfo));
    if (map.kind == RAssetMapFile::Kind::kNone) return "the new set's resourceinfo is empty";
    if (map.kind != RAssetMapFile::Kind::kMap) return "the new set's resourceinfo is refused: " + map.fault;
  }
  return {};
}

void UpdateSet::Commit(const std::vector<ResInfo>& entries, const std::string& version, ResourceData& datas) {
  if (entries.empty()) {  // nothing to move: the version alone is the set
    if (auto config = GameConfig::Singleton()) config->UpdateVersion(version);
    return;
  }
  try {
    for (const auto& e : entries)
      if (!IsFile(StagedPath(e.name))) throw std::runtime_error("the set's " + e.name + " is not staged");
    // The names the set that ran before lacks; without a kept set (the set that ran last
    // started), a kept folder is a dropped one's remains.
    std::optional<KeptSet> kept = ReadRecord<KeptSet>(KeptRecordPath(), "keep record");
    if (!kept) {
      io::RemoveTree(KeptFolder());
      kept.emplace();
    }
    std::unordered_set<std::string> added(kept->added.begin(), kept->added.end());
    auto absent = [&](const std::string& name) {
      std::error_code ec;
      if (!fs::exists(InstalledPath(name), ec) && added.insert(name).second) kept->added.push_back(name);
    };
    for (const auto& e : entries) absent(e.name);
    absent(Global::strVersion);
    absent(GameConfig::kVersionFileName);
    io::WriteFileDurably(KeptRecordPath(), platform::json::ToJson(*kept));

    Journal journal{version, entries};
    io::SyncDisk(ProductFolder());  // the staged files are on the disk before the journal names them
    io::WriteFileDurably(JournalPath(), platform::json::ToJson(journal));
    CommitStep("journal");
    // Staged by this run after their digests were checked: hashing them again here would
    // only stall the frame.
    RollForward(journal, &datas, false);
  } catch (const fs::filesystem_error& e) {
    if (io::IsNoSpace(e.code()))
      LogUtils::LogError(
          StringUtils::LinkText({"Update failed, no space left on the disk of ", ResourceFolder(), ": ", e.what()}));
    throw;
  }
}

void UpdateSet::Discard() { io::RemoveTree(StagingFolder()); }

void UpdateSet::SetCommitStepHookForTests(std::function<void(const std::string& step)> hook) {
  CommitStepHook() = std::move(hook);
}

bool UpdateSet::RestorePrevious(ResourceData* datas) {
  auto kept = ReadRecord<KeptSet>(KeptRecordPath(), "keep record");
  // Before the first downloaded set ran the packaged content, which setting aside brings back.
  if (!kept ||
      std::find(kept->added.begin(), kept->added.end(), GameConfig::kVersionFileName) != kept->added.end())
    return false;
  io::RenamePath(KeptRecordPath(), RestoringPath());
  io::SyncFolder(ProductFolder());  // a start sees the restore begun
  FinishRestore(*kept);
  if (datas) datas->Load(GameConfig::methodName());
  if (auto config = GameConfig::Singleton())
    config->UpdateVersion(io::ReadWholeFile(InstalledPath(GameConfig::kVersionFileName)));
  ReloadAssetMap();
  return true;
}

void UpdateSet::DropPrevious() {
  io::RemovePath(KeptRecordPath());  // first: the folder is no kept set without it
  io::RemoveTree(KeptFolder());
}

bool UpdateSet::SetAsideFailedContent() {
  const std::string folder = ResourceFolder();
  // Nothing downloaded: the failure is the packaged content's own.
  if (!HoldsFiles(folder)) return false;
  try {
    DropPrevious();  // it kept files of the folder set aside
    // A commit still under way belongs to the content that failed.
    io::RemovePath(JournalPath());
    Discard();
    const std::string aside = folder + ".failed";
    io::RemoveTree(aside);
    io::RenamePath(folder, aside);
    io::SyncFolder(ProductFolder());
  } catch (const std::exception& e) {
    LogUtils::LogException(e);
    return false;
  }
  ReloadAssetMap();
  return true;
}

}  // namespace orlimet

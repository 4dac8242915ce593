#include "startup/launch_record.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "foundation/log_utils.h"
#include "platform/engine/file_io.h"
#include "platform/json/json.h"
#include "scripthost/method_manager.h"

namespace orlimet {

namespace {

namespace fs = std::filesystem;

struct Launch {
  std::string version;
  ORLIMET_JSON_FIELDS(Launch, version)
};

// The folder's entries (a rename, a removal) reach the disk.
void SyncFolderOf(const std::string& path) {
  const platform::engine::UniqueFd fd(::open(fs::path(path).parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd) ::fsync(fd.get());
}

void WriteDurably(const std::string& path, const std::string& bytes) {
  platform::engine::WriteFileAtomically(path, bytes);
  {
    const platform::engine::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd) ::fsync(fd.get());
  }
  SyncFolderOf(path);
}

// Which process rolled back at its start: a flag of this process's method manager, so that
// a new shell in the same process (a test's next start) starts without it.
std::weak_ptr<MethodManager>& RolledBackFor() {
  static std::weak_ptr<MethodManager> manager;
  return manager;
}

}  // namespace

std::string LaunchRecord::Path() { return MethodManager::ResourcePath() + ".launch.json"; }

void LaunchRecord::Write(const std::string& version) { WriteDurably(Path(), platform::json::ToJson(Launch{version})); }

std::optional<std::string> LaunchRecord::Read() {
  auto text = platform::engine::ReadWholeFile(Path());
  if (!text) return std::nullopt;
  try {
    if (auto launch = platform::json::FromJson<Launch>(*text)) return launch->version;
  } catch (const std::exception&) {
  }
  // Written whole and renamed into place: one that does not read is not ours.
  LogUtils::LogError("The launch record " + Path() + " is unreadable: it is removed");
  Remove();
  return std::nullopt;
}

void LaunchRecord::Remove() {
  std::error_code ec;
  if (fs::remove(Path(), ec)) SyncFolderOf(Path());
}

void LaunchRecord::MarkRolledBackAtStart() { RolledBackFor() = MethodManager::Singleton(); }

bool LaunchRecord::RolledBackAtStart() {
  auto manager = RolledBackFor().lock();
  return manager && manager == MethodManager::Singleton();
}

}  // namespace orlimet

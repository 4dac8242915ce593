#include "startup/launch_record.h"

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

// Which process rolled back at its start: a flag of this process's method manager, so that
// a new shell in the same process (a test's next start) starts without it.
std::weak_ptr<MethodManager>& RolledBackFor() {
  static std::weak_ptr<MethodManager> manager;
  return manager;
}

}  // namespace

std::string LaunchRecord::Path() { return MethodManager::ResourcePath() + ".launch.json"; }

void LaunchRecord::Write(const std::string& version) {
  platform::engine::WriteFileDurably(Path(), platform::json::ToJson(Launch{version}));
}

std::optional<std::string> LaunchRecord::Read() {
  auto text = platform::engine::ReadWholeFile(Path());
  if (!text) return std::nullopt;
  try {
    if (auto launch = platform::json::FromJson<Launch>(*text)) return launch->version;
  } catch (const std::exception&) {
  }
  // Written whole and renamed into place: one that does not read is not ours.
  LogUtils::LogError("The launch record " + Path() + " is unreadable: it is removed");
  try {
    Remove();
  } catch (const std::exception& e) {
    LogUtils::LogException(e);
  }
  return std::nullopt;
}

void LaunchRecord::Remove() {
  if (platform::engine::RemovePath(Path())) platform::engine::SyncFolder(fs::path(Path()).parent_path().string());
}

void LaunchRecord::MarkRolledBackAtStart() { RolledBackFor() = MethodManager::Singleton(); }

bool LaunchRecord::RolledBackAtStart() {
  auto manager = RolledBackFor().lock();
  return manager && manager == MethodManager::Singleton();
}

}  // namespace orlimet

/*
 * Serves files of the packaged folder by turning each name into a full path under it; reading and
 * the existence test share that gate, so a refused name looks like an absent file.
 */
#include "platform/engine/packaged_files.h"

#include <filesystem>

#include "platform/engine/application.h"
#include "platform/engine/file_io.h"

namespace platform::engine {

namespace fs = std::filesystem;

std::optional<std::string> PackagedFiles::Resolve(const std::string& path) {
  const std::string& root = Application::streamingAssetsPath();
  if (root.empty() || path.empty()) return std::nullopt;
  if (path.find("://") != std::string::npos) return std::nullopt;
  // The slash keeps a sibling folder from matching: with root "/app/data", "/app/data2/x" fails
  // the prefix test and is refused as absolute.
  std::string rootSlash = root.back() == '/' ? root : root + "/";
  std::string relative;
  if (path.rfind(rootSlash, 0) == 0) {
    relative = path.substr(rootSlash.size());
  } else if (path.front() == '/') {
    return std::nullopt;
  } else {
    relative = path;
  }
  if (!IsSafeRelativeName(relative)) return std::nullopt;
  return rootSlash + relative;
}

std::optional<std::string> PackagedFiles::Read(const std::string& path) {
  auto full = Resolve(path);
  if (!full) return std::nullopt;
  return ReadWholeFile(*full);
}

bool PackagedFiles::Exists(const std::string& path) {
  auto full = Resolve(path);
  std::error_code ec;
  return full && fs::is_regular_file(*full, ec);
}

}  // namespace platform::engine

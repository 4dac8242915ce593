#include "foundation/device_layout.h"

#include "foundation/path_utils.h"
#include "foundation/tools.h"
#include "platform/engine/application.h"

namespace orlimet {

std::string DeviceLayout::ArchiveVersionPath(std::string_view methodName, std::string_view version) {
  return PathUtils::CombinePath(PathUtils::ArchivePath(), methodName, version);
}

std::string DeviceLayout::LogPath() { return PathUtils::CombinePath(PathUtils::PersistentDataPath(), LogFolder); }

std::string DeviceLayout::HttpCachePath() {
  return PathUtils::CombinePath(PathUtils::PersistentDataPath(), HttpCacheFolder);
}

std::string DeviceLayout::SerialNumberPath() {
  return PathUtils::CombinePath(PathUtils::PersistentDataPath(), SerialNumberFile);
}

std::string DeviceLayout::PackagedConfigPath(std::string_view methodName) {
  return PathUtils::CombinePath(platform::engine::Application::streamingAssetsPath(), methodName, ConfigFolder,
                                ConfigFile);
}

std::string DeviceLayout::PackagedPlatformPath(std::string_view methodName) {
  return PathUtils::CombinePath(platform::engine::Application::streamingAssetsPath(), methodName,
                                Tools::GetPlatformDefines());
}

}  // namespace orlimet

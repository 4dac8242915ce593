#pragma once
// The places on the device that several subsystems share, named once. P is the persistent
// data folder, S the packaged data folder, N the product code name, V the configuration
// version.

#include <string>
#include <string_view>

namespace orlimet {

class DeviceLayout {
 public:
  static constexpr std::string_view TempFolder = "temp";
  static constexpr std::string_view ArchiveFolder = "archive";
  static constexpr std::string_view LogFolder = "log";
  static constexpr std::string_view HttpCacheFolder = "HTTPCache";
  static constexpr std::string_view SerialNumberFile = "serial_number";
  static constexpr std::string_view ConfigFolder = "Config";
  static constexpr std::string_view ConfigFile = "game.json";

  // P/"archive"/N/V: downloaded resources, the resource list and the app version file.
  static std::string ArchiveVersionPath(std::string_view methodName, std::string_view version);
  // P/"log": the per-type log files.
  static std::string LogPath();
  // P/"HTTPCache": the HTTP client's cache, deleted at every start.
  static std::string HttpCachePath();
  // P/"serial_number".
  static std::string SerialNumberPath();
  // S/N/"Config"/"game.json": the packaged configuration.
  static std::string PackagedConfigPath(std::string_view methodName);
  // S/N/"Android": packaged resources and the packaged script assembly.
  static std::string PackagedPlatformPath(std::string_view methodName);
};

}  // namespace orlimet

#pragma once
// The hosts of one storage region, and the vendor's regions.

#include <optional>
#include <string>
#include <vector>

namespace orlimet::Skyvault {

class Zone {
 public:
  // Bare host names, without scheme or path.
  std::string RsHost;     // resource management
  std::string RsfHost;    // listing
  std::string ApiHost;
  std::string IovipHost;  // download
  std::optional<std::vector<std::string>> SrcUpHosts;  // source upload
  std::optional<std::vector<std::string>> CdnUpHosts;  // accelerated upload

  static const Zone ZONE_CN_East;
  static const Zone ZONE_CN_North;      // "z1"
  static const Zone ZONE_CN_South;      // "z2"
  static const Zone ZONE_US_North;      // "na0"
  static const Zone ZONE_AS_Singapore;  // "as0"

  friend bool operator==(const Zone&, const Zone&) = default;
};

}  // namespace orlimet::Skyvault

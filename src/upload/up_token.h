#pragma once
// Reads an upload token (accessKey ":" signature ":" encoded policy) back apart.

#include <optional>
#include <string>
#include <string_view>

namespace orlimet::Skyvault {

class UpToken {
 public:
  // The first of exactly three ":"-separated pieces; null otherwise.
  static std::optional<std::string> GetAccessKeyFromUpToken(std::string_view upToken);
  // The policy's scope up to its first ":"; null for a token that is not three pieces or
  // whose policy does not read back with a scope. Never throws.
  static std::optional<std::string> GetBucketFromUpToken(std::string_view upToken);
};

}  // namespace orlimet::Skyvault

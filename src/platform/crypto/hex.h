#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::crypto {

// Either case accepted; odd length or a non-hex character gives nullopt.
std::optional<std::string> HexDecode(std::string_view hex);
std::string HexEncode(std::string_view bytes, bool upper = false);

}  // namespace platform::crypto

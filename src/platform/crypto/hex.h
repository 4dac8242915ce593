#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::crypto {

// Either case accepted; odd length or a non-hex character gives nullopt.
std::optional<std::string> HexDecode(std::string_view hex);
std::string HexEncode(std::string_view bytes, bool upper = false);
// Two hex texts (digests) that are equal ignoring letter case.
bool SameHex(std::string_view a, std::string_view b);

}  // namespace platform::crypto

#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::crypto {

// Standard alphabet, padded with "=".
std::string Base64Encode(std::string_view bytes);
// Strict: a character outside the alphabet, missing or misplaced padding, or
// non-zero unused bits give nullopt.
std::optional<std::string> Base64Decode(std::string_view text);

// URL-safe alphabet ("-" and "_"), padded with "=".
std::string Base64UrlEncode(std::string_view bytes);
std::optional<std::string> Base64UrlDecode(std::string_view text);

}  // namespace platform::crypto

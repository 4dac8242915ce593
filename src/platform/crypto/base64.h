#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::crypto {

// Standard alphabet, padded with "=".
std::string Base64Encode(std::string_view bytes);
// Strict: a character outside the alphabet (white space included) or missing or
// misplaced padding gives nullopt. Unused low bits of the last character are ignored.
std::optional<std::string> Base64Decode(std::string_view text);

// URL-safe alphabet ("-" and "_"), padded with "=". The decoder maps "-" and "_"
// onto "+" and "/" and then decodes as above, so text in the standard alphabet reads too.
std::string Base64UrlEncode(std::string_view bytes);
std::optional<std::string> Base64UrlDecode(std::string_view text);

}  // namespace platform::crypto

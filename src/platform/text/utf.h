#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform::text {

// Invalid sequences (bad bytes, overlong forms, surrogates, lone surrogates in UTF-16)
// become U+FFFD.
std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);
std::vector<char32_t> DecodeUtf8(std::string_view utf8);
// A code point that is not a Unicode scalar value is written as U+FFFD.
std::string EncodeUtf8(char32_t codePoint);
bool IsValidUtf8(std::string_view bytes);
// The length in UTF-16 code units, as the text's length is counted on the platform.
std::size_t Utf16Length(std::string_view utf8);

}  // namespace platform::text

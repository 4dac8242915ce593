/*
 * Converts between bytes and Base64 text in the standard and the URL-safe alphabet. The four
 * public functions are thin wrappers over one Encode and one Decode, which differ by alphabet only
 * in symbols 62 and 63. Both work on groups of three bytes and four symbols, packed into the low
 * 24 bits of an integer.
 */
#include "platform/crypto/base64.h"

#include <array>
#include <cstdint>

namespace platform::crypto {

namespace {

constexpr char kStandard[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string Encode(std::string_view bytes, char c62, char c63) {
  std::string text;
  // Rounds up to whole groups, so 4 bytes reserve 8 characters.
  text.reserve((bytes.size() + 2) / 3 * 4);
  auto symbol = [&](std::uint32_t v) {
    v &= 0x3F;
    return v == 62 ? c62 : v == 63 ? c63 : kStandard[v];
  };
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const std::uint32_t n = static_cast<std::uint8_t>(bytes[i]) << 16 |
                            static_cast<std::uint8_t>(bytes[i + 1]) << 8 |
                            static_cast<std::uint8_t>(bytes[i + 2]);
    // The lambda masks each shift to 6 bits. For "Man", n is 0x4D616E, which gives 19, 22, 5 and
    // 46, so "TWFu".
    text += {symbol(n >> 18), symbol(n >> 12), symbol(n >> 6), symbol(n)};
  }
  const std::size_t rest = bytes.size() - i;
  // One leftover byte fills two symbols and two leftover bytes fill three, with zero bits below:
  // "M" gives "TQ==" and "Ma" gives "TWE=".
  if (rest == 1) {
    const std::uint32_t n = static_cast<std::uint8_t>(bytes[i]) << 16;
    text += {symbol(n >> 18), symbol(n >> 12), '=', '='};
  } else if (rest == 2) {
    const std::uint32_t n =
        static_cast<std::uint8_t>(bytes[i]) << 16 | static_cast<std::uint8_t>(bytes[i + 1]) << 8;
    text += {symbol(n >> 18), symbol(n >> 12), symbol(n >> 6), '='};
  }
  return text;
}

// Value of a symbol, or -1. With urlToo, "-" and "_" count as "+" and "/".
int SymbolValue(char c, bool urlToo) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+' || (urlToo && c == '-')) return 62;
  if (c == '/' || (urlToo && c == '_')) return 63;
  return -1;
}

std::optional<std::string> Decode(std::string_view text, bool urlToo) {
  if (text.size() % 4 != 0) return std::nullopt;
  std::size_t padding = 0;
  // Non-empty text has at least four characters here, so looking at the second to last is in
  // range.
  if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
  std::string bytes;
  bytes.reserve(text.size() / 4 * 3);
  for (std::size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    const std::size_t symbols = last ? 4 - padding : 4;
    std::uint32_t n = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      int v = 0;
      // Padding positions count as zero bits, which keeps the shifts the same for every group.
      if (k < symbols) {
        v = SymbolValue(text[i + k], urlToo);
        if (v < 0) return std::nullopt;  // also "=" anywhere but the tail
      }
      n = n << 6 | static_cast<std::uint32_t>(v);
    }
    bytes.push_back(static_cast<char>(n >> 16));
    // Each padding sign drops one byte: "TQ==" has two symbols, n is 0x4D0000 and only "M" comes
    // out.
    if (symbols > 2) bytes.push_back(static_cast<char>(n >> 8));
    if (symbols > 3) bytes.push_back(static_cast<char>(n));
  }
  return bytes;
}

}  // namespace

std::string Base64Encode(std::string_view bytes) { return Encode(bytes, '+', '/'); }

std::optional<std::string> Base64Decode(std::string_view text) { return Decode(text, false); }

std::string Base64UrlEncode(std::string_view bytes) { return Encode(bytes, '-', '_'); }

std::optional<std::string> Base64UrlDecode(std::string_view text) { return Decode(text, true); }

}  // namespace platform::crypto

/*
 * Converts between bytes and hex text and compares hex texts without regard to case. Encoding is
 * shared with the digest code through ToHex.
 */
#include "platform/crypto/hex.h"

#include <algorithm>
#include <cctype>

#include "platform/crypto/digest.h"

namespace platform::crypto {

namespace {

int Nibble(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// Empty text gives an empty string, not nullopt. For "4a" the halves are 4 and 10, which make
// 0x4A.
std::optional<std::string> HexDecode(std::string_view hex) {
  if (hex.size() % 2 != 0) return std::nullopt;
  std::string bytes;
  bytes.reserve(hex.size() / 2);
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int high = Nibble(hex[i]);
    const int low = Nibble(hex[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    bytes.push_back(static_cast<char>(high << 4 | low));
  }
  return bytes;
}

std::string HexEncode(std::string_view bytes, bool upper) {
  return detail::ToHex(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), upper);
}

bool SameHex(std::string_view a, std::string_view b) {
  // The sizes are compared first because std::equal would otherwise read past a shorter b.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // The casts are needed because tolower is undefined for negative char values.
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace platform::crypto

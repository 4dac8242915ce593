/*
 * Makes random GUIDs and writes them as text. NewGuid chains the two steps, and GuidToString also
 * formats bytes from elsewhere, without checking their version or variant.
 */
#include "platform/crypto/guid.h"

#include <openssl/err.h>
#include <openssl/rand.h>

#include <stdexcept>

#include "platform/crypto/digest.h"

namespace platform::crypto {

std::array<std::uint8_t, 16> NewGuidBytes() {
  std::array<std::uint8_t, 16> bytes{};
  if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
    ERR_clear_error();
    throw std::runtime_error("the random generator failed to make a GUID");
  }
  // Keeps the low four bits, so 0xAB becomes 0x4B and the third text group starts with 4.
  bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4
  bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
  return bytes;
}

std::string NewGuid() { return GuidToString(NewGuidBytes()); }

std::string GuidToString(const std::array<std::uint8_t, 16>& bytes) {
  const std::string hex = detail::ToHex(bytes.data(), bytes.size(), false);
  // Bytes are written in array order with no swapping; the last group takes the remaining 12
  // digits.
  return hex.substr(0, 8) + '-' + hex.substr(8, 4) + '-' + hex.substr(12, 4) + '-' +
         hex.substr(16, 4) + '-' + hex.substr(20);
}

}  // namespace platform::crypto

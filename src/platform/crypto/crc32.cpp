/*
 * Computes a CRC-32 with zlib's crc32_z, whose size_t length avoids splitting large inputs.
 */
#include "platform/crypto/crc32.h"

#include <zlib.h>

namespace platform::crypto {

std::uint32_t Crc32(std::string_view bytes, std::uint32_t seed) {
  return static_cast<std::uint32_t>(
      crc32_z(seed, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size()));
}

}  // namespace platform::crypto

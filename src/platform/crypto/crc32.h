#pragma once

#include <cstdint>
#include <string_view>

namespace platform::crypto {

// Standard CRC-32 (zlib, IEEE polynomial). Pass the previous result as seed to continue.
std::uint32_t Crc32(std::string_view bytes, std::uint32_t seed = 0);

}  // namespace platform::crypto

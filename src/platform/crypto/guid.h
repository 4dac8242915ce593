#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace platform::crypto {

// A random (version 4, RFC 4122 variant) GUID from the OpenSSL generator.
std::array<std::uint8_t, 16> NewGuidBytes();
// Lower-case 8-4-4-4-12 text of a new GUID.
std::string NewGuid();
std::string GuidToString(const std::array<std::uint8_t, 16>& bytes);

}  // namespace platform::crypto

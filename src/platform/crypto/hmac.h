/*
 * Declares a single call that returns an HMAC-SHA1 as 20 raw bytes.
 */
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace platform::crypto {

std::array<std::uint8_t, 20> HmacSha1(std::string_view key, std::string_view data);

}  // namespace platform::crypto

#pragma once

#include <string_view>

#include "platform/crypto/hex.h"

namespace platform::crypto {

// Verifies a detached Ed25519 signature (64 bytes) against a raw 32-byte public key.
// Any wrong length or malformed key gives false.
bool Ed25519Verify(std::string_view message, std::string_view signature, std::string_view publicKey);

}  // namespace platform::crypto

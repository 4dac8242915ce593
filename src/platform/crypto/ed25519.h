#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/crypto/hex.h"

namespace platform::crypto {

// A signing key that cannot be read or used. The text never holds the key.
class Ed25519Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Verifies a detached Ed25519 signature (64 bytes) against a raw 32-byte public key.
// Any wrong length or malformed key gives false.
bool Ed25519Verify(std::string_view message, std::string_view signature, std::string_view publicKey);

// The detached Ed25519 signature (64 bytes) of message, made with a private key given as PEM
// text. Throws Ed25519Error when the text is not a PEM private key or not an Ed25519 one.
std::string Ed25519Sign(std::string_view message, std::string_view privateKeyPem);

}  // namespace platform::crypto

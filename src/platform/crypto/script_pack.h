#pragma once

#include <string>
#include <string_view>

namespace platform::crypto {

// A script as the shell loads it: the encrypted bytes and the detached signature of those bytes.
struct PackedScript {
  std::string bytes;
  std::string signature;
};

// Encrypts a script with AES-CBC (PKCS7 padding; key of 16, 24 or 32 bytes, IV of 16) and signs
// the encrypted bytes with an Ed25519 private key given as PEM text. Throws AesError or
// Ed25519Error.
PackedScript PackScript(std::string_view script, std::string_view key, std::string_view iv,
                        std::string_view signingKeyPem);

}  // namespace platform::crypto

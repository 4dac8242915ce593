#include "platform/crypto/script_pack.h"

#include "platform/crypto/aes.h"
#include "platform/crypto/ed25519.h"

namespace platform::crypto {

PackedScript PackScript(std::string_view script, std::string_view key, std::string_view iv,
                        std::string_view signingKeyPem) {
  PackedScript packed;
  packed.bytes = AesCbcEncrypt(script, key, iv);
  // The signature covers what is shipped, so a loader checks it before decrypting anything.
  packed.signature = Ed25519Sign(packed.bytes, signingKeyPem);
  return packed;
}

}  // namespace platform::crypto

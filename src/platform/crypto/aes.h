#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace platform::crypto {

// Wrong key or IV size, bad padding or a failed cipher. The text never holds key or IV.
class AesError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// AES-CBC with PKCS7 padding. The key is 16, 24 or 32 bytes (AES-128/192/256),
// the IV exactly 16 bytes.
std::string AesCbcDecrypt(std::string_view data, std::string_view key, std::string_view iv);
std::string AesCbcEncrypt(std::string_view data, std::string_view key, std::string_view iv);

}  // namespace platform::crypto

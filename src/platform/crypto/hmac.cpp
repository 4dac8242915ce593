#include "platform/crypto/hmac.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <limits>
#include <stdexcept>

namespace platform::crypto {

std::array<std::uint8_t, 20> HmacSha1(std::string_view key, std::string_view data) {
  if (key.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
    throw std::length_error("HMAC key too long");
  std::array<std::uint8_t, 20> mac{};
  unsigned int length = 0;
  // HMAC() is given a real pointer even for the empty key; a null one means "no key".
  static const unsigned char kEmpty = 0;
  const void* keyBytes = key.empty() ? static_cast<const void*>(&kEmpty) : key.data();
  const auto* dataBytes = reinterpret_cast<const unsigned char*>(data.empty() ? "" : data.data());
  if (HMAC(EVP_sha1(), keyBytes, static_cast<int>(key.size()), dataBytes, data.size(), mac.data(),
           &length) == nullptr ||
      length != mac.size()) {
    ERR_clear_error();
    throw std::runtime_error("HMAC-SHA1 failed");
  }
  return mac;
}

}  // namespace platform::crypto

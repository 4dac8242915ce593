#pragma once
// HMAC-SHA1 signing with the secret key of a Mac. The secret key never leaves the device:
// what is signed carries the access key and the signature.
// Data is bytes, or the UTF-8 bytes of a text.

#include <optional>
#include <string>
#include <string_view>

#include "upload/mac.h"

namespace orlimet::Skyvault {

class Signature {
 public:
  explicit Signature(Mac mac) : mac(std::move(mac)) {}

  // accessKey ":" signature of data.
  std::string Sign(std::string_view data) const;
  // accessKey ":" signature of E ":" E, E being the URL-safe Base64 of data.
  std::string SignWithData(std::string_view data) const;
  // accessKey ":" signature of the URL's path and query, a line feed and the body (when
  // there is one). FormatError when url is not an absolute URI.
  std::string SignRequest(std::string_view url, std::optional<std::string_view> body = std::nullopt) const;

  Mac mac;

 private:
  std::string encodedSign(std::string_view data) const;
};

}  // namespace orlimet::Skyvault

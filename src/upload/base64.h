#pragma once
// The storage vendor's wire form of Base64: the URL- and file-name-safe alphabet ("-" and
// "_"), padded with "=".

#include <string>
#include <string_view>

namespace orlimet::Skyvault {

class Base64 {
 public:
  // Bytes, or the UTF-8 bytes of a text.
  static std::string UrlSafeBase64Encode(std::string_view data);
  // The text bucket + ":" + key.
  static std::string UrlSafeBase64Encode(std::string_view bucket, std::string_view key);
  // FormatError for text that is not padded Base64 in either alphabet.
  static std::string UrlsafeBase64Decode(std::string_view text);
};

}  // namespace orlimet::Skyvault

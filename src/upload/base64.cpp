#include "upload/base64.h"

#include "platform/crypto/base64.h"
#include "upload/upload_errors.h"

namespace orlimet::Skyvault {

std::string Base64::UrlSafeBase64Encode(std::string_view data) { return platform::crypto::Base64UrlEncode(data); }

std::string Base64::UrlSafeBase64Encode(std::string_view bucket, std::string_view key) {
  std::string text;
  text.reserve(bucket.size() + 1 + key.size());
  text.append(bucket).append(":").append(key);
  return UrlSafeBase64Encode(text);
}

std::string Base64::UrlsafeBase64Decode(std::string_view text) {
  auto bytes = platform::crypto::Base64UrlDecode(text);
  if (!bytes) throw FormatError("the text is not valid Base64");
  return std::move(*bytes);
}

}  // namespace orlimet::Skyvault

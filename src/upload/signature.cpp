#include "upload/signature.h"

#include "platform/crypto/hmac.h"
#include "platform/text/uri.h"
#include "upload/base64.h"
#include "upload/upload_errors.h"

namespace orlimet::Skyvault {

std::string Signature::encodedSign(std::string_view data) const {
  const auto digest = platform::crypto::HmacSha1(mac.SecretKey, data);
  return Base64::UrlSafeBase64Encode(
      std::string_view(reinterpret_cast<const char*>(digest.data()), digest.size()));
}

std::string Signature::Sign(std::string_view data) const { return mac.AccessKey + ":" + encodedSign(data); }

std::string Signature::SignWithData(std::string_view data) const {
  const std::string encoded = Base64::UrlSafeBase64Encode(data);
  return mac.AccessKey + ":" + encodedSign(encoded) + ":" + encoded;
}

std::string Signature::SignRequest(std::string_view url, std::optional<std::string_view> body) const {
  const auto uri = platform::text::ParseAbsoluteUri(url);
  if (!uri) throw FormatError("the URL to sign is not an absolute URI");
  std::string signedBytes = uri->PathAndQuery();
  signedBytes.push_back('\n');
  if (body) signedBytes.append(*body);
  return mac.AccessKey + ":" + encodedSign(signedBytes);
}

}  // namespace orlimet::Skyvault

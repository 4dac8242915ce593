#pragma once
// Token makers. Each exists as a method of an Auth and as a static function that takes the
// Mac first.

#include <optional>
#include <string>
#include <string_view>

#include "upload/mac.h"
#include "upload/signature.h"

namespace orlimet::Skyvault {

class Auth {
 public:
  explicit Auth(Mac mac) : signature(std::move(mac)) {}

  // The upload token of a policy text: accessKey ":" signature ":" encoded policy.
  std::string CreateUploadToken(std::string_view jsonStr) const;
  static std::string CreateUploadToken(const Mac& mac, std::string_view jsonBody);

  // "QBox " and the signed request.
  std::string CreateManageToken(std::string_view url, std::optional<std::string_view> body) const;
  std::string CreateManageToken(std::string_view url) const;
  static std::string CreateManageToken(const Mac& mac, std::string_view url, std::optional<std::string_view> body);
  static std::string CreateManageToken(const Mac& mac, std::string_view url);

  std::string CreateDownloadToken(std::string_view url) const;
  static std::string CreateDownloadToken(const Mac& mac, std::string_view url);

  std::string CreateStreamPublishToken(std::string_view path) const;
  static std::string CreateStreamPublishToken(const Mac& mac, std::string_view path);

  // "Qiniu " and the data signed with its encoded form appended; the static form signs the
  // data alone.
  std::string CreateStreamManageToken(std::string_view data) const;
  static std::string CreateStreamManageToken(const Mac& mac, std::string_view data);

  Signature signature;
};

}  // namespace orlimet::Skyvault

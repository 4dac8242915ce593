#include "upload/auth.h"

namespace orlimet::Skyvault {

std::string Auth::CreateUploadToken(std::string_view jsonStr) const { return signature.SignWithData(jsonStr); }
std::string Auth::CreateUploadToken(const Mac& mac, std::string_view jsonBody) {
  return Signature(mac).SignWithData(jsonBody);
}

std::string Auth::CreateManageToken(std::string_view url, std::optional<std::string_view> body) const {
  return "QBox " + signature.SignRequest(url, body);
}
std::string Auth::CreateManageToken(std::string_view url) const { return CreateManageToken(url, std::nullopt); }
std::string Auth::CreateManageToken(const Mac& mac, std::string_view url, std::optional<std::string_view> body) {
  return "QBox " + Signature(mac).SignRequest(url, body);
}
std::string Auth::CreateManageToken(const Mac& mac, std::string_view url) {
  return CreateManageToken(mac, url, std::nullopt);
}

std::string Auth::CreateDownloadToken(std::string_view url) const { return signature.Sign(url); }
std::string Auth::CreateDownloadToken(const Mac& mac, std::string_view url) { return Signature(mac).Sign(url); }

std::string Auth::CreateStreamPublishToken(std::string_view path) const { return signature.Sign(path); }
std::string Auth::CreateStreamPublishToken(const Mac& mac, std::string_view path) { return Signature(mac).Sign(path); }

std::string Auth::CreateStreamManageToken(std::string_view data) const {
  return "Qiniu " + signature.SignWithData(data);
}
std::string Auth::CreateStreamManageToken(const Mac& mac, std::string_view data) {
  return "Qiniu " + Signature(mac).Sign(data);
}

}  // namespace orlimet::Skyvault

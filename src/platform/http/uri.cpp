/*
 * Has libcurl parse the text once and reads the parts back from the same handle. Parse refuses bad
 * text first, then builds the forms with and without the password, then fills the single parts.
 */
#include "platform/http/uri.h"

#include <curl/curl.h>

#include <charconv>
#include <memory>

namespace platform::http {

namespace {

struct UrlDeleter {
  void operator()(CURLU* u) const { curl_url_cleanup(u); }
};

// A missing part and a failed read both give an empty text. curl allocates the value, so curl_free
// must release it.
std::string Part(CURLU* url, CURLUPart part, unsigned flags = 0) {
  char* value = nullptr;
  if (curl_url_get(url, part, &value, flags) != CURLUE_OK || value == nullptr) return {};
  std::string out(value);
  curl_free(value);
  return out;
}

}  // namespace

Uri Uri::Parse(std::string_view text) {
  // As unsigned char, a UTF-8 byte such as 0xC3 is 195 and passes; as a negative char it would
  // count as a control character.
  for (unsigned char c : text)
    if (c <= 0x20 || c == 0x7f) throw UriError("invalid URI: contains a space or control character");
  if (text.find("://") == std::string_view::npos) throw UriError("invalid URI: not absolute");
  std::unique_ptr<CURLU, UrlDeleter> url(curl_url());
  if (!url) throw std::bad_alloc();
  // curl needs a terminating zero, which a string_view does not promise.
  const std::string owned(text);
  CURLUcode rc = curl_url_set(url.get(), CURLUPART_URL, owned.c_str(), CURLU_NON_SUPPORT_SCHEME);
  if (rc != CURLUE_OK) throw UriError(std::string("invalid URI: ") + curl_url_strerror(rc));
  Uri uri;
  uri.transport_ = Part(url.get(), CURLUPART_URL);
  uri.absolute_ = uri.transport_;
  if (!Part(url.get(), CURLUPART_PASSWORD).empty()) {
    std::unique_ptr<CURLU, UrlDeleter> shown(curl_url_dup(url.get()));
    if (!shown) throw std::bad_alloc();
    curl_url_set(shown.get(), CURLUPART_PASSWORD, nullptr, 0);
    uri.absolute_ = Part(shown.get(), CURLUPART_URL);
  }
  uri.scheme_ = Part(url.get(), CURLUPART_SCHEME);
  uri.host_ = Part(url.get(), CURLUPART_HOST);
  if (uri.host_.empty()) throw UriError("invalid URI: no host");
  uri.path_ = Part(url.get(), CURLUPART_PATH);
  uri.query_ = Part(url.get(), CURLUPART_QUERY);
  uri.hasUserInfo_ = !Part(url.get(), CURLUPART_USER).empty();
  // Without an explicit port curl gives the scheme's default, "443" for https; for a scheme it
  // does not know, port_ stays -1.
  std::string port = Part(url.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT);
  if (!port.empty()) {
    int value = -1;
    auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
    if (ec == std::errc() && end == port.data() + port.size()) uri.port_ = value;
  }
  return uri;
}

}  // namespace platform::http

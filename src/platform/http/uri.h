#pragma once
// Absolute request addresses, parsed and normalised by libcurl's URL parser, so that what a
// request reports as its address is exactly what the client sends to.

#include <stdexcept>
#include <string>
#include <string_view>

namespace platform::http {

class UriError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

class Uri {
 public:
  // An absolute URI ("scheme://host[:port]/path?query"); relative references, spaces and
  // control characters are refused with UriError.
  static Uri Parse(std::string_view text);

  // The normalised text form, as sent, except that a password in the user information is
  // left out: this is the form that appears in logs and diagnostics.
  const std::string& AbsoluteUri() const { return absolute_; }
  // The normalised text form with any password: only for handing to the transport.
  const std::string& TransportUri() const { return transport_; }
  const std::string& Scheme() const { return scheme_; }
  const std::string& Host() const { return host_; }
  // The explicit port, or the scheme's default (80, 443), or -1 when neither is known.
  int Port() const { return port_; }
  const std::string& Path() const { return path_; }
  const std::string& Query() const { return query_; }  // without "?"
  bool HasUserInfo() const { return hasUserInfo_; }

 private:
  Uri() = default;
  std::string absolute_, transport_, scheme_, host_, path_, query_;
  int port_ = -1;
  bool hasUserInfo_ = false;
};

}  // namespace platform::http

#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::text {

struct Uri {
  std::string scheme;  // lower-case
  std::string userInfo;
  std::string host;    // lower-case for registered names
  int port = -1;       // -1: none given and no default for the scheme
  std::string path;
  std::string query;     // without "?"
  std::string fragment;  // without "#"
  // "//" authority present; also implied by a non-empty host. Tells "file:///x" from "mailto:x".
  bool hasAuthority = false;

  std::string ToString() const;
  // Path (at least "/" when there is an authority) and "?query" if any.
  std::string PathAndQuery() const;
  // [userInfo@]host[:port], the port left out when it is the scheme's default.
  std::string Authority() const;
};

// An absolute RFC 3986 URI. http and https get their default ports 80/443 and must have
// a host. Relative references, spaces, control characters, malformed "%" escapes,
// invalid UTF-8 and characters a host cannot hold give nullopt. Path, query and fragment
// come back in escaped form: non-ASCII bytes and characters such as "<" or "|" become
// %XX; a path under an authority is at least "/" and has its "." and ".." segments
// resolved.
std::optional<Uri> ParseAbsoluteUri(std::string_view text);

// Keeps the unreserved characters (A-Z a-z 0-9 - . _ ~); every other byte becomes %XX.
std::string EscapeDataString(std::string_view text);
// Decodes %XX escapes; an escape that is malformed is left as it stands.
std::string UnescapeDataString(std::string_view text);
// Keeps the unreserved and reserved characters; every other byte (space, "%",
// non-ASCII, ...) becomes %XX.
std::string EscapeUriString(std::string_view text);
// A relative path whose segments are escaped as by EscapeDataString, except that the "/"
// between them and non-ASCII bytes (UTF-8 names, which ParseAbsoluteUri escapes) stay.
std::string EscapePathSegments(std::string_view path);

// The form of a URL, or of any text holding URLs (an answer, a message), that may reach a
// log line or the terminal: in every URL the user information reads "***", and so does the
// value of every query or fragment parameter whose name (unescaped, any letter case) names a
// credential: it contains "token", "key", "secret", "pass", "pwd", "sign", "auth" or
// "credential", or is "ak", "sk" or "sig". A URL carried in another parameter's value is
// masked the same way. A text without "://" is taken as one reference (relative, or a
// network path "//host/..."); in any other text a URL runs up to a space, a double quote or
// an angle bracket (an apostrophe may stand in a URL). Everything else stays as it was.
std::string MaskUrl(std::string_view text);

}  // namespace platform::text

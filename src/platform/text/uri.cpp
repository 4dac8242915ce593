/*
 * Parses absolute URIs into normalised parts, writes them back, escapes and unescapes text, and
 * masks credentials in URLs. ParseAbsoluteUri cuts the text from the outside in (scheme, fragment,
 * query, authority, path) and returns nullopt at the first part that breaks a rule. The Uri
 * methods rebuild text from the stored fields, which hold escaped text. Masking works on raw text
 * instead of a parsed Uri, so it also handles relative references and URLs within messages; its
 * helpers call one another for URLs nested in parameters, with a depth limit that ends the
 * recursion.
 */
#include "platform/text/uri.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

#include "platform/text/utf.h"

namespace platform::text {

namespace {

// Plain range tests, so the result does not depend on the C locale and bytes from 0x80 up never
// count as letters.
bool IsAlpha(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool IsHex(unsigned char c) { return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }
bool IsUnreserved(unsigned char c) {
  return IsAlpha(c) || IsDigit(c) || c == '-' || c == '.' || c == '_' || c == '~';
}
bool IsSubDelim(unsigned char c) {
  switch (c) {
    case '!': case '$': case '&': case '\'': case '(': case ')':
    case '*': case '+': case ',': case ';': case '=':
      return true;
    default:
      return false;
  }
}
bool IsGenDelim(unsigned char c) {
  switch (c) {
    case ':': case '/': case '?': case '#': case '[': case ']': case '@':
      return true;
    default:
      return false;
  }
}

// Expects a character that IsHex has accepted; anything else would give a meaningless number.
int HexValue(unsigned char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return c - 'A' + 10;
}

// Writes one byte as "%" and two upper-case digits: 0x2F gives "%2F". A multi-byte character thus
// becomes several escapes.
void AppendEscaped(std::string& out, unsigned char c) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  out.push_back('%');
  out.push_back(kDigits[c >> 4]);
  out.push_back(kDigits[c & 0x0F]);
}

// Expects the scheme in lower case; -1 means the scheme has no default known here.
int DefaultPort(std::string_view scheme) {
  if (scheme == "http") return 80;
  if (scheme == "https") return 443;
  return -1;
}

std::string Lower(std::string_view text) {
  std::string out(text);
  // The cast to unsigned char is needed because std::tolower is undefined for negative values
  // other than EOF.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Escapes what a component may not hold as it stands; keeps valid escapes, "extra"
// characters and the shared pchar set. Fails on a malformed escape.
std::optional<std::string> Normalise(std::string_view text, std::string_view extra) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '%') {
      // Both digits must lie inside the text: "%4" at the end fails. A valid escape is copied with
      // its digits as written, so "%2f" is neither decoded nor turned into upper case.
      if (i + 2 >= text.size() || !IsHex(text[i + 1]) || !IsHex(text[i + 2])) return std::nullopt;
      out.append(text.substr(i, 3));
      i += 2;
    } else if (IsUnreserved(c) || IsSubDelim(c) || c == ':' || c == '@' ||
               extra.find(static_cast<char>(c)) != std::string_view::npos) {
      out.push_back(static_cast<char>(c));
    } else {
      AppendEscaped(out, c);
    }
  }
  return out;
}

// Moves one segment at a time from input to output, and ".." takes the last one back. For
// "/a/b/../c", output grows to "/a/b", "/../c" cuts it to "/a" and leaves "/c", and the result is
// "/a/c". A ".." with nothing left to remove is dropped.
std::string RemoveDotSegments(std::string_view path) {
  std::string input(path);
  std::string output;
  while (!input.empty()) {
    if (input.rfind("../", 0) == 0) {
      input.erase(0, 3);
    } else if (input.rfind("./", 0) == 0) {
      input.erase(0, 2);
    } else if (input.rfind("/./", 0) == 0) {
      input.erase(0, 2);
    } else if (input == "/.") {
      input = "/";
    } else if (input.rfind("/../", 0) == 0 || input == "/..") {
      // Three characters can only be "/..", which must leave a "/" so that the path still ends in
      // a slash.
      input = input.size() == 3 ? "/" : input.substr(3);
      const std::size_t slash = output.rfind('/');
      output.erase(slash == std::string::npos ? 0 : slash);
    } else if (input == "." || input == "..") {
      input.clear();
    } else {
      // The search skips a leading "/", since that slash belongs to the segment being moved; with
      // no further slash, the whole rest is moved.
      const std::size_t next = input.find('/', input[0] == '/' ? 1 : 0);
      output.append(input, 0, next);
      input.erase(0, next);
    }
  }
  return output;
}

// Fills userInfo, host and port from the text between "//" and the path. On false, uri may be
// partly filled, so the caller must discard it.
bool ParseAuthority(std::string_view authority, Uri& uri) {
  // The last "@" separates user information from the host, so an earlier one stays in the user
  // part, where Normalise allows it.
  const std::size_t at = authority.rfind('@');
  if (at != std::string_view::npos) {
    auto userInfo = Normalise(authority.substr(0, at), "");
    if (!userInfo) return false;
    uri.userInfo = *userInfo;
    authority.remove_prefix(at + 1);
  }
  std::string_view portText;
  bool hasPort = false;
  // In a bracketed address the colons belong to the host, so the port is looked for only after the
  // "]". The content must hold a colon and consist of hex digits, colons and dots; the brackets
  // are stored as part of host.
  if (!authority.empty() && authority.front() == '[') {
    const std::size_t close = authority.find(']');
    if (close == std::string_view::npos) return false;
    const std::string_view literal = authority.substr(1, close - 1);
    if (literal.find(':') == std::string_view::npos) return false;
    for (const char c : literal)
      if (!IsHex(c) && c != ':' && c != '.') return false;
    uri.host = Lower(authority.substr(0, close + 1));
    const std::string_view rest = authority.substr(close + 1);
    if (!rest.empty()) {
      if (rest.front() != ':') return false;
      hasPort = true;
      portText = rest.substr(1);
    }
  } else {
    // Only the last colon can start the port. Any other remains in host and is refused by the loop
    // below, as in an address such as "::1" without brackets.
    const std::size_t colon = authority.rfind(':');
    std::string_view host = authority;
    if (colon != std::string_view::npos) {
      hasPort = true;
      portText = authority.substr(colon + 1);
      host = authority.substr(0, colon);
    }
    for (std::size_t i = 0; i < host.size(); ++i) {
      const auto c = static_cast<unsigned char>(host[i]);
      if (c == '%') {
        if (i + 2 >= host.size() || !IsHex(host[i + 1]) || !IsHex(host[i + 2])) return false;
        i += 2;
      } else if (!IsUnreserved(c) && !IsSubDelim(c)) {
        return false;  // no IDN here: a non-ASCII host is refused rather than guessed at
      }
    }
    uri.host = Lower(host);
  }
  // An empty port, as in "h:", is accepted and leaves uri.port as it was. The limit of five digits
  // keeps the sum within int before the range test.
  if (hasPort && !portText.empty()) {
    if (portText.size() > 5) return false;
    int port = 0;
    for (const char c : portText) {
      if (!IsDigit(c)) return false;
      port = port * 10 + (c - '0');
    }
    if (port > 65535) return false;
    uri.port = port;
  }
  return true;
}

}  // namespace

std::optional<Uri> ParseAbsoluteUri(std::string_view text) {
  // Runs before any escaping, so that spaces and control characters are refused here instead of
  // being turned into escapes by Normalise.
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c <= 0x20 || c == 0x7F) return std::nullopt;
  }
  if (!IsValidUtf8(text)) return std::nullopt;

  const std::size_t colon = text.find(':');
  // A scheme needs a letter first, then letters, digits, "+", "-" or "."; this turns down "1a:x"
  // and ":x".
  if (colon == std::string_view::npos || colon == 0 || !IsAlpha(text[0])) return std::nullopt;
  for (std::size_t i = 1; i < colon; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (!IsAlpha(c) && !IsDigit(c) && c != '+' && c != '-' && c != '.') return std::nullopt;
  }
  Uri uri;
  uri.scheme = Lower(text.substr(0, colon));
  std::string_view rest = text.substr(colon + 1);

  const std::size_t hash = rest.find('#');
  std::optional<std::string> fragment;
  if (hash != std::string_view::npos) {
    fragment = Normalise(rest.substr(hash + 1), "/?");
    if (!fragment) return std::nullopt;
    uri.fragment = *fragment;
    rest = rest.substr(0, hash);
  }
  const std::size_t question = rest.find('?');
  if (question != std::string_view::npos) {
    auto query = Normalise(rest.substr(question + 1), "/?");
    if (!query) return std::nullopt;
    uri.query = *query;
    rest = rest.substr(0, question);
  }
  if (rest.rfind("//", 0) == 0) {
    uri.hasAuthority = true;
    rest.remove_prefix(2);
    // Query and fragment are already gone, so only a "/" can end the authority. Without one, the
    // path is empty.
    const std::size_t slash = rest.find('/');
    if (!ParseAuthority(rest.substr(0, slash), uri)) return std::nullopt;
    rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash);
  }
  auto path = Normalise(rest, "/");
  if (!path) return std::nullopt;
  uri.path = *path;
  // Dot segments are resolved only under an authority; the path of something like "mailto:a@b"
  // stays as written.
  if (uri.hasAuthority) uri.path = uri.path.empty() ? "/" : RemoveDotSegments(uri.path);
  if (uri.path.empty() && uri.hasAuthority) uri.path = "/";

  const int defaultPort = DefaultPort(uri.scheme);
  if (defaultPort != -1) {
    if (!uri.hasAuthority || uri.host.empty()) return std::nullopt;
    if (uri.port == -1) uri.port = defaultPort;
  }
  return uri;
}

std::string Uri::Authority() const {
  std::string text;
  if (!userInfo.empty()) text += userInfo + '@';
  text += host;
  if (port != -1 && port != DefaultPort(scheme)) text += ':' + std::to_string(port);
  return text;
}

std::string Uri::PathAndQuery() const {
  // ParseAbsoluteUri already stores "/" for an empty path under an authority; this covers a Uri
  // whose fields were filled in another way.
  std::string text = path.empty() && (hasAuthority || !host.empty()) ? "/" : path;
  if (!query.empty()) text += '?' + query;
  return text;
}

std::string Uri::ToString() const {
  std::string text = scheme + ':';
  if (hasAuthority || !host.empty()) text += "//" + Authority();
  text += PathAndQuery();
  if (!fragment.empty()) text += '#' + fragment;
  return text;
}

// For a single value, such as a parameter: delimiters are escaped too, so "a/b&c" becomes
// "a%2Fb%26c".
std::string EscapeDataString(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (IsUnreserved(c)) out.push_back(ch);
    else AppendEscaped(out, c);
  }
  return out;
}

// For text that is already a whole URI: delimiters stay, so its structure survives. "%" is not
// among them, so existing escapes are escaped again: "%20" becomes "%2520".
std::string EscapeUriString(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (IsUnreserved(c) || IsSubDelim(c) || IsGenDelim(c)) out.push_back(ch);
    else AppendEscaped(out, c);
  }
  return out;
}

// Keeps "/" as the separator and passes bytes from 0x80 up through unescaped, so non-ASCII names
// stay readable; "?" and "#" become escapes and cannot end the path.
std::string EscapePathSegments(std::string_view path) {
  std::string out;
  out.reserve(path.size());
  for (const char ch : path) {
    const auto c = static_cast<unsigned char>(ch);
    if (IsUnreserved(c) || c == '/' || c >= 0x80) out.push_back(ch);
    else AppendEscaped(out, c);
  }
  return out;
}

// Decodes once: "%2541" gives "%41", not "A". A "%" without two hex digits after it is copied as
// it stands, so no input fails.
std::string UnescapeDataString(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] != '%' || i + 2 >= text.size() || !IsHex(text[i + 1]) || !IsHex(text[i + 2])) {
      out.push_back(text[i++]);
      continue;
    }
    // A run of escapes decodes together, so that multi-byte characters come out whole;
    // bytes that do not form valid UTF-8 keep their escapes, and the result stays text.
    const std::size_t runStart = i;
    std::string bytes;
    while (i + 2 < text.size() && text[i] == '%' && IsHex(text[i + 1]) && IsHex(text[i + 2])) {
      bytes.push_back(static_cast<char>(HexValue(text[i + 1]) << 4 | HexValue(text[i + 2])));
      i += 3;
    }
    // k counts decoded bytes, and each came from three characters, so byte k was written at
    // runStart + 3 * k. "%E2%82%AC" decodes as one character of length 3; in "%FF%41" the first
    // byte has length 0 and stays "%FF", while the second becomes "A".
    for (std::size_t k = 0; k < bytes.size();) {
      const auto lead = static_cast<unsigned char>(bytes[k]);
      const std::size_t length = lead < 0x80 ? 1 : lead >= 0xC2 && lead <= 0xDF ? 2
                                 : lead >= 0xE0 && lead <= 0xEF ? 3 : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
      if (length != 0 && k + length <= bytes.size() && IsValidUtf8(std::string_view(bytes).substr(k, length))) {
        out.append(bytes, k, length);
        k += length;
      } else {
        out.append(text.substr(runStart + 3 * k, 3));
        ++k;
      }
    }
  }
  return out;
}

namespace {

// The name is unescaped and lower-cased first, so "Access%5FToken" is recognised as well. Names in
// kParts match anywhere within it.
bool NamesCredential(std::string_view escapedName) {
  static constexpr std::string_view kParts[] = {"token", "key", "secret", "pass", "pwd", "sign", "auth", "credential"};
  // Too short to be searched for inside a name: "sk" would also hit "task". They must be the
  // entire name.
  static constexpr std::string_view kWhole[] = {"ak", "sk", "sig"};
  std::string name = UnescapeDataString(escapedName);
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (auto part : kParts)
    if (name.find(part) != std::string::npos) return true;
  for (auto whole : kWhole)
    if (name == whole) return true;
  return false;
}

bool IsSchemeChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
}

// Characters that cannot stand unescaped in a URL end it inside a text; the apostrophe can
// (RFC 3986 sub-delims), so it does not.
constexpr std::string_view kUrlEnd = " \t\r\n\"<>";
// URLs carried in parameter values are masked to this depth; deeper ones are hidden whole.
constexpr int kMaxNestedUrls = 4;

void AppendMaskedRun(std::string& out, std::string_view run, int depth);

// Looks at an escaped value in its decoded form: "https%3A%2F%2Fu%3Ap%40h" shows its "//" and "@"
// only after unescaping.
bool UnescapedUrlWithUser(std::string_view value) {
  const std::string plain = UnescapeDataString(value);
  return plain.find("//") != std::string::npos && plain.find('@') != std::string::npos;
}

// Appends the "&"-separated parameters of params with credential values masked, and the
// URLs that other values carry masked in turn.
void AppendMaskedParams(std::string& out, std::string_view params, int depth) {
  for (;;) {
    const std::size_t amp = params.find('&');
    const std::string_view param = params.substr(0, amp);
    const std::size_t eq = param.find('=');
    const std::string_view value = eq == std::string_view::npos ? std::string_view() : param.substr(eq + 1);
    // The name decides first, so a credential value is hidden whole whatever it holds. A parameter
    // without "=" has no value to judge and is copied unchanged.
    if (eq != std::string_view::npos && NamesCredential(param.substr(0, eq))) {
      out.append(param.substr(0, eq + 1)).append("***");
    } else if (value.find("//") != std::string_view::npos) {
      out.append(param.substr(0, eq + 1));
      // MaskUrl starts at depth 0 and each nested URL adds one, so a value holding "//" at depth 4
      // becomes "***" and the recursion ends.
      if (depth < kMaxNestedUrls) AppendMaskedRun(out, value, depth + 1);
      else out.append("***");
    } else if (value.find('%') != std::string_view::npos && UnescapedUrlWithUser(value)) {
      out.append(param.substr(0, eq + 1)).append("***");  // an escaped URL with user information
    } else {
      out.append(param);
    }
    if (amp == std::string_view::npos) return;
    out.push_back('&');
    params.remove_prefix(amp + 1);
  }
}

// The end of the scheme of an absolute URL at the start of url ("https" of "https://h"), or 0.
std::size_t SchemeLength(std::string_view url) {
  std::size_t i = 0;
  while (i < url.size() && IsSchemeChar(url[i])) ++i;
  // substr clamps at the end of url, so a text that stops after the scheme compares unequal and
  // gives 0.
  return i > 0 && url.substr(i, 3) == "://" ? i : 0;
}

// One URL reference: user information and credential values masked. The authority follows
// the scheme's "://", or the "//" of a network-path reference; a relative reference has none.
void AppendMaskedUrl(std::string& out, std::string_view url, int depth) {
  std::size_t at = 0;
  std::size_t authority = std::string_view::npos;
  if (const std::size_t scheme = SchemeLength(url)) authority = scheme + 3;
  else if (url.substr(0, 2) == "//") authority = 2;
  if (authority != std::string_view::npos) {
    const std::size_t authorityEnd = std::min(url.find_first_of("/?#", authority), url.size());
    const std::size_t userEnd = url.substr(0, authorityEnd).rfind('@');
    if (userEnd != std::string_view::npos && userEnd >= authority) {
      out.append(url.substr(0, authority)).append("***");
      at = userEnd;
    }
  }
  // Starts from at, so that a masked user part is not copied after all.
  const std::size_t query = url.find_first_of("?#", at);
  out.append(url.substr(at, query == std::string_view::npos ? std::string_view::npos : query - at));
  if (query == std::string_view::npos) return;
  // When the first delimiter is "#", fragment equals query and only the branch for the fragment
  // runs.
  const std::size_t fragment = url.find('#', query);
  if (url[query] == '?') {
    out.push_back('?');
    AppendMaskedParams(out, url.substr(query + 1, fragment == std::string_view::npos ? std::string_view::npos
                                                                                      : fragment - query - 1),
                       depth);
  }
  // A fragment can carry parameters too, as in "#access_token=abc", so it gets the same treatment
  // as the query.
  if (fragment != std::string_view::npos) {
    out.push_back('#');
    AppendMaskedParams(out, url.substr(fragment + 1), depth);
  }
}

// Where the first URL with an authority begins in run: a scheme before "://", or a "//" that
// does not continue a word or a path; npos when there is none.
std::size_t AuthorityUrlStart(std::string_view run) {
  for (std::size_t i = run.find("//"); i != std::string_view::npos; i = run.find("//", i + 1)) {
    if (i > 0 && run[i - 1] == ':') {
      std::size_t start = i - 1;
      while (start > 0 && IsSchemeChar(run[start - 1])) --start;
      if (start < i - 1) return start;
      return i;
    }
    // Skips the double slash in "a//b", which is part of a path, and goes on to look for a later
    // one.
    if (i == 0 || (!IsSchemeChar(run[i - 1]) && run[i - 1] != '/')) return i;
  }
  return std::string_view::npos;
}

// A run of text that holds at most one URL reference, possibly after a word ("url=https://...").
// A run whose URL follows a "?" or "#" is one relative reference that carries the URL in a
// parameter.
void AppendMaskedRun(std::string& out, std::string_view run, int depth) {
  const std::size_t start = AuthorityUrlStart(run);
  if (start == std::string_view::npos || run.substr(0, start).find_first_of("?#") != std::string_view::npos) {
    AppendMaskedUrl(out, run, depth);
    return;
  }
  out.append(run.substr(0, start));
  AppendMaskedUrl(out, run.substr(start), depth);
}

}  // namespace

std::string MaskUrl(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  if (text.find("://") == std::string_view::npos) {
    AppendMaskedRun(out, text, 0);  // one reference: a relative one, a network path or a bare query
    return out;
  }
  // A text that holds URLs (an answer, a message): each run between the characters that end
  // a URL is masked as one, so that URLs inside a JSON or HTML text are found too.
  std::size_t done = 0;
  while (done < text.size()) {
    std::size_t end = text.find_first_of(kUrlEnd, done);
    if (end == std::string_view::npos) end = text.size();
    AppendMaskedRun(out, text.substr(done, end - done), 0);
    if (end == text.size()) break;
    // The delimiter is copied itself, so that the text keeps its spacing and quotes. Runs between
    // two adjacent delimiters are empty and add nothing.
    out.push_back(text[end]);
    done = end + 1;
  }
  return out;
}

}  // namespace platform::text

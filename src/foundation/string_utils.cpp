#include "foundation/string_utils.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "foundation/log_utils.h"
#include "platform/crypto/base64.h"
#include "platform/crypto/md5.h"
#include "platform/engine/log.h"
#include "platform/text/regex.h"
#include "platform/text/utf.h"

namespace orlimet {

namespace {

// The white space that the number parsers skip: blank, tab, line feed, vertical tab, form
// feed and carriage return.
bool IsNumberWhite(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string_view TrimNumberWhite(std::string_view s) {
  while (!s.empty() && IsNumberWhite(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsNumberWhite(s.back())) s.remove_suffix(1);
  return s;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsUnicodeWhite(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

template <class T>
bool ParseInteger(std::string_view s, T& out) {
  s = TrimNumberWhite(s);
  bool negative = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  if (s.empty()) return false;
  std::uint64_t magnitude = 0;
  for (char c : s) {
    if (!IsDigit(c)) return false;
    auto d = static_cast<std::uint64_t>(c - '0');
    if (magnitude > (std::numeric_limits<std::uint64_t>::max() - d) / 10) return false;
    magnitude = magnitude * 10 + d;
  }
  if constexpr (std::is_signed_v<T>) {
    constexpr auto max = static_cast<std::uint64_t>(std::numeric_limits<T>::max());
    if (negative) {
      if (magnitude > max + 1) return false;
      out = magnitude == max + 1 ? std::numeric_limits<T>::min() : -static_cast<T>(magnitude);
    } else {
      if (magnitude > max) return false;
      out = static_cast<T>(magnitude);
    }
  } else {
    if (negative && magnitude != 0) return false;
    if (magnitude > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) return false;
    out = static_cast<T>(magnitude);
  }
  return true;
}

// Sign, digits with group separators before the decimal point, a decimal point, an exponent;
// white space around; the invariant culture's infinity and not-a-number symbols.
template <class T>
bool ParseFloating(std::string_view s, T& out) {
  s = TrimNumberWhite(s);
  if (s == "Infinity") {
    out = std::numeric_limits<T>::infinity();
    return true;
  }
  if (s == "-Infinity") {
    out = -std::numeric_limits<T>::infinity();
    return true;
  }
  if (s == "NaN") {
    out = std::numeric_limits<T>::quiet_NaN();
    return true;
  }
  std::size_t p = 0;
  bool negative = false;
  if (p < s.size() && (s[p] == '+' || s[p] == '-')) {
    negative = s[p] == '-';
    ++p;
  }
  std::string intDigits, fracDigits;
  bool sawDecimal = false;
  for (; p < s.size(); ++p) {
    char c = s[p];
    if (IsDigit(c)) {
      (sawDecimal ? fracDigits : intDigits).push_back(c);
    } else if (c == '.' && !sawDecimal) {
      sawDecimal = true;
    } else if (c == ',' && !sawDecimal && !intDigits.empty()) {
      // group separator
    } else {
      break;
    }
  }
  if (intDigits.empty() && fracDigits.empty()) return false;
  std::int64_t exponent = 0;
  if (p < s.size() && (s[p] == 'e' || s[p] == 'E')) {
    std::size_t q = p + 1;
    bool expNegative = false;
    if (q < s.size() && (s[q] == '+' || s[q] == '-')) {
      expNegative = s[q] == '-';
      ++q;
    }
    if (q < s.size() && IsDigit(s[q])) {
      for (; q < s.size() && IsDigit(s[q]); ++q)
        if (exponent < 1'000'000'000) exponent = exponent * 10 + (s[q] - '0');
      if (expNegative) exponent = -exponent;
      p = q;
    }
  }
  if (p != s.size()) return false;

  std::string digits = intDigits + fracDigits;
  std::size_t firstNonZero = digits.find_first_not_of('0');
  if (firstNonZero == std::string::npos) {
    out = negative ? -T(0) : T(0);
    return true;
  }
  std::string normal = (negative ? "-" : "") + (intDigits.empty() ? std::string("0") : intDigits) +
                       (fracDigits.empty() ? "" : "." + fracDigits) + "e" + std::to_string(exponent);
  T value{};
  auto [end, ec] = std::from_chars(normal.data(), normal.data() + normal.size(), value);
  if (ec == std::errc::result_out_of_range) {
    // The decimal exponent of the leading digit tells overflow from underflow.
    std::int64_t lead = static_cast<std::int64_t>(intDigits.size()) - 1 -
                        static_cast<std::int64_t>(firstNonZero) + exponent;
    if (lead >= 0) return false;  // beyond the type's range
    out = negative ? -T(0) : T(0);
    return true;
  }
  if (ec != std::errc() || end != normal.data() + normal.size()) return false;
  if (std::isinf(value)) return false;
  out = value;
  return true;
}

void LogConversionError(std::string_view errorText, std::string_view input) {
  LogUtils::LogError(StringUtils::LinkText({errorText, input}));
}

template <class T, class Parse>
T Convert(std::string_view str, T emptyValue, std::string_view errorText, Parse parse) {
  if (str.empty()) return emptyValue;
  T value{};
  if (parse(str, value)) return value;
  LogConversionError(errorText, str);
  return T{};
}

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
  if (from.empty()) return std::string(text);
  // Counted first, so that a refused text allocates nothing.
  std::size_t hits = 0;
  for (std::size_t at = text.find(from); at != std::string_view::npos; at = text.find(from, at + from.size())) ++hits;
  if (hits > 0 && to.size() > from.size() &&
      (to.size() - from.size()) > (StringUtils::kMaxTextSize - std::min(text.size(), StringUtils::kMaxTextSize)) / hits)
    throw TextTooLongError();
  std::string out;
  out.reserve(text.size() + (to.size() > from.size() ? hits * (to.size() - from.size()) : 0));
  std::size_t pos = 0;
  while (true) {
    std::size_t hit = text.find(from, pos);
    if (hit == std::string_view::npos) break;
    out.append(text.substr(pos, hit - pos));
    out.append(to);
    pos = hit + from.size();
  }
  out.append(text.substr(pos));
  return out;
}

template <class Params, class Get>
std::string FormatPlaceholders(std::string_view target, const Params& param, Get get) {
  if (target.empty()) return {};
  std::string result(target);
  // From the highest index down, so "%1" cannot eat the start of "%10".
  for (std::size_t k = param.size(); k >= 1; --k) {
    const std::string* value = get(param[k - 1]);
    if (!value) continue;
    result = ReplaceAll(result, "%" + std::to_string(k), *value);
  }
  return result;
}

// Shortest round-trip digits of a finite non-zero value, written in the invariant "G" form:
// scientific when the decimal scale exceeds the type's precision or is below -3.
template <class T>
std::string FloatingText(T value, int precision) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  if (value == 0) return std::signbit(value) ? "-0" : "0";
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
  std::string_view sci(buf, static_cast<std::size_t>(end - buf));
  bool negative = sci.front() == '-';
  if (negative) sci.remove_prefix(1);
  std::size_t e = sci.find('e');
  std::string digits;
  for (char c : sci.substr(0, e))
    if (c != '.') digits.push_back(c);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  int exp10 = 0;
  std::string_view expText = sci.substr(e + 1);
  if (!expText.empty() && expText.front() == '+') expText.remove_prefix(1);
  std::from_chars(expText.data(), expText.data() + expText.size(), exp10);
  int scale = exp10 + 1;
  std::string out = negative ? "-" : "";
  if (scale > precision || scale < -3) {
    out += digits.substr(0, 1);
    if (digits.size() > 1) out += "." + digits.substr(1);
    int x = scale - 1;
    out += x < 0 ? "E-" : "E+";
    std::string xs = std::to_string(x < 0 ? -x : x);
    if (xs.size() < 2) xs.insert(0, "0");
    out += xs;
  } else if (scale <= 0) {
    out += "0." + std::string(static_cast<std::size_t>(-scale), '0') + digits;
  } else if (static_cast<std::size_t>(scale) >= digits.size()) {
    out += digits + std::string(static_cast<std::size_t>(scale) - digits.size(), '0');
  } else {
    out += digits.substr(0, static_cast<std::size_t>(scale)) + "." + digits.substr(static_cast<std::size_t>(scale));
  }
  return out;
}

bool IsBracket(char32_t c) {
  switch (c) {
    case U'\u3010': case U'\u3011': case U'\uFF08': case U'\uFF09':
    case U'(': case U')': case U'\u300A': case U'\u300B':
      return true;
    default:
      return false;
  }
}

bool IsStop(char32_t c) {
  switch (c) {
    case U'\uFF0C': case U',': case U'\u3002': case U'.': case U'!': case U'\uFF01': case U'?':
    case U'\uFF1F':
      return true;
    default:
      return false;
  }
}

std::string Encode(const std::vector<char32_t>& chars) {
  std::string out;
  for (char32_t c : chars) out += platform::text::EncodeUtf8(c);
  return out;
}

// The line feed moves back past a run of brackets, but never to the very start.
std::string InsertBreakBeforeBrackets(std::vector<char32_t> chars, std::ptrdiff_t index) {
  std::ptrdiff_t k = index;
  while (k - 1 >= 1 && IsBracket(chars[static_cast<std::size_t>(k - 1)])) --k;
  chars.insert(chars.begin() + k, U'\n');
  return Encode(chars);
}

int Advance(const platform::engine::Font* font, char32_t c, int size) {
  if (!font) return 0;
  return font->GetCharacterAdvance(c, size).value_or(0);
}

}  // namespace

// Every join builds in its own buffer: a log line written from another thread must not
// corrupt a join under way.
TextTooLongError::TextTooLongError()
    : std::length_error("the text would be longer than " + std::to_string(StringUtils::kMaxTextSize >> 20) + " MiB") {}

namespace {
void CountText(std::size_t& size, std::size_t more) {
  if (more > StringUtils::kMaxTextSize - size) throw TextTooLongError();
  size += more;
}
}  // namespace

std::string StringUtils::LinkText(std::initializer_list<std::string_view> strings) {
  std::size_t size = 0;
  for (auto s : strings) CountText(size, s.size());
  std::string out;
  out.reserve(size);
  for (auto s : strings) out.append(s);
  return out;
}

std::string StringUtils::LinkText(const std::vector<std::optional<std::string>>& strings) {
  std::size_t size = 0;
  for (const auto& s : strings)
    if (s) CountText(size, s->size());
  std::string out;
  out.reserve(size);
  for (const auto& s : strings)
    if (s) out.append(*s);
  return out;
}

std::string StringUtils::AddText(std::string_view str1, std::string_view str2) { return LinkText({str1, str2}); }

std::string StringUtils::GetDivideText(std::string_view sCur, std::string_view sMax) {
  return LinkText({sCur, DIVIDE, sMax});
}

std::string StringUtils::GetDivideText(int iCur, int iMax) {
  return GetDivideText(std::to_string(iCur), std::to_string(iMax));
}

std::string StringUtils::GetBracketsText(std::string_view sCur, std::string_view sMax) {
  return LinkText({BRACKET_SMALL_LEFT, sCur, DIVIDE, sMax, BRACKET_SMALL_RIGHT});
}

std::string StringUtils::GetBracketsText(int iCur, int iMax) {
  return GetBracketsText(std::to_string(iCur), std::to_string(iMax));
}

std::string StringUtils::GetBracketsText(std::string_view sStr) {
  return LinkText({BRACKET_MIDDLE_LEFT, sStr, BRACKET_MIDDLE_RIGHT});
}

std::string StringUtils::GetBraceText(std::string_view str) {
  return LinkText({BRACKET_SMALL_LEFT, str, BRACKET_SMALL_RIGHT});
}

std::string StringUtils::GetPerText(std::string_view str) { return LinkText({str, PERCENT}); }

std::string StringUtils::GetColonText(std::string_view sPre, std::string_view sStd) {
  return LinkText({sPre, COLON, sStd});
}

std::string StringUtils::GetColor(std::string_view sText, std::string_view sColor) {
  return LinkText({"[", sColor, "]", sText, "[-]"});
}

std::string StringUtils::ToText(double d) { return FloatingText(d, 15); }
std::string StringUtils::ToText(float f) { return FloatingText(f, 7); }

bool StringUtils::StringToBool(std::string_view str) {
  return Convert(str, false, "StringToBool error from ", [](std::string_view s, bool& out) {
    auto chars = platform::text::DecodeUtf8(s);
    std::size_t b = 0, e = chars.size();
    while (b < e && (IsUnicodeWhite(chars[b]) || chars[b] == 0)) ++b;
    while (e > b && (IsUnicodeWhite(chars[e - 1]) || chars[e - 1] == 0)) --e;
    auto equalsIgnoreCase = [&](std::u32string_view word) {
      if (e - b != word.size()) return false;
      for (std::size_t i = 0; i < word.size(); ++i) {
        char32_t c = chars[b + i];
        if (c >= U'A' && c <= U'Z') c += U'a' - U'A';
        if (c != word[i]) return false;
      }
      return true;
    };
    if (equalsIgnoreCase(U"true")) {
      out = true;
      return true;
    }
    if (equalsIgnoreCase(U"false")) {
      out = false;
      return true;
    }
    return false;
  });
}

std::int32_t StringUtils::StringToInt(std::string_view str) {
  return Convert<std::int32_t>(str, -1, "StringToInt error from ", ParseInteger<std::int32_t>);
}

std::uint32_t StringUtils::StringToUInt(std::string_view str) {
  return Convert<std::uint32_t>(str, std::numeric_limits<std::uint32_t>::max(), "StringToUInt error from ",
                                ParseInteger<std::uint32_t>);
}

std::int64_t StringUtils::StringToLong(std::string_view str) {
  return Convert<std::int64_t>(str, -1, "StringToLong error from ", ParseInteger<std::int64_t>);
}

std::uint64_t StringUtils::StringToULong(std::string_view str) {
  return Convert<std::uint64_t>(str, std::numeric_limits<std::uint64_t>::max(), "StringToULong error from ",
                                ParseInteger<std::uint64_t>);
}

float StringUtils::StringToFloat(std::string_view str) {
  return Convert<float>(str, -1.0f, "StringToFloat error from ", ParseFloating<float>);
}

double StringUtils::StringToDouble(std::string_view str) {
  return Convert<double>(str, -1.0, "StringToDouble error from ", ParseFloating<double>);
}

platform::engine::Vector3 StringUtils::StringToVector3(std::string_view str) {
  auto parts = StringSplit(str, COMMA);
  if (parts.size() != 3) return platform::engine::Vector3{0, 0, 0};
  double v[3];
  for (int i = 0; i < 3; ++i)
    if (!ParseFloating<double>(parts[static_cast<std::size_t>(i)], v[i]))
      throw FormatError("Input string was not in a correct format: \"" + parts[static_cast<std::size_t>(i)] + "\"");
  return platform::engine::Vector3{static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])};
}

std::vector<std::string> StringUtils::StringSplit(std::string_view strSource, std::string_view strSplit) {
  std::vector<std::string> pieces;
  if (strSplit.empty()) {
    pieces.emplace_back(strSource);
    return pieces;
  }
  std::size_t pos = 0;
  while (true) {
    std::size_t hit = strSource.find(strSplit, pos);
    if (hit == std::string_view::npos) break;
    pieces.emplace_back(strSource.substr(pos, hit - pos));
    pos = hit + strSplit.size();
  }
  pieces.emplace_back(strSource.substr(pos));
  return pieces;
}

std::string StringUtils::FormatString(std::string_view sTargetStr,
                                      const std::vector<std::optional<std::string>>& param) {
  return FormatPlaceholders(sTargetStr, param,
                            [](const std::optional<std::string>& p) { return p ? &*p : nullptr; });
}

std::string StringUtils::FormatString(std::string_view sTargetStr, const std::vector<std::string>& param) {
  return FormatPlaceholders(sTargetStr, param, [](const std::string& p) { return &p; });
}

std::string StringUtils::TransformString(std::string_view str) {
  return ReplaceAll(ReplaceAll(str, "&n", "\n"), "&r", " ");
}

std::string StringUtils::GetTargetStr(std::string_view str) {
  std::string s = ReplaceAll(str, "#$", "<");
  s = ReplaceAll(s, "$#", ">");
  s = ReplaceAll(s, " ", "\xC2\xA0");
  return ReplaceAll(s, "\\n", "\n");
}

std::string StringUtils::MidStrEx(std::optional<std::string_view> sourse, std::optional<std::string_view> startstr,
                                  std::optional<std::string_view> endstr) {
  if (!sourse || !startstr || !endstr) {
    platform::engine::Debug::LogException(
        "ArgumentNullException", std::string("Value cannot be null. (Parameter '") +
                                     (!sourse ? "sourse" : !startstr ? "startstr" : "endstr") + "')");
    return {};
  }
  std::size_t start = sourse->find(*startstr);
  if (start == std::string_view::npos) return {};
  std::string_view rest = sourse->substr(start + startstr->size());
  std::size_t end = rest.find(*endstr);
  if (end == std::string_view::npos) return {};
  return std::string(rest.substr(0, end));
}

bool StringUtils::IsNumber(std::string_view key) {
  if (key.empty()) return false;
  static const platform::text::Regex pattern(R"(^\d+$)");
  return pattern.IsMatch(key);
}

bool StringUtils::IsInt(std::string_view value) {
  static const platform::text::Regex pattern(R"(^[+-]?\d*$)");
  return pattern.IsMatch(value);
}

bool StringUtils::IsValidTabString(std::string_view str) { return !str.empty() && str != "-1"; }

std::string StringUtils::RemoveStringBlankSpace(std::string_view str) {
  static const platform::text::Regex pattern(R"(\s)");
  return pattern.Replace(str, "");
}

std::string StringUtils::GetMd5Str(std::string_view str) { return platform::crypto::Md5Hex(str, true); }

std::string StringUtils::IntToBase64String(int value) { return platform::crypto::Base64Encode(std::to_string(value)); }

std::int32_t StringUtils::Base64StringToInt(std::string_view base64String) {
  // The platform's decoder skips the white space that wraps long Base64 lines.
  std::string compact;
  for (char c : base64String)
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') compact.push_back(c);
  auto bytes = platform::crypto::Base64Decode(compact);
  if (!bytes) return 0;
  return StringToInt(Encode(platform::text::DecodeUtf8(*bytes)));
}

int StringUtils::GetStringLengthInText(std::string_view text, const platform::engine::Font* font, int size) {
  if (!font) return 0;
  auto chars = platform::text::DecodeUtf8(text);
  font->RequestCharactersInTexture(
      std::u32string_view(chars.data(), chars.size()), size);
  int sum = 0;
  for (char32_t c : chars) sum += Advance(font, c, size);
  return sum;
}

std::string StringUtils::GetTrueLineString(const platform::engine::TextElementInfo& text, std::string_view strstr) {
  const platform::engine::Font* font = text.font.get();
  int size = text.fontSize;
  double width = std::floor(static_cast<double>(text.rectWidth));
  if (std::isnan(width) || width < 0) return std::string(strstr);
  long long limit = width > 2e9 ? 2'000'000'000LL : static_cast<long long>(width);
  if (GetStringLengthInText(strstr, font, size) <= limit) return std::string(strstr);

  auto chars = platform::text::DecodeUtf8(strstr);
  long long sum = 0;
  for (std::size_t i = 0; i < chars.size(); ++i) {
    int w = GetStringLengthInText(platform::text::EncodeUtf8(chars[i]), font, size);
    if (sum + w < limit) {
      sum += w;
      continue;
    }
    bool hasNext = i + 1 < chars.size();
    bool bracket = IsBracket(chars[i]) || (hasNext && IsBracket(chars[i + 1]));
    bool stop = !bracket && (IsStop(chars[i]) || (hasNext && IsStop(chars[i + 1])));
    if (!bracket && !stop) continue;
    // When not even the first character fits, no break before it can help.
    if (i == 0) return std::string(strstr);
    auto index = static_cast<std::ptrdiff_t>(i) - 1;
    if (bracket) return InsertBreakBeforeBrackets(std::move(chars), index);
    chars.insert(chars.begin() + index, U'\n');
    return Encode(chars);
  }
  return std::string(strstr);
}

}  // namespace orlimet

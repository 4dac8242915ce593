#include "foundation/tools.h"

#include <istream>
#include <limits>
#include <unordered_map>

#include "foundation/file_utils.h"
#include "foundation/global.h"
#include "foundation/log_utils.h"
#include "platform/crypto/md5.h"
#include "platform/engine/application.h"
#include "platform/engine/time.h"
#include "platform/text/regex.h"
#include "platform/text/utf.h"

namespace orlimet {

namespace {

using platform::text::Regex;

// The e-mail check as its users know it; the hyphen in the first class is written where
// PCRE2 reads it as a literal rather than a range.
constexpr std::string_view kEmailPattern =
    R"(^([\w.\-]+)@((\[[0-9]{1,3}\.[0-9]{1,3}\.[0-9]{1,3}\.)|(([\w\-]+\.)+))([a-zA-Z]{2,4}|[0-9]{1,3})(\]?)$)";

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

int HexValue(char c) {
  if (c <= '9') return c - '0';
  return (c | 0x20) - 'a' + 10;
}

std::string RemoveAll(std::string text, std::string_view what) {
  for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p)) text.erase(p, what.size());
  return text;
}

bool IsNumberWhite(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

std::string Tools::GetPlatformDefines() { return "Android"; }

bool Tools::IsEmailValid(std::string_view strEmail) {
  static const Regex pattern(kEmailPattern);
  return pattern.IsMatch(strEmail);
}

bool Tools::IsPhoneNumberValid(std::string_view strPhoneNumber) {
  static const Regex pattern(R"(^1[3456789]\d{9}$)");
  return pattern.IsMatch(strPhoneNumber);
}

bool Tools::IsChinese(std::string_view str) {
  static const Regex pattern(R"(^[\u4e00-\u9fa5]+$)");
  return pattern.IsMatch(str);
}

bool Tools::IsChineseOrLetterOrNumber(std::string_view str) {
  static const Regex pattern(R"(^[a-zA-Z0-9\u4e00-\u9fa5]+$)");
  return pattern.IsMatch(str);
}

int Tools::GetIntSomeBit(int src, int mask) {
  return static_cast<int>((static_cast<std::uint32_t>(src) >> (mask & 31)) & 1u);
}

int Tools::SetIntSomeBit(int& src, int mask, bool flag) {
  std::uint32_t bit = 1u << (mask & 31);
  auto value = static_cast<std::uint32_t>(src);
  value = flag ? (value | bit) : (value & ~bit);
  src = static_cast<int>(value);
  return src;
}

std::string Tools::GetStringMd5(std::string_view stringMessage) {
  std::string ascii;
  ascii.reserve(stringMessage.size());
  for (char32_t c : platform::text::DecodeUtf8(stringMessage)) ascii.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  return platform::crypto::Md5Hex(ascii, false);
}

std::string Tools::GetMemoryFileHash(std::istream* stream) {
  if (!stream) return {};
  try {
    platform::crypto::Md5Stream md5;
    char buffer[64 * 1024];
    while (stream->read(buffer, sizeof buffer) || stream->gcount() > 0)
      md5.Update(std::string_view(buffer, static_cast<std::size_t>(stream->gcount())));
    if (stream->bad()) throw std::ios_base::failure("cannot read the stream");
    return md5.FinalHex(false);
  } catch (const std::exception& e) {
    LogUtils::LogException(e);
    return {};
  }
}

std::string Tools::GetFileHashAndSize(std::string_view fileName, std::int64_t& size) {
  size = 0;
  try {
    auto bytes = FileUtils::ReadFileByBytes(fileName);
    if (!bytes) return {};
    std::string digest = platform::crypto::Md5Hex(*bytes, true);
    size = static_cast<std::int64_t>(bytes->size());
    return digest;
  } catch (const std::exception& e) {
    size = 0;
    LogUtils::LogException(e);
    return {};
  }
}

std::optional<std::vector<int>> Tools::GetNoRepeatRandom(int start, int end, int n) {
  if (end < start || n < 1) return std::nullopt;
  const std::int64_t candidates = static_cast<std::int64_t>(end) - start + 1;
  if (n > candidates) return std::nullopt;
  // The pool start..end is kept implicit: only the slots a draw has overwritten are stored,
  // so a wide range costs no more than n entries.
  std::unordered_map<std::int64_t, std::int64_t> moved;
  auto slot = [&](std::int64_t i) {
    auto it = moved.find(i);
    return it == moved.end() ? start + i : it->second;
  };
  Random& random = Global::Srand();
  std::vector<int> result;
  result.reserve(static_cast<std::size_t>(n));
  for (int j = 0; j < n; ++j) {
    std::int64_t r = candidates - j;
    std::int64_t i = random.Next() % r;
    std::int64_t drawn = slot(i);
    std::int64_t last = slot(r - 1);
    result.push_back(static_cast<int>(drawn));
    moved[i] = last;
  }
  return result;
}

int Tools::GetRandom(int min, int max) { return Global::Srand().Next(min, max); }

float Tools::GetRandom(float min, float max) {
  float range = max - min;
  return static_cast<float>(Global::Srand().NextDouble() * static_cast<double>(range) + static_cast<double>(min));
}

void Tools::SetLayer(const platform::engine::Handle<platform::engine::GameObject>& go, int layer, bool includeChild) {
  go->SetLayer(layer);
  if (!includeChild) return;
  for (const auto& child : go->children())
    if (child) SetLayer(child, layer, true);
}

bool Tools::IsConnectNet() {
  return platform::engine::Application::Settings().internetReachability !=
         platform::engine::NetworkReachability::NotReachable;
}

bool Tools::IsWifiConnect() {
  return platform::engine::Application::Settings().internetReachability ==
         platform::engine::NetworkReachability::ReachableViaLocalAreaNetwork;
}

void Tools::SetTimeScaleZero() { platform::engine::Time::SetTimeScale(0); }

void Tools::ResetTimeScale() { platform::engine::Time::SetTimeScale(1); }

float Tools::GetTimeScale() { return platform::engine::Time::timeScale(); }

platform::engine::Color32 Tools::HexToColor(std::string_view strHex) {
  std::string rest = RemoveAll(RemoveAll(std::string(strHex), "0x"), "#");
  std::string_view digits = rest;
  while (!digits.empty() && IsNumberWhite(digits.front())) digits.remove_prefix(1);
  while (!digits.empty() && IsNumberWhite(digits.back())) digits.remove_suffix(1);
  if (digits.empty()) throw FormatError("HexToColor: no hexadecimal digits in \"" + std::string(strHex) + "\"");
  std::uint64_t v = 0;
  for (char c : digits) {
    if (!IsHexDigit(c)) throw FormatError("HexToColor: not a hexadecimal number: \"" + std::string(strHex) + "\"");
    v = v << 4 | static_cast<std::uint64_t>(HexValue(c));
    if (v > std::numeric_limits<std::uint32_t>::max())
      throw FormatError("HexToColor: value does not fit in 32 bits: \"" + std::string(strHex) + "\"");
  }
  auto byte = [&](int shift) { return static_cast<std::uint8_t>((v >> shift) & 0xFF); };
  // Counted without the white space around the digits: " #FF8000 " is still RRGGBB.
  if (digits.size() == 8) return {byte(24), byte(16), byte(8), byte(0)};
  return {byte(16), byte(8), byte(0), 255};
}

}  // namespace orlimet

#pragma once
// The foundation's grab-bag shared by the shell and the downloaded script: the platform
// folder name, input checks, bit operations, MD5 digests, random numbers, layers, time
// scale, colours from hex text and a list join.

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/string_utils.h"
#include "platform/engine/color32.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"

namespace orlimet {

class Tools {
 public:
  // The platform folder name, "Android".
  static std::string GetPlatformDefines();

  static bool IsEmailValid(std::string_view strEmail);
  // Eleven digits, the first 1, the second 3 to 9.
  static bool IsPhoneNumberValid(std::string_view strPhoneNumber);
  // One or more of U+4E00..U+9FA5.
  static bool IsChinese(std::string_view str);
  static bool IsChineseOrLetterOrNumber(std::string_view str);

  // Bit number mask (its low five bits) of src, as 0 or 1.
  static int GetIntSomeBit(int src, int mask);
  // Sets or clears bit number mask of src in place and returns the new value.
  static int SetIntSomeBit(int& src, int mask, bool flag);

  // MD5 of the text's ASCII bytes (each non-ASCII character as "?"), lower-case hex.
  static std::string GetStringMd5(std::string_view stringMessage);
  // MD5 of the stream from its position to its end, lower-case hex; "" for a null stream
  // or on failure (logged).
  static std::string GetMemoryFileHash(std::istream* stream);
  // MD5 of a local or packaged file, upper-case hex, and its length; "" and 0 when it
  // cannot be read (logged).
  static std::string GetFileHashAndSize(std::string_view fileName, std::int64_t& size);

  // first followed by second; either null gives the other one itself.
  template <class T>
  static std::shared_ptr<std::vector<T>> MergerArray(const std::shared_ptr<std::vector<T>>& first,
                                                     const std::shared_ptr<std::vector<T>>& second) {
    if (!first) return second;
    if (!second) return first;
    auto merged = std::make_shared<std::vector<T>>();
    merged->reserve(first->size() + second->size());
    merged->insert(merged->end(), first->begin(), first->end());
    merged->insert(merged->end(), second->begin(), second->end());
    return merged;
  }

  // n distinct integers of start..end in draw order, or nullopt when that is impossible.
  static std::optional<std::vector<int>> GetNoRepeatRandom(int start, int end, int n);
  // min inclusive, max exclusive; equal bounds give min. Throws std::out_of_range when
  // min > max.
  static int GetRandom(int min, int max);
  static float GetRandom(float min, float max);

  // The layer of go, and of all its descendants when includeChild.
  static void SetLayer(const platform::engine::Handle<platform::engine::GameObject>& go, int layer,
                       bool includeChild);

  static bool IsConnectNet();
  static bool IsWifiConnect();

  static void SetTimeScaleZero();
  static void ResetTimeScale();
  static float GetTimeScale();

  // "0x" and "#" removed wherever they stand, the rest read as hex (white space around it
  // allowed): eight digits are RRGGBBAA, any other count RRGGBB with alpha 255. Throws
  // FormatError for text that is not hex or does not fit in 32 bits.
  static platform::engine::Color32 HexToColor(std::string_view strHex);

  // A new timer-line id: the hash of a new GUID's text (defined with the timer service).
  static std::uint64_t GetGuidUI64();

  // Each item's text followed by "\r\n"; a null list gives "".
  template <class T>
  static std::string ListToString(const std::vector<T>& list) {
    std::string text;
    for (const auto& item : list) {
      text += StringUtils::ToText(item);
      text += "\r\n";
    }
    return text;
  }
  template <class T>
  static std::string ListToString(const std::vector<T>* list) {
    return list ? ListToString(*list) : std::string();
  }
};

}  // namespace orlimet

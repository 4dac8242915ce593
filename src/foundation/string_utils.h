#pragma once
// The static text toolbox of the shell and of the downloaded script.

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <fmt/format.h>

#include "platform/engine/font.h"
#include "platform/engine/math_types.h"

namespace orlimet {

// Text that a strict parse rejects where the caller asked for failure, not a fixed value.
class FormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A text that a join or a replacement would build past StringUtils::kMaxTextSize.
class TextTooLongError : public std::length_error {
 public:
  TextTooLongError();
};

class StringUtils {
 public:
  // The longest text a join or a replacement builds; longer ones are refused with
  // TextTooLongError before anything is allocated. No screen text comes near it: past it, a
  // caller (a script that runs away) would take the memory the rest of the app needs.
  static constexpr std::size_t kMaxTextSize = std::size_t{256} << 20;

  static constexpr std::string_view COLON = ":";
  static constexpr std::string_view DIVIDE = "/";
  static constexpr std::string_view PERCENT = "%";
  static constexpr std::string_view BRACKET_SMALL_LEFT = "(";
  static constexpr std::string_view BRACKET_SMALL_RIGHT = ")";
  static constexpr std::string_view BRACKET_MIDDLE_LEFT = "[";
  static constexpr std::string_view BRACKET_MIDDLE_RIGHT = "]";
  static constexpr std::string_view MINUS = "-";
  static constexpr std::string_view ADD = "+";
  static constexpr std::string_view COMMA = ",";
  static constexpr std::string_view POINT = ".";
  static constexpr std::string_view UNDERLINE = "_";
  static constexpr std::string_view VERTICAL_LINE = "|";
  static constexpr std::string_view SEMICOLON = ";";
  static constexpr std::string_view RMB = "\xEF\xBF\xA5";           // U+FFE5
  static constexpr std::string_view CAESURA_SIGN = "\xE3\x80\x81";  // U+3001
  static constexpr std::string_view LOGIC_AND = "&";
  static constexpr std::string_view LOGIC_OR = "|";
  static constexpr std::string_view LOGIC_NOT = "!";
  static constexpr std::string_view LOGIC_EQUAL = "=";
  static constexpr std::string_view BLANK = " ";
  static constexpr std::string_view COMMA_UP_CHAR = "'";
  static constexpr std::string_view URL_QUESTION = "?";

  static constexpr char VERTICAL_LINE_CHAR = '|';
  static constexpr char PERCENT_CHAR = '%';
  static constexpr char COMMA_CHAR = ',';
  static constexpr char MINUS_CHAR = '-';
  static constexpr char COLON_CHAR = ':';
  static constexpr char POUND_CHAR = '#';
  static constexpr char ADD_CHAR = '+';
  static constexpr char SEMICOLON_CHAR = ';';
  static constexpr char POINT_CHAR = '.';
  static constexpr char MUL_CHAR = '*';

  // Joins. Each builds in its own buffer, so joins on several threads never mix.

  // All items concatenated in order; a null item adds nothing.
  static std::string LinkText(std::initializer_list<std::string_view> strings);
  static std::string LinkText(const std::vector<std::optional<std::string>>& strings);
  static std::string AddText(std::string_view str1, std::string_view str2);
  static std::string GetDivideText(std::string_view sCur, std::string_view sMax);
  static std::string GetDivideText(int iCur, int iMax);
  static std::string GetBracketsText(std::string_view sCur, std::string_view sMax);
  static std::string GetBracketsText(int iCur, int iMax);
  static std::string GetBracketsText(std::string_view sStr);
  static std::string GetBraceText(std::string_view str);
  static std::string GetPerText(std::string_view str);
  static std::string GetColonText(std::string_view sPre, std::string_view sStd);
  // "[" + colour + "]" + text + "[-]".
  static std::string GetColor(std::string_view sText, std::string_view sColor);
  template <class T>
    requires(!std::is_convertible_v<const T&, std::string_view>)
  static std::string GetColor(const T& oText, std::string_view sColor) {
    return GetColor(std::string_view(ToText(oText)), sColor);
  }

  // The text form of a value in the invariant culture: "True"/"False", decimal integers,
  // the shortest round-trip form of floating-point numbers ("1.5", "1E+15", "Infinity",
  // "NaN"), the empty text for null.
  static std::string ToText(std::string_view s) { return std::string(s); }
  static std::string ToText(const char* s) { return s ? std::string(s) : std::string(); }
  static std::string ToText(const std::string& s) { return s; }
  static std::string ToText(std::nullptr_t) { return {}; }
  static std::string ToText(bool b) { return b ? "True" : "False"; }
  static std::string ToText(char c) { return std::string(1, c); }
  static std::string ToText(double d);
  static std::string ToText(float f);
  template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char>)
  static std::string ToText(T value) {
    return std::to_string(value);
  }
  template <class T>
  static std::string ToText(const std::optional<T>& value) {
    return value ? ToText(*value) : std::string();
  }
  template <class T>
    requires(!std::is_arithmetic_v<T> && !std::is_convertible_v<const T&, std::string_view> &&
             fmt::is_formattable<T>::value)
  static std::string ToText(const T& value) {
    return fmt::format("{}", value);
  }

  // Conversions from text in the invariant culture. Empty text gives the first fixed value
  // without a log line; text the parser rejects writes "<Name> error from " + the text as an
  // error line and gives 0 (false).
  static bool StringToBool(std::string_view str);        // empty: false
  static std::int32_t StringToInt(std::string_view str);  // empty: -1
  static std::uint32_t StringToUInt(std::string_view str);  // empty: all bits set
  static std::int64_t StringToLong(std::string_view str);   // empty: -1
  static std::uint64_t StringToULong(std::string_view str);  // empty: all bits set
  static float StringToFloat(std::string_view str);         // empty: -1
  static double StringToDouble(std::string_view str);       // empty: -1

  // "x,y,z" to a vector; any other number of parts gives the zero vector. A part that is not
  // a number throws FormatError.
  static platform::engine::Vector3 StringToVector3(std::string_view str);
  // Every piece between separators, empty pieces kept. An empty separator gives the whole
  // text as one piece.
  static std::vector<std::string> StringSplit(std::string_view strSource, std::string_view strSplit);
  // "%k" stands for the k-th parameter (from 1); a null parameter leaves its placeholder.
  static std::string FormatString(std::string_view sTargetStr,
                                  const std::vector<std::optional<std::string>>& param);
  static std::string FormatString(std::string_view sTargetStr, const std::vector<std::string>& param);
  // "&n" becomes a line feed, then "&r" a blank.
  static std::string TransformString(std::string_view str);
  // "#$" -> "<", "$#" -> ">", blank -> no-break space, backslash + "n" -> line feed.
  static std::string GetTargetStr(std::string_view str);
  // The text between the first startstr and the first endstr after it; empty when either is
  // missing. A null argument is written to the engine's exception log and gives "".
  static std::string MidStrEx(std::optional<std::string_view> sourse,
                              std::optional<std::string_view> startstr,
                              std::optional<std::string_view> endstr);

  // Checks; \d is any Unicode decimal digit, \s any Unicode white space, and "$" also
  // matches before a final line feed.
  static bool IsNumber(std::string_view key);  // "^\d+$", false for empty text
  static bool IsInt(std::string_view value);   // "^[+-]?\d*$", true for empty text
  static bool IsValidTabString(std::string_view str);
  static std::string RemoveStringBlankSpace(std::string_view str);

  // MD5 of the UTF-8 bytes, 32 upper-case hex digits.
  static std::string GetMd5Str(std::string_view str);
  // Base64 of the number's decimal text.
  static std::string IntToBase64String(int value);
  // Decodes, then StringToInt; text that is not Base64 gives 0 without a log line.
  static std::int32_t Base64StringToInt(std::string_view base64String);

  // The sum of the characters' advances at a size; a character without glyph information
  // counts 0.
  static int GetStringLengthInText(std::string_view text, const platform::engine::Font* font, int size);
  // The text with at most one line feed, placed before a bracket or stop near where the
  // text overflows the element's width.
  static std::string GetTrueLineString(const platform::engine::TextElementInfo& text, std::string_view strstr);
};

}  // namespace orlimet

/*
 * Checks StringUtils through tables of inputs and expected results: number parsing, joining, text
 * forms, splitting, placeholder replacement, pattern checks, digests and line breaking. The
 * conversion tables go through RunTable, which gives every row its own LogRecorder and checks both
 * the returned value and the error line, since a failed conversion reports itself through the log
 * and not only through its result. The measuring tests use a font with fixed advances, so that
 * widths can be added up by hand.
 */
#include "foundation/string_utils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>

#include "support/engine_fixture.h"

namespace {

using orlimet::StringUtils;
using platform::engine::LogType;
using testing_support::LogRecorder;

// The one error line a conversion writes, or "" when it wrote none.
std::string ErrorLine(const LogRecorder& log) {
  // A non-fatal check: with more than one line the test is marked as failed, but the first line is
  // still examined and returned.
  EXPECT_LE(log.lines().size(), 1u);
  // Has to come before the reads of the first element below, which would be out of bounds on an
  // empty list.
  if (log.lines().empty()) return "";
  EXPECT_EQ(log.lines()[0].type, LogType::Error);
  const std::string& line = log.lines()[0].condition;
  EXPECT_EQ(line.rfind("E/[ClientLog]:", 0), 0u) << line;
  return line;
}

// The size test must come first. With a tail longer than the text the subtraction would wrap to a
// huge position and compare would throw std::out_of_range.
bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// One row of a conversion table. The logs flag matters because a fallback value such as 0 or false
// can also be a valid result, and only the log line tells the two apart.
template <class T>
struct Case {
  std::string input;
  T expected;
  bool logs;
};

// Runs one conversion over its table. The name is used in the failure messages and also in the
// expected log text: for "abc", StringToInt must log a line ending in "StringToInt error from
// abc".
template <class T, class F>
void RunTable(const char* name, F convert, const std::vector<Case<T>>& cases) {
  for (const auto& c : cases) {
    // A new recorder per row keeps an earlier row's error line from being counted against this
    // one.
    LogRecorder log;
    T got = convert(c.input);
    if constexpr (std::is_floating_point_v<T>) {
      // NaN compares unequal to everything, itself included, so EXPECT_EQ could never pass for a
      // NaN row.
      if (std::isnan(c.expected))
        EXPECT_TRUE(std::isnan(got)) << name << "(\"" << c.input << "\")";
      else
        EXPECT_EQ(got, c.expected) << name << "(\"" << c.input << "\")";
    } else {
      EXPECT_EQ(got, c.expected) << name << "(\"" << c.input << "\")";
    }
    std::string line = ErrorLine(log);
    if (c.logs)
      EXPECT_TRUE(EndsWith(line, std::string(name) + " error from " + c.input)) << line;
    else
      EXPECT_EQ(line, "") << name << "(\"" << c.input << "\")";
  }
}

TEST(StringUtilsConversion, IntegersFollowTheWholeTextRules) {
  // Empty text gives -1 without a log line, while malformed or out-of-range text gives 0 with one.
  // Surrounding white space and a leading sign are accepted, but a space between sign and digits
  // is not. The two limits parse, and one step beyond either, such as 2147483648, is refused
  // rather than wrapped.
  RunTable<std::int32_t>("StringToInt", StringUtils::StringToInt,
                         {{"", -1, false},
                          {"abc", 0, true},
                          {"42", 42, false},
                          {" \t+42\r\n", 42, false},
                          {"-2147483648", std::numeric_limits<std::int32_t>::min(), false},
                          {"2147483647", 2147483647, false},
                          {"2147483648", 0, true},
                          {"-2147483649", 0, true},
                          {"007", 7, false},
                          {"- 7", 0, true},
                          {"+", 0, true},
                          {" ", 0, true},
                          {"12abc", 0, true},
                          {"1.0", 0, true},
                          {"1,000", 0, true},
                          {"0x10", 0, true},
                          {"\xD9\xA1\xD9\xA2", 0, true},  // Arabic-Indic digits are not parsed
                          {"99999999999999999999999", 0, true}});
  // Here the silent -1 for empty text shows up as the largest value, 4294967295. A minus sign
  // alone is no reason to refuse: "-0" is 0, but "-1" is out of range and logged.
  RunTable<std::uint32_t>("StringToUInt", StringUtils::StringToUInt,
                          {{"", 4294967295u, false},
                           {"-1", 0, true},
                           {"-0", 0, false},
                           {"4294967295", 4294967295u, false},
                           {"4294967296", 0, true}});
  // 9223372036854775807 is the largest accepted value; adding one gives 0 and an error line, as
  // with the 32-bit form.
  RunTable<std::int64_t>("StringToLong", StringUtils::StringToLong,
                         {{"", -1, false},
                          {"9223372036854775807", std::numeric_limits<std::int64_t>::max(), false},
                          {"-9223372036854775808", std::numeric_limits<std::int64_t>::min(), false},
                          {"9223372036854775808", 0, true},
                          {"x", 0, true}});
  // Empty text and the text of the largest value both return that value without logging, so a
  // caller can't tell them apart by the result.
  RunTable<std::uint64_t>("StringToULong", StringUtils::StringToULong,
                          {{"", std::numeric_limits<std::uint64_t>::max(), false},
                           {"18446744073709551615", std::numeric_limits<std::uint64_t>::max(), false},
                           {"18446744073709551616", 0, true},
                           {"-5", 0, true}});
}

TEST(StringUtilsConversion, FloatingPointAcceptsSeparatorsExponentsAndSymbols) {
  const float inf = std::numeric_limits<float>::infinity();
  // Commas are dropped after a first digit and before the decimal point, without any check of
  // grouping, so "1,,2" is 12. A leading comma or one after the point is refused. The named
  // symbols are case-sensitive. Too small a value quietly becomes 0, as with 1e-60, but too large
  // a one, as with 1e39, is an error.
  RunTable<float>("StringToFloat", StringUtils::StringToFloat,
                  {{"", -1.0f, false},
                   {"1.5", 1.5f, false},
                   {"0.1", 0.1f, false},
                   {" -2.5e3 ", -2500.0f, false},
                   {"1,234.5", 1234.5f, false},
                   {"1,,2", 12.0f, false},
                   {".5", 0.5f, false},
                   {"5.", 5.0f, false},
                   {"1E-2", 0.01f, false},
                   {"Infinity", inf, false},
                   {" -Infinity ", -inf, false},
                   {"NaN", std::numeric_limits<float>::quiet_NaN(), false},
                   {"1e-60", 0.0f, false},
                   {"infinity", 0, true},
                   {",5", 0, true},
                   {"1.2.3", 0, true},
                   {"1.5,0", 0, true},
                   {"1e", 0, true},
                   {"1e+", 0, true},
                   {".", 0, true},
                   {"- 1", 0, true},
                   {"1e39", 0, true},
                   {"abc", 0, true}});
  // The limit moves with the type: 1e308 fits a double and 1e309 does not. The two rows with
  // fourteen-digit exponents check that a huge exponent is still taken as overflow or underflow
  // and doesn't wrap while it is being read.
  RunTable<double>("StringToDouble", StringUtils::StringToDouble,
                   {{"", -1.0, false},
                    {"0.1", 0.1, false},
                    {"1,000,000", 1e6, false},
                    {"1e308", 1e308, false},
                    {"  NaN\t", std::numeric_limits<double>::quiet_NaN(), false},
                    {"1e309", 0, true},
                    {"1e99999999999999", 0, true},
                    {"1e-99999999999999", 0.0, false},
                    {"12 34", 0, true}});
}

TEST(StringUtilsConversion, BoolTakesTheWordsInAnyCase) {
  // Empty text and a refused word both give false; only the refused word logs. Numbers are not
  // taken as truth values, so "1" is refused.
  RunTable<bool>("StringToBool", StringUtils::StringToBool,
                 {{"", false, false},
                  {"True", true, false},
                  {" false ", false, false},
                  {"TRUE", true, false},
                  {"\xC2\xA0tRuE\xE3\x80\x80", true, false},  // any Unicode white space around
                  {"yes", false, true},
                  {"1", false, true},
                  {"true!", false, true}});
}

TEST(StringUtilsConversion, Vector3NeedsThreeNumbers) {
  // White space around a part is accepted, and so is an exponent: "-3e1" becomes -30.
  auto v = StringUtils::StringToVector3("1, 2.5 ,-3e1");
  EXPECT_EQ(v, (platform::engine::Vector3{1.0f, 2.5f, -30.0f}));
  // A wrong number of parts is answered with the zero vector, so it can't be told from a real
  // "0,0,0" by the result.
  EXPECT_EQ(StringUtils::StringToVector3("1,2"), platform::engine::Vector3::zero());
  EXPECT_EQ(StringUtils::StringToVector3("1,2,3,4"), platform::engine::Vector3::zero());
  EXPECT_THROW(StringUtils::StringToVector3("1,x,3"), orlimet::FormatError);
  // The empty middle piece still counts as a part, so the count is three and the failure comes
  // from parsing it. It throws, unlike StringToFloat, which turns empty text into -1.
  EXPECT_THROW(StringUtils::StringToVector3("1,,3"), orlimet::FormatError);
}

TEST(StringUtilsJoin, FixedTextForms) {
  // A null part adds nothing to a join, just like an empty one. The bracket helper changes shape
  // with its argument count: two values give "(3/4)", a single one gives "[x]". Non-text values go
  // in by their text form, so true becomes "True".
  struct {
    std::string got, want;
  } cases[] = {
      {StringUtils::LinkText({}), ""},
      {StringUtils::LinkText({"a", "", "bc"}), "abc"},
      {StringUtils::LinkText({std::optional<std::string>("x"), std::nullopt, std::optional<std::string>("y")}), "xy"},
      {StringUtils::AddText("a", "b"), "ab"},
      {StringUtils::GetDivideText("3", "4"), "3/4"},
      {StringUtils::GetDivideText(-3, 40), "-3/40"},
      {StringUtils::GetBracketsText("3", "4"), "(3/4)"},
      {StringUtils::GetBracketsText(1, 2), "(1/2)"},
      {StringUtils::GetBracketsText("x"), "[x]"},
      {StringUtils::GetBraceText("x"), "(x)"},
      {StringUtils::GetPerText("50"), "50%"},
      {StringUtils::GetColonText("a", "b"), "a:b"},
      {StringUtils::GetColor("text", "ff0000"), "[ff0000]text[-]"},
      {StringUtils::GetColor(12, "00ff00"), "[00ff00]12[-]"},
      {StringUtils::GetColor(true, "c"), "[c]True[-]"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(StringUtilsJoin, JoinsOnSeveralThreadsDoNotMix) {
  std::vector<std::thread> threads;
  // The workers only count mismatches in this atomic, and the expectation is checked once on the
  // main thread after all joins.
  std::atomic<int> wrong{0};
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([t, &wrong] {
      // Each thread joins letters of its own, so text leaking from another thread's join would
      // show as a mismatch. The index t is captured by value because the loop changes it while
      // earlier threads are already running.
      std::string a(50, static_cast<char>('a' + t)), b(50, static_cast<char>('A' + t));
      for (int i = 0; i < 5000; ++i)
        if (StringUtils::LinkText({a, "-", b}) != a + "-" + b) ++wrong;
    });
  for (auto& th : threads) th.join();
  EXPECT_EQ(wrong.load(), 0);
}

TEST(StringUtilsText, InvariantTextForms) {
  // Doubles stay in plain digits up to fifteen of them and switch to an exponent at 1e15; for
  // floats the switch comes at 1e7. On the small side 0.0001 is still plain and 0.00001 is
  // "1E-05". The 0.1f row needs the float's own shortest digits, since widening it to double first
  // would bring out extra ones. Null values give empty text.
  struct {
    std::string got, want;
  } cases[] = {
      {StringUtils::ToText(1.5), "1.5"},
      {StringUtils::ToText(0.1), "0.1"},
      {StringUtils::ToText(100.0), "100"},
      {StringUtils::ToText(123456789012345.0), "123456789012345"},
      {StringUtils::ToText(1e15), "1E+15"},
      {StringUtils::ToText(1.25e300), "1.25E+300"},
      {StringUtils::ToText(0.0001), "0.0001"},
      {StringUtils::ToText(0.00001), "1E-05"},
      {StringUtils::ToText(-0.0), "-0"},
      {StringUtils::ToText(std::numeric_limits<double>::infinity()), "Infinity"},
      {StringUtils::ToText(-std::numeric_limits<double>::infinity()), "-Infinity"},
      {StringUtils::ToText(std::nan("")), "NaN"},
      {StringUtils::ToText(0.1f), "0.1"},
      {StringUtils::ToText(1234567.0f), "1234567"},
      {StringUtils::ToText(1e7f), "1E+07"},
      {StringUtils::ToText(-42), "-42"},
      {StringUtils::ToText(18446744073709551615ull), "18446744073709551615"},
      {StringUtils::ToText(false), "False"},
      {StringUtils::ToText(nullptr), ""},
      {StringUtils::ToText(std::optional<int>()), ""},
      {StringUtils::ToText(static_cast<const char*>(nullptr)), ""},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(StringUtilsText, SplitKeepsEmptyPiecesAndEnds) {
  using V = std::vector<std::string>;
  // The result has one piece more than there are separators, so "a--b--" ends in an empty piece
  // and an empty source gives one empty piece, not an empty list. An empty separator splits
  // nothing.
  struct {
    std::string source, separator;
    V want;
  } cases[] = {
      {"a,,b", ",", {"a", "", "b"}},
      {"abc", ",", {"abc"}},
      {"", ",", {""}},
      {"a--b--", "--", {"a", "b", ""}},
      {",a", ",", {"", "a"}},
      {"abc", "", {"abc"}},
  };
  for (const auto& c : cases) EXPECT_EQ(StringUtils::StringSplit(c.source, c.separator), c.want) << c.source;
}

TEST(StringUtilsText, FormatStringReplacesFromTheHighestIndexDown) {
  using P = std::vector<std::optional<std::string>>;
  P ten;
  // Ten parameters are needed to reach a two-digit placeholder, whose text begins with that of
  // "%1".
  for (int i = 1; i <= 10; ++i) ten.push_back("p" + std::to_string(i));
  // A null parameter leaves its placeholder standing, as in "%1 x", and so does an index beyond
  // the list, as with "%3" and two parameters.
  struct {
    std::string target;
    P params;
    std::string want;
  } cases[] = {
      {"%1-%2-%1", {"a", "b"}, "a-b-a"},
      {"%10|%1", ten, "p10|p1"},
      {"%1 %2", {std::nullopt, "x"}, "%1 x"},
      {"%2", {"A", "%1"}, "A"},  // a replacement naming a lower index is replaced again
      {"%1", {"%2"}, "%2"},      // but never a higher one
      {"%3", {"a", "b"}, "%3"},
      {"no placeholder", {"a"}, "no placeholder"},
      {"", {"a"}, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(StringUtils::FormatString(c.target, c.params), c.want) << c.target;
  EXPECT_EQ(StringUtils::FormatString("%2/%1", std::vector<std::string>{"x", "y"}), "y/x");
}

TEST(StringUtilsText, JoinsAndReplacementsPastTheTextCapAreRefused) {
  // Four quarters make exactly the cap, which is still allowed; the fifth part below is a single
  // byte, so the refusal starts at one byte over.
  const std::string quarter(StringUtils::kMaxTextSize / 4, 'q');
  EXPECT_EQ(StringUtils::LinkText({quarter, quarter, quarter, quarter}).size(), StringUtils::kMaxTextSize);
  EXPECT_THROW(StringUtils::LinkText({quarter, quarter, quarter, quarter, "!"}), orlimet::TextTooLongError);
  EXPECT_THROW(StringUtils::LinkText(std::vector<std::optional<std::string>>(5, quarter)), orlimet::TextTooLongError);
  // The target is only ten characters long. The growth comes from five replacements of a quarter
  // each, so the limit has to hold for the result and not just for the inputs.
  EXPECT_THROW(StringUtils::FormatString("%1%1%1%1%1", std::vector<std::string>{quarter}), orlimet::TextTooLongError);
  // A replacement that grows each hit: half the cap of spaces, each becoming two bytes.
  const std::string spaces(StringUtils::kMaxTextSize / 2 + 1, ' ');
  // Half the cap plus one space, doubled, is two bytes over the limit. Taking one space away in
  // the next check lands exactly on it.
  EXPECT_THROW(StringUtils::GetTargetStr(spaces), orlimet::TextTooLongError);
  EXPECT_EQ(StringUtils::GetTargetStr(spaces.substr(1)).size(), StringUtils::kMaxTextSize);
}

TEST(StringUtilsText, Replacements) {
  EXPECT_EQ(StringUtils::TransformString("a&nb&rc"), "a\nb c");
  // Four replacements in one text: "#$" becomes "<", "$#" becomes ">", a space becomes the
  // two-byte no-break space, and a backslash followed by n becomes a real line feed.
  EXPECT_EQ(StringUtils::GetTargetStr("#$b$# x\\ny"), "<b>\xC2\xA0x\ny");
  // The end marker is searched for after the start marker, so "]before[after" finds none and gives
  // empty text. With several pairs the first one wins.
  struct {
    std::string source, start, end, want;
  } mid[] = {
      {"<a>text</a>", "<a>", "</a>", "text"},
      {"x[1]y[2]", "[", "]", "1"},
      {"no start", "[", "]", ""},
      {"[no end", "[", "]", ""},
      {"]before[after", "[", "]", ""},
  };
  for (const auto& c : mid) EXPECT_EQ(StringUtils::MidStrEx(c.source, c.start, c.end), c.want) << c.source;
}

TEST(StringUtilsText, MidStrExWithANullArgumentLogsAndGivesEmpty) {
  LogRecorder log;
  // The null argument must not let an exception out to the caller: it ends as one log line of type
  // Exception and an empty result.
  EXPECT_EQ(StringUtils::MidStrEx(std::nullopt, "a", "b"), "");
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].type, LogType::Exception);
}

TEST(StringUtilsChecks, PatternChecks) {
  // The checks treat empty text differently: IsNumber refuses it and IsInt accepts it, along with
  // a lone sign. IsNumber takes Unicode digits that StringToInt refuses, so passing it doesn't
  // mean that the text will convert. IsValidTabString refuses exactly "-1" here, not everything
  // that starts with it.
  struct {
    bool got, want;
    const char* what;
  } cases[] = {
      {StringUtils::IsNumber(""), false, "IsNumber empty"},
      {StringUtils::IsNumber("0123"), true, "IsNumber digits"},
      {StringUtils::IsNumber("12a"), false, "IsNumber letter"},
      {StringUtils::IsNumber("-1"), false, "IsNumber sign"},
      {StringUtils::IsNumber("\xD9\xA1\xD9\xA2"), true, "IsNumber Unicode digits"},
      {StringUtils::IsNumber("12\n"), true, "IsNumber final line feed"},
      {StringUtils::IsNumber("12\n3"), false, "IsNumber inner line feed"},
      {StringUtils::IsInt(""), true, "IsInt empty"},
      {StringUtils::IsInt("+"), true, "IsInt lone sign"},
      {StringUtils::IsInt("-12"), true, "IsInt negative"},
      {StringUtils::IsInt("1-2"), false, "IsInt inner sign"},
      {StringUtils::IsValidTabString(""), false, "IsValidTabString empty"},
      {StringUtils::IsValidTabString("-1"), false, "IsValidTabString -1"},
      {StringUtils::IsValidTabString("-10"), true, "IsValidTabString -10"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
  // The last white space is an ideographic space of three bytes, so removal has to work on
  // characters rather than single bytes. The literal is split before "d" because a hex escape
  // would otherwise swallow that letter as another digit.
  EXPECT_EQ(StringUtils::RemoveStringBlankSpace(" a b\tc\r\n\xE3\x80\x80" "d"), "abcd");
}

TEST(StringUtilsDigests, Md5AndBase64) {
  EXPECT_EQ(StringUtils::GetMd5Str("abc"), "900150983CD24FB0D6963F7D28E17F72");
  // The number is encoded as its decimal text, not as its binary bytes: "123" is three characters
  // and gives four without padding, "-5" is two and needs one "=".
  EXPECT_EQ(StringUtils::IntToBase64String(123), "MTIz");
  EXPECT_EQ(StringUtils::IntToBase64String(-5), "LTU=");

  LogRecorder log;
  EXPECT_EQ(StringUtils::Base64StringToInt("MTIz"), 123);
  // Line breaks inside the encoded text are skipped.
  EXPECT_EQ(StringUtils::Base64StringToInt("LT\r\nU="), -5);
  // Text that isn't base64 gives 0 without a log line, whereas valid base64 holding no number,
  // checked further down, gives 0 and StringToInt's error.
  EXPECT_EQ(StringUtils::Base64StringToInt("@@@@"), 0);
  EXPECT_EQ(StringUtils::Base64StringToInt(""), -1);
  EXPECT_TRUE(log.lines().empty());
  EXPECT_EQ(StringUtils::Base64StringToInt("YWJj"), 0);  // "abc"
  EXPECT_TRUE(EndsWith(ErrorLine(log), "StringToInt error from abc"));
}

// Every character 10 wide, a few without glyph information; records what was prepared.
class TestFont final : public platform::engine::Font {
 public:
  void RequestCharactersInTexture(std::u32string_view characters, int size) const override {
    // Appends instead of overwriting, so text requested twice would show up twice. The member is
    // mutable because this method is const.
    requested += std::u32string(characters);
  }
  std::optional<int> GetCharacterAdvance(char32_t c, int size) const override {
    if (c == U'\t') return std::nullopt;
    if (c == U'W') return 30;
    return 10;
  }
  mutable std::u32string requested;
};

TEST(StringUtilsMeasure, LengthSumsAdvancesAndCountsMissingGlyphsAsZero) {
  TestFont font;
  // The sum is 10 + 10 + 0 + 30: the tab has no glyph information and adds nothing.
  EXPECT_EQ(StringUtils::GetStringLengthInText("ab\tW", &font, 14), 50);
  EXPECT_EQ(font.requested, U"ab\tW");
  // Without a font nothing can be measured, and the length is 0.
  EXPECT_EQ(StringUtils::GetStringLengthInText("ab", nullptr, 14), 0);
}

TEST(StringUtilsMeasure, TrueLineStringBreaksBeforeStopsAndBrackets) {
  auto font = std::make_shared<TestFont>();
  // A break is made only when the overflowing character or the one after it is a stop or bracket,
  // and it goes one character before the overflow. In "abcd,ef" at width 35 the d would bring the
  // line to 40 and a comma follows, so the break lands before c. If moving back reaches the start
  // of the text, nothing is inserted.
  struct {
    std::string text;
    float width;
    std::string want;
  } cases[] = {
      {"abc", 30, "abc"},                // fits exactly
      {"abcdef", -1, "abcdef"},          // no width
      {"abcdef", 35, "abcdef"},          // letters only: unchanged though too wide
      {"a\tb\tc", 30, "a\tb\tc"},        // characters without glyphs are free
      {"abcd,ef", 35, "ab\ncd,ef"},      // a stop after the overflow
      {"abc,def", 35, "ab\nc,def"},      // the overflow itself a stop
      {"abc(de)", 35, "ab\nc(de)"},      // a bracket
      {"a((((b", 35, "a\n((((b"},        // the break moves back past a run of brackets
      {"abWcd,", 45, "abWc\nd,"},        // a too-wide letter is skipped, later ones still fit
      {"(abc", 5, "(abc"},               // the first character already too wide
      {",abc", 5, ",abc"},
      {"a(bc", 5, "a(bc"},
  };
  for (const auto& c : cases) {
    platform::engine::TextElementInfo element{font, 14, c.width};
    EXPECT_EQ(StringUtils::GetTrueLineString(element, c.text), c.want) << c.text << " in " << c.width;
  }
  // With no font the text comes back unchanged, even though the width of 1 could hold nothing.
  platform::engine::TextElementInfo noFont{nullptr, 14, 1};
  EXPECT_EQ(StringUtils::GetTrueLineString(noFont, "abc,def"), "abc,def");
}

TEST(StringUtilsMeasure, TrueLineStringWithTheDesktopFontAndFullwidthText) {
  // Wide characters advance the whole size (20), narrow ones half.
  platform::engine::TextElementInfo element{std::make_shared<platform::engine::MonospaceFont>(), 20, 50.9f};
  // The two wide characters take 40 and the comma would make 60, over 50.9, so the break goes
  // before the second one. The fullwidth comma counts as a stop just like the narrow one.
  EXPECT_EQ(StringUtils::GetTrueLineString(element, "你好，世界"), "你\n好，世界");
  EXPECT_EQ(StringUtils::GetTrueLineString(element, "你好《世界》"), "你\n好《世界》");
  // Five narrow characters at 10 each make 50, which still fits.
  EXPECT_EQ(StringUtils::GetTrueLineString(element, "abcde"), "abcde");
}

}  // namespace

#include <gtest/gtest.h>

#include "platform/text/utf.h"

namespace text = platform::text;

TEST(Utf, RoundTripsThroughUtf16) {
  struct Case {
    std::string utf8;
    std::u16string utf16;
  };
  const Case cases[] = {
      {"", u""},
      {"abc", u"abc"},
      {"中文测试", u"中文测试"},
      {"\xf0\x9f\x98\x80", u"\xd83d\xde00"},  // U+1F600: one surrogate pair
      {std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
      {"é😀中\U0010FFFF", u"é\xd83d\xde00中\xdbff\xdfff"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(text::Utf8ToUtf16(c.utf8), c.utf16);
    EXPECT_EQ(text::Utf16ToUtf8(c.utf16), c.utf8);
    EXPECT_EQ(text::Utf16Length(c.utf8), c.utf16.size());
    EXPECT_TRUE(text::IsValidUtf8(c.utf8));
  }
}

TEST(Utf, InvalidUtf8BecomesReplacementCharacters) {
  constexpr char32_t R = 0xFFFD;
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<char32_t> points;
  };
  const Case cases[] = {
      {"stray byte", "\xff", {R}},
      {"lone continuation", "a\x80z", {'a', R, 'z'}},
      {"overlong slash", "\xc0\xaf", {R, R}},
      {"overlong three bytes", "\xe0\x80\xaf", {R, R, R}},
      {"surrogate", "\xed\xa0\x80", {R, R, R}},
      {"above U+10FFFF", "\xf4\x90\x80\x80", {R, R, R, R}},
      {"truncated then ASCII", "\xe4\xb8" "a", {R, 'a'}},
      {"truncated at end", "\xf0\x9f\x98", {R}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(text::DecodeUtf8(c.bytes), c.points);
    EXPECT_FALSE(text::IsValidUtf8(c.bytes));
    EXPECT_EQ(text::Utf16Length(c.bytes), c.points.size());
    EXPECT_EQ(text::Utf8ToUtf16(c.bytes), std::u16string(c.points.begin(), c.points.end()));
  }
  EXPECT_TRUE(text::IsValidUtf8("\xef\xbf\xbd"));  // a real U+FFFD is fine
}

TEST(Utf, LoneSurrogatesInUtf16BecomeReplacementCharacters) {
  EXPECT_EQ(text::Utf16ToUtf8(u"\xd800" u"a"), "\xef\xbf\xbd" "a");
  EXPECT_EQ(text::Utf16ToUtf8(u"a\xdc00"), "a\xef\xbf\xbd");
  EXPECT_EQ(text::Utf16ToUtf8(u"\xde00\xd83d"), "\xef\xbf\xbd\xef\xbf\xbd");  // pair in the wrong order
  EXPECT_EQ(text::Utf16ToUtf8(u"a\xd83d"), "a\xef\xbf\xbd");
}

TEST(Utf, EncodeUtf8Table) {
  const std::pair<char32_t, std::string> cases[] = {
      {0x41, "A"},       {0x7F, "\x7f"},     {0x80, "\xc2\x80"},     {0xE9, "\xc3\xa9"},
      {0x4E2D, "中"},    {0xFFFF, "\xef\xbf\xbf"}, {0x1F600, "\xf0\x9f\x98\x80"},
      {0xD800, "\xef\xbf\xbd"}, {0x110000, "\xef\xbf\xbd"},
  };
  for (const auto& [point, bytes] : cases) {
    SCOPED_TRACE(static_cast<unsigned>(point));
    EXPECT_EQ(text::EncodeUtf8(point), bytes);
  }
}

#include <gtest/gtest.h>

#include <thread>

#include "platform/text/regex.h"

using platform::text::Match;
using platform::text::Regex;
using platform::text::RegexError;

namespace {

const char* const kEmail =
    R"(^([\w-\.]+)@((\[[0-9]{1,3}\.[0-9]{1,3}\.[0-9]{1,3}\.)|(([\w-]+\.)+))([a-zA-Z]{2,4}|[0-9]{1,3})(\]?)$)";
const std::string kInvalidUtf8 = "\xff\xfe" "12";

}  // namespace

TEST(Regex, IsMatchTable) {
  struct Case {
    const char* pattern;
    std::string subject;
    unsigned options;
    bool expected;
  };
  const Case cases[] = {
      {R"(^\d+$)", "123", Regex::None, true},
      {R"(^\d+$)", "\u0661\u0662\u0663", Regex::None, true},   // Arabic-Indic digits
      {R"(^\d+$)", "\uff11\uff12", Regex::None, true},          // fullwidth digits
      {R"(^\d+$)", "12a", Regex::None, false},
      {R"(^\d+$)", "", Regex::None, false},
      {R"(^\d+$)", "123\n", Regex::None, true},                 // $ before a final line feed
      {R"(^\d+$)", "123\n\n", Regex::None, false},
      {R"(^\d+$)", "123\r\n", Regex::None, false},
      {R"(^[+-]?\d*$)", "", Regex::None, true},
      {R"(^[+-]?\d*$)", "-", Regex::None, true},
      {R"(\s)", "a\u3000b", Regex::None, true},                 // ideographic space
      {R"(\s)", "a\u00a0b", Regex::None, true},                 // no-break space
      {R"(^1[3456789]\d{9}$)", "13812345678", Regex::None, true},
      {R"(^1[3456789]\d{9}$)", "12812345678", Regex::None, false},
      {R"(^1[3456789]\d{9}$)", "138123456789", Regex::None, false},
      {R"(^[\u4e00-\u9fa5]+$)", "中文", Regex::None, true},
      {R"(^[\u4e00-\u9fa5]+$)", "中a", Regex::None, false},
      {R"(^[\u4e00-\u9fa5]+$)", "", Regex::None, false},
      {R"(^[a-zA-Z0-9\u4e00-\u9fa5]+$)", "ab12中", Regex::None, true},
      {kEmail, "first.last-x@mail.example.com", Regex::None, true},
      {kEmail, "joe@[10.0.0.1]", Regex::None, true},
      {kEmail, "joe@localhost", Regex::None, false},
      {kEmail, "jo e@example.com", Regex::None, false},
      {R"(^[\w-\.]+$)", "a-b.c_d", Regex::None, true},          // "-" after \w is a literal
      {R"(^[\w-\.]+$)", "a+b", Regex::None, false},
      {R"(^[\d-x]+$)", "1-x", Regex::None, true},
      {R"(\x41\u0042)", "AB", Regex::None, true},
      {"^abc$", "ABC", Regex::None, false},
      {"^abc$", "ABC", Regex::IgnoreCase, true},
      {"^äö$", "ÄÖ", Regex::IgnoreCase, true},
      {"^b$", "a\nb\nc", Regex::None, false},
      {"^b$", "a\nb\nc", Regex::Multiline, true},
      {"^B$", "a\nb\nc", Regex::Multiline | Regex::IgnoreCase, true},
      {"^.$", "中", Regex::None, true},                          // one character, three bytes
      {R"(\d)", kInvalidUtf8, Regex::None, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.pattern << " on \"" << c.subject << "\"");
    EXPECT_EQ(Regex(c.pattern, c.options).IsMatch(c.subject), c.expected);
  }
}

TEST(Regex, SearchGivesByteOffsetsGroupsAndHonoursStart) {
  const Regex digits(R"(\d+)");
  auto found = digits.Search("中文12x3");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->position, 6u);
  EXPECT_EQ(found->length, 2u);
  EXPECT_EQ(found->groups.at(0), "12");

  found = digits.Search("中文12x3", 8);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->position, 9u);
  EXPECT_FALSE(digits.Search("中文12x3", 1));   // inside a character
  EXPECT_FALSE(digits.Search("中文12x3", 100));  // past the end

  found = Regex("(a)|(b)").Search("b");
  ASSERT_TRUE(found);
  ASSERT_EQ(found->groups.size(), 3u);
  EXPECT_EQ(found->groups[1], std::nullopt);  // took no part
  EXPECT_EQ(found->groups[2], "b");
  EXPECT_EQ(Regex("(a)(x?)").Search("a")->groups[2], "");  // took part, matched nothing
}

TEST(Regex, MatchesIncludeEmptyOnesOnce) {
  auto positions = [](const std::vector<Match>& all) {
    std::vector<std::pair<std::size_t, std::size_t>> out;
    for (const auto& m : all) out.emplace_back(m.position, m.length);
    return out;
  };
  using P = std::vector<std::pair<std::size_t, std::size_t>>;
  EXPECT_EQ(positions(Regex("x*").Matches("abc")), (P{{0, 0}, {1, 0}, {2, 0}, {3, 0}}));
  EXPECT_EQ(positions(Regex("a*").Matches("baac")), (P{{0, 0}, {1, 2}, {3, 0}, {4, 0}}));
  EXPECT_EQ(positions(Regex("").Matches("中")), (P{{0, 0}, {3, 0}}));  // steps whole characters
  EXPECT_EQ(positions(Regex(R"(\d)").Matches("1a2")), (P{{0, 1}, {2, 1}}));
  EXPECT_TRUE(Regex(R"(\d)").Matches(kInvalidUtf8).empty());
}

TEST(Regex, ReplaceTable) {
  struct Case {
    const char* pattern;
    std::string subject;
    const char* replacement;
    std::string expected;
  };
  const Case cases[] = {
      {R"(\s)", "a b\tc\u3000d\n", "", "abcd"},
      {R"((\w+)@(\w+))", "joe@site, ann@home", "$2 at $1", "site at joe, home at ann"},
      {R"((\w+)@(\w+))", "joe@site", "${2}${1}", "sitejoe"},
      {R"((?<user>\w+)@)", "joe@site", "${user}:", "joe:site"},
      {"(a)", "a", "$10", "a0"},          // longest group number that exists
      {"(a)", "a", "$3|${9}|${x}", "$3|${9}|${x}"},  // no such group: text stands
      {"(a)", "a", "$$1 $0", "$1 a"},
      {"(a)|(b)", "b", "[$1]", "[]"},     // group that took no part is empty
      {"x*", "abc", "-", "-a-b-c-"},
      {"a", "", "b", ""},
      {"a", "xyz", "b", "xyz"},
      {"o", "f\xffo", "0", "f\xffo"},     // invalid UTF-8 comes back untouched
      {"end$", "the end\n", "END", "the END\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.pattern << " -> " << c.replacement);
    EXPECT_EQ(Regex(c.pattern).Replace(c.subject, c.replacement), c.expected);
  }
}

TEST(Regex, SplitTable) {
  using V = std::vector<std::string>;
  EXPECT_EQ(Regex(",").Split("a,,b,"), (V{"a", "", "b", ""}));
  EXPECT_EQ(Regex("(-)").Split("a-b"), (V{"a", "-", "b"}));   // captures are kept
  EXPECT_EQ(Regex("(x)|(-)").Split("a-b"), (V{"a", "-", "b"}));  // unset group is left out
  EXPECT_EQ(Regex(",").Split("abc"), (V{"abc"}));
  EXPECT_EQ(Regex(",").Split(""), (V{""}));
  EXPECT_EQ(Regex("").Split("ab"), (V{"", "a", "b", ""}));
  EXPECT_EQ(Regex(R"(\s+)").Split(kInvalidUtf8), (V{kInvalidUtf8}));
}

TEST(Regex, InvalidPatternsThrowWithPosition) {
  for (const char* pattern : {"(", "[a-", "a{2,1}", R"([a-\d])", "(?<n>a)(?<n>b)", "\xff"}) {
    SCOPED_TRACE(pattern);
    try {
      Regex regex(pattern);
      ADD_FAILURE() << "compiled";
    } catch (const RegexError& e) {
      EXPECT_NE(std::string(e.what()).find("offset"), std::string::npos) << e.what();
    }
  }
}

TEST(Regex, RunawayBacktrackingIsAnErrorNotANoMatch) {
  const Regex regex("^(a|a?)+$");
  EXPECT_THROW(regex.IsMatch(std::string(40, 'a') + "b"), RegexError);
}

TEST(Regex, OneCompiledPatternServesManyThreads) {
  const Regex regex(R"((\d+)-(\w+))");
  std::vector<std::thread> threads;
  std::vector<int> failures(4, 0);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 2000; ++i) {
        const std::string subject = "x " + std::to_string(i * 4 + t) + "-w" + std::to_string(t);
        const auto found = regex.Search(subject);
        if (!found || found->groups[1] != std::to_string(i * 4 + t) || found->groups[2] != "w" + std::to_string(t))
          ++failures[t];
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(failures, std::vector<int>(4, 0));
}

TEST(Regex, MovedFromRegexThrowsInsteadOfCrashing) {
  Regex first("a");
  Regex second = std::move(first);
  EXPECT_TRUE(second.IsMatch("a"));
  EXPECT_THROW(first.IsMatch("a"), RegexError);  // NOLINT(bugprone-use-after-move)
}

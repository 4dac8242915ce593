#include <gtest/gtest.h>

#include "platform/ui/text.h"

namespace {

using platform::ui::WithoutRichText;

TEST(RichTextTest, MarkupIsRemovedAndEverythingElseStays) {
  struct Case {
    const char* shown;
    const char* read;
  } cases[] = {
      {"<color=#9C9EB8FF><size=32>文件大小：1.50MB</size></color>", "文件大小：1.50MB"},
      {"<b>bold</b> and <i>slanted</i>", "bold and slanted"},
      {"a <material=2>m</material> <quad material=1 size=20 x=0.1/> b", "a m  b"},
      // Not markup: comparisons, unknown or unfinished tags, a closing tag with a value.
      {"1 < 2 and 3 > 2", "1 < 2 and 3 > 2"},
      {"<p>x</p> <sizes> <b", "<p>x</p> <sizes> <b"},
      {"</size=3> <<b>>", "</size=3> <>"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(WithoutRichText(c.shown), c.read) << c.shown;
}

}  // namespace

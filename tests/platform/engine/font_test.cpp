/*
 * Checks advances of the default font, where wide characters take the full size and narrow ones
 * half.
 */
#include <gtest/gtest.h>

#include "platform/engine/font.h"

using namespace platform::engine;

TEST(FontTest, TheDesktopFontMeasuresNarrowAndWideCharacters) {
  auto font = Font::Default();
  struct {
    char32_t c;
    int size;
    // Empty for the newline; 15 / 2 = 7.5 is expected as 8.
    std::optional<int> advance;
  } cases[] = {
      {U'A', 14, 7}, {U'A', 15, 8},  {U'中', 14, 14}, {U'，', 20, 20},
      {U'한', 10, 10}, {U' ', 14, 7}, {U'\n', 14, std::nullopt},
  };
  for (auto& c : cases) EXPECT_EQ(font->GetCharacterAdvance(c.c, c.size), c.advance) << static_cast<unsigned>(c.c);
}

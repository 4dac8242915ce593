#include <gtest/gtest.h>

#include "platform/ui/font.h"
#include "platform/ui/layer_mask.h"

using namespace platform::ui;

namespace {

TEST(LayerMaskTest, NamesTheBuiltInLayers) {
  EXPECT_EQ(LayerMask::NameToLayer("UI"), 5);
  EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
  EXPECT_EQ(LayerMask::NameToLayer("Ignore Raycast"), 2);
  EXPECT_EQ(LayerMask::NameToLayer("ui"), -1);  // names are exact
  EXPECT_EQ(LayerMask::NameToLayer(""), -1);    // unnamed layers have no name to find them by
  EXPECT_EQ(LayerMask::LayerToName(5), "UI");
  EXPECT_EQ(LayerMask::LayerToName(3), "");
  EXPECT_EQ(LayerMask::LayerToName(32), "");
  EXPECT_EQ(LayerMask::LayerToName(-1), "");
  EXPECT_EQ(LayerMask::GetMask({"Default", "UI", "nonexistent"}), (1 << 0) | (1 << 5));
}

TEST(FontTest, TheBuiltInFontMeasuresNarrowAndWideCharacters) {
  auto font = Font::Default();
  struct {
    char32_t c;
    int size;
    bool hasGlyph;
    int advance;
  } cases[] = {
      {U'A', 14, true, 7}, {U'A', 15, true, 8},  {U'中', 14, true, 14}, {U'，', 20, true, 20},
      {U'한', 10, true, 10}, {U' ', 14, true, 7}, {U'\n', 14, false, 0},
  };
  for (auto& c : cases) {
    CharacterInfo info;
    EXPECT_EQ(font->GetCharacterInfo(c.c, info, c.size), c.hasGlyph) << static_cast<unsigned>(c.c);
    if (c.hasGlyph) {
      EXPECT_EQ(info.advance, c.advance) << static_cast<unsigned>(c.c);
    }
  }
}

TEST(FontTest, AFontWithoutAGlyphSaysSo) {
  Font digits("Digits", [](char32_t c) -> std::optional<float> {
    if (c >= U'0' && c <= U'9') return 0.6f;
    return std::nullopt;
  });
  CharacterInfo info;
  EXPECT_TRUE(digits.GetCharacterInfo(U'7', info, 10));
  EXPECT_EQ(info.advance, 6);
  EXPECT_FALSE(digits.GetCharacterInfo(U'x', info, 10));
}

}  // namespace

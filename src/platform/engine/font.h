#pragma once
// Font metrics of the engine's UI text: the horizontal advance of a character at a size.

#include <memory>
#include <optional>
#include <string_view>

namespace platform::engine {

class Font {
 public:
  virtual ~Font() = default;

  // Asks the font to prepare the glyphs of these characters at a size (a glyph cache, so
  // callable on a const font). A font that has every metric at hand ignores it.
  virtual void RequestCharactersInTexture(std::u32string_view characters, int size) const {}
  // The advance of one character at a size, or nullopt when the font has no glyph
  // information for it.
  virtual std::optional<int> GetCharacterAdvance(char32_t character, int size) const = 0;

  // The font UI text uses when none is set. Never null.
  static std::shared_ptr<Font> Default();
  // Null restores the desktop's monospace metric.
  static void SetDefault(std::shared_ptr<Font> font);
};

// The desktop's metric: narrow characters advance half the size, wide ones (CJK, fullwidth
// forms, Hangul, kana) the whole size, rounded to whole pixels; control characters have no
// glyph.
class MonospaceFont final : public Font {
 public:
  explicit MonospaceFont(float narrowRatio = 0.5f, float wideRatio = 1.0f)
      : narrowRatio_(narrowRatio), wideRatio_(wideRatio) {}
  std::optional<int> GetCharacterAdvance(char32_t character, int size) const override;

  static bool IsWide(char32_t character);

 private:
  float narrowRatio_;
  float wideRatio_;
};

// What measured text needs of a UI text element: its font, its font size and the width of
// its layout rectangle.
struct TextElementInfo {
  std::shared_ptr<const Font> font;  // null measures every character as 0
  int fontSize = 14;
  float rectWidth = 0;
};

}  // namespace platform::engine

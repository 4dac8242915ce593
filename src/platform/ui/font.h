#pragma once
// Fonts of UI text, reduced to what layout code measures: each character's horizontal
// advance at a size. The desktop player draws nothing, so a font is a rule of advances.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform::ui {

struct CharacterInfo {
  char32_t index = 0;
  int size = 0;
  int advance = 0;  // pixels
};

class Font {
 public:
  // The advance of a character at size 1, or none when the font has no glyph for it.
  using AdvanceRule = std::function<std::optional<float>(char32_t)>;

  Font(std::string name, AdvanceRule rule) : name_(std::move(name)), rule_(std::move(rule)) {}

  // The built-in font: no glyphs for control characters, the full size for wide
  // characters (CJK, Hangul, fullwidth forms), half the size for the others.
  static std::shared_ptr<Font> Default();

  const std::string& name() const { return name_; }
  bool HasCharacter(char32_t c) const { return rule_ && rule_(c).has_value(); }
  // Glyphs are metrics only, so there is nothing to prepare; kept for callers that
  // prepare a text before they measure it.
  void RequestCharactersInTexture(std::string_view, int) const {}
  // False when the font has no glyph for the character.
  bool GetCharacterInfo(char32_t c, CharacterInfo& info, int size) const;

 private:
  std::string name_;
  AdvanceRule rule_;
};

}  // namespace platform::ui

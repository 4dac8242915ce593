/*
 * Gives each character an advance at size 1 by a rule, and scales it to whole pixels for the size
 * asked.
 */
#include "platform/ui/font.h"

#include <cmath>

namespace platform::ui {

namespace {
bool IsWide(char32_t c) {
  return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
         (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}
}  // namespace

std::shared_ptr<Font> Font::Default() {
  static const auto font = std::make_shared<Font>("Arial", [](char32_t c) -> std::optional<float> {
    if (c < 0x20 || (c >= 0x7F && c < 0xA0)) return std::nullopt;
    return IsWide(c) ? 1.0f : 0.5f;
  });
  return font;
}

bool Font::GetCharacterInfo(char32_t c, CharacterInfo& info, int size) const {
  // An empty std::function throws when called, so a font without a rule reports no glyphs instead.
  if (!rule_) return false;
  auto unit = rule_(c);
  if (!unit) return false;
  info.index = c;
  info.size = size;
  // Halves round away from zero: at size 13 a narrow character is 6.5, so 7 pixels.
  info.advance = static_cast<int>(std::lround(*unit * static_cast<float>(size)));
  return true;
}

}  // namespace platform::ui

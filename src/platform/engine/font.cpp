#include "platform/engine/font.h"

#include <cmath>
#include <mutex>

namespace platform::engine {

namespace {

std::mutex& DefaultMutex() {
  static std::mutex m;
  return m;
}

std::shared_ptr<Font>& DefaultSlot() {
  static std::shared_ptr<Font> font = std::make_shared<MonospaceFont>();
  return font;
}

}  // namespace

std::shared_ptr<Font> Font::Default() {
  std::lock_guard lock(DefaultMutex());
  return DefaultSlot();
}

void Font::SetDefault(std::shared_ptr<Font> font) {
  std::lock_guard lock(DefaultMutex());
  DefaultSlot() = font ? std::move(font) : std::make_shared<MonospaceFont>();
}

bool MonospaceFont::IsWide(char32_t c) {
  return (c >= 0x1100 && c <= 0x115F) ||   // Hangul Jamo
         (c >= 0x2E80 && c <= 0x303E) ||   // CJK radicals, punctuation
         (c >= 0x3041 && c <= 0x33FF) ||   // kana, CJK symbols
         (c >= 0x3400 && c <= 0x4DBF) ||   // CJK extension A
         (c >= 0x4E00 && c <= 0x9FFF) ||   // CJK unified ideographs
         (c >= 0xA000 && c <= 0xA4CF) ||   // Yi
         (c >= 0xAC00 && c <= 0xD7A3) ||   // Hangul syllables
         (c >= 0xF900 && c <= 0xFAFF) ||   // CJK compatibility ideographs
         (c >= 0xFE30 && c <= 0xFE4F) ||   // CJK compatibility forms
         (c >= 0xFF00 && c <= 0xFF60) ||   // fullwidth forms
         (c >= 0xFFE0 && c <= 0xFFE6) ||   // fullwidth signs
         (c >= 0x20000 && c <= 0x3FFFD);   // CJK extensions B and later
}

std::optional<int> MonospaceFont::GetCharacterAdvance(char32_t c, int size) const {
  if (c < 0x20 || (c >= 0x7F && c < 0xA0)) return std::nullopt;
  float ratio = IsWide(c) ? wideRatio_ : narrowRatio_;
  return static_cast<int>(std::lround(ratio * static_cast<float>(size)));
}

}  // namespace platform::engine

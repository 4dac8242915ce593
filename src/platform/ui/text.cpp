#include "platform/ui/text.h"

namespace platform::ui {

void Text::SetText(std::string t) {
  if (t == text_) return;
  text_ = std::move(t);
  SetVerticesDirty();
  SetLayoutDirty();
}

void Text::SetFontSize(int s) {
  if (s == fontSize_) return;
  fontSize_ = s;
  SetVerticesDirty();
  SetLayoutDirty();
}

void Text::SetAlignment(TextAnchor a) {
  if (a == alignment_) return;
  alignment_ = a;
  SetVerticesDirty();
}

void Text::SetFont(std::shared_ptr<engine::Font> f) {
  if (!f) f = engine::Font::Default();
  if (f == font_) return;
  font_ = std::move(f);
  SetAllDirty();
}

}  // namespace platform::ui

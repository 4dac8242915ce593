/*
 * Marks the graphic for rebuilding when a text property really changes, and strips rich-text tags
 * from a string in a single pass.
 */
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
  // Unlike the text and font size, alignment leaves the layout clean.
  SetVerticesDirty();
}

void Text::SetFont(std::shared_ptr<engine::Font> f) {
  // Null is replaced before the comparison, so clearing a font that is already the default changes
  // nothing.
  if (!f) f = engine::Font::Default();
  if (f == font_) return;
  font_ = std::move(f);
  SetAllDirty();
}

std::string WithoutRichText(std::string_view text) {
  // Tags that take a value ("=..." or, for quad, attributes) and tags that stand alone.
  static constexpr std::string_view kValued[] = {"size", "color", "material", "quad"};
  static constexpr std::string_view kPlain[] = {"b", "i"};
  auto isTag = [](std::string_view tag) {
    bool closing = !tag.empty() && tag[0] == '/';
    if (closing) tag.remove_prefix(1);
    for (auto name : kPlain)
      if (tag == name) return true;
    for (auto name : kValued) {
      if (tag.substr(0, name.size()) != name) continue;
      std::string_view rest = tag.substr(name.size());
      // An opening tag needs "=" or a space after its name and a closing tag needs nothing, so
      // "size=20" and "/size" match while "size" and "sizes=2" stay text.
      if (closing ? rest.empty() : !rest.empty() && (rest[0] == '=' || rest[0] == ' ')) return true;
    }
    return false;
  };
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '<') {
      // Stopping at another "<" keeps a stray one as text: "a<b <b>x" becomes "a<b x".
      size_t end = text.find_first_of("<>", i + 1);
      if (end != std::string_view::npos && text[end] == '>' && isTag(text.substr(i + 1, end - i - 1))) {
        i = end;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

}  // namespace platform::ui

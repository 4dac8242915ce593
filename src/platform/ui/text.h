#pragma once
// UI text: a graphic that shows a string in a font at a size.

#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/font.h"
#include "platform/ui/graphic.h"

namespace platform::ui {

enum class TextAnchor {
  UpperLeft = 0, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};

class Text : public MaskableGraphic {
 public:
  const std::string& text() const { return text_; }
  virtual void SetText(std::string t);
  int fontSize() const { return fontSize_; }
  void SetFontSize(int s);
  TextAnchor alignment() const { return alignment_; }
  void SetAlignment(TextAnchor a);
  // Never null: a text without a font of its own uses the built-in one.
  const std::shared_ptr<engine::Font>& font() const { return font_; }
  void SetFont(std::shared_ptr<engine::Font> f);

 private:
  std::string text_;
  int fontSize_ = 14;
  TextAnchor alignment_ = TextAnchor::UpperLeft;
  std::shared_ptr<engine::Font> font_ = engine::Font::Default();
};

// The text as it is drawn and read: the rich-text markup (<b>, <i>, <size=..>, <color=..>,
// <material=..>, <quad ..> and their closing tags) removed. A "<" that opens no such tag is
// text.
std::string WithoutRichText(std::string_view text);

}  // namespace platform::ui

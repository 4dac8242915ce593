#pragma once
// The immediate-mode GUI: controls are drawn by calling them from a component's OnGUI, once
// per frame in the player's GUI pass. Nothing is rendered: each frame's controls are kept in
// call order in a list (Gui::Items) that a renderer or a test reads.
//
// Coordinates are GUI pixels from the top-left corner of the screen. The primary pointer is
// the first touch when there is one, otherwise the mouse's left button. A control takes a
// press that starts inside it (the first control in call order wins) and keeps it until
// release; a Button is clicked by a release inside it, a RepeatButton is on while held
// inside it.
//
// The layout (GuiLayout) starts each frame as one column at the top-left corner; rows and
// scroll views nest inside it. Text is measured with the engine's default font: a line is
// the font size + 4 pixels high.
//
// Main thread only.

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/math_types.h"

namespace platform::gui {

using engine::Color;
using engine::Rect;
using engine::Vector2;

struct GuiStyle {
  static constexpr int kDefaultFontSize = 14;
  int fontSize = 0;  // 0: kDefaultFontSize
  int EffectiveFontSize() const { return fontSize > 0 ? fontSize : kDefaultFontSize; }
};

struct GuiSkin {
  GuiStyle button;
  GuiStyle label;
};

enum class GuiItemKind { Button, RepeatButton, Label, BeginScrollView, EndScrollView };

// One drawn control.
struct GuiItem {
  GuiItemKind kind = GuiItemKind::Label;
  Rect rect;              // on screen; a scroll view's own rectangle, content moved by scroll
  std::string text;
  Color color;            // the GUI colour when it was drawn
  int fontSize = 0;       // effective size of its style
  Vector2 scrollPosition; // BeginScrollView: the position it used
  bool active = false;    // Button: clicked this frame; RepeatButton: held
};

// The primary pointer this frame, in screen pixels with y upward.
struct Pointer {
  bool down = false;  // went down this frame
  bool held = false;  // is down (including the frame it went down)
  bool up = false;    // went up this frame
  Vector2 position;
  static Pointer Read();
};

class Gui {
 public:
  // Persistent across frames, like an engine's skin.
  static GuiSkin& skin();
  // Tints the controls drawn after it; white at the start of every frame.
  static Color color();
  static void SetColor(Color color);

  static bool Button(const Rect& rect, std::string_view text);
  static bool RepeatButton(const Rect& rect, std::string_view text);

  // The controls drawn in the current frame, in call order.
  static const std::vector<GuiItem>& Items();

  static void ResetForTests();
};

class GuiLayout {
 public:
  static void BeginHorizontal();
  static void EndHorizontal();
  // Empty room along the current row or column.
  static void Space(float pixels);
  static bool Button(std::string_view text, float width, float height);
  static void Label(std::string_view text);
  // A view of the given size whose content moves by the scroll position. The position is
  // kept inside the content (as measured the frame before) and returned.
  static Vector2 BeginScrollView(Vector2 scrollPosition, float width, float height);
  static void EndScrollView();
};

}  // namespace platform::gui

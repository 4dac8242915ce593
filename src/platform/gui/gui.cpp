#include "platform/gui/gui.h"

#include <algorithm>
#include <cstdint>
#include <map>

#include "platform/engine/application.h"
#include "platform/engine/font.h"
#include "platform/engine/time.h"

namespace platform::gui {

namespace {

struct Group {
  bool horizontal = false;
  Vector2 origin;
  float used = 0;   // along the group's direction
  float across = 0; // the widest item across it
  int scrollView = -1;  // the scroll view this group is the content of
};

struct Context {
  std::int64_t frame = -1;
  GuiSkin skin;
  Color color = Color::white();
  std::vector<GuiItem> items;
  std::vector<Group> groups;
  int nextControl = 0;
  int hotControl = 0;  // 0: none
  Pointer pointer;
  int nextScrollView = 0;
  std::map<int, Vector2> contentSizes;  // per scroll view, from the frame before
};

Context& Ctx() {
  static Context c;
  return c;
}

// Starts a new frame's list at the first GUI call of a frame.
Context& Frame() {
  auto& c = Ctx();
  const auto frame = engine::Time::frameCount();
  if (c.frame == frame) return c;
  c.frame = frame;
  c.items.clear();
  c.groups.assign(1, Group{});
  c.color = Color::white();
  c.nextControl = 0;
  c.nextScrollView = 0;
  c.pointer = Pointer::Read();
  // A press whose control is gone is forgotten once the pointer is up.
  if (!c.pointer.held && !c.pointer.up) c.hotControl = 0;
  return c;
}

Vector2 GuiPoint(const Context& c) {
  return {c.pointer.position.x, static_cast<float>(engine::Screen::height()) - c.pointer.position.y};
}

// Press and release handling shared by the buttons; returns whether the pointer is inside.
bool Track(Context& c, int id, const Rect& rect) {
  const bool inside = rect.width > 0 && rect.height > 0 && rect.Contains(GuiPoint(c));
  if (c.pointer.down && c.hotControl == 0 && inside) c.hotControl = id;
  return inside;
}

GuiItem& Add(Context& c, GuiItemKind kind, const Rect& rect, std::string_view text, int fontSize) {
  auto& item = c.items.emplace_back();
  item.kind = kind;
  item.rect = rect;
  item.text = std::string(text);
  item.color = c.color;
  item.fontSize = fontSize;
  return item;
}

Rect Next(Context& c, float width, float height) {
  auto& g = c.groups.back();
  Rect r;
  if (g.horizontal) {
    r = Rect(g.origin.x + g.used, g.origin.y, width, height);
    g.used += width;
    g.across = std::max(g.across, height);
  } else {
    r = Rect(g.origin.x, g.origin.y + g.used, width, height);
    g.used += height;
    g.across = std::max(g.across, width);
  }
  return r;
}

// Decodes one UTF-8 character; a malformed byte reads as U+FFFD.
char32_t NextChar(std::string_view s, std::size_t& i) {
  const auto b = static_cast<unsigned char>(s[i++]);
  if (b < 0x80) return b;
  int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
  if (extra < 0) return U'\uFFFD';
  char32_t cp = b & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return U'\uFFFD';
    cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
  }
  return cp;
}

Vector2 MeasureText(std::string_view text, int fontSize) {
  const auto font = engine::Font::Default();
  float widest = 0, line = 0;
  int lines = 1;
  for (std::size_t i = 0; i < text.size();) {
    const char32_t ch = NextChar(text, i);
    if (ch == U'\n') {
      widest = std::max(widest, line);
      line = 0;
      ++lines;
      continue;
    }
    line += static_cast<float>(font->GetCharacterAdvance(ch, fontSize).value_or(0));
  }
  widest = std::max(widest, line);
  return {widest, static_cast<float>(lines * (fontSize + 4))};
}

}  // namespace

Pointer Pointer::Read() {
  Pointer p;
  const auto& in = engine::Input::State();
  if (!in.touches.empty()) {
    const auto& t = in.touches.front();
    p.position = {t.x, t.y};
    p.down = t.phase == engine::TouchPhase::Began;
    p.up = t.phase == engine::TouchPhase::Ended || t.phase == engine::TouchPhase::Canceled;
    p.held = !p.up;
  } else {
    p.position = {in.mouseX, in.mouseY};
    p.down = in.mouseButtonDown[0];
    p.up = in.mouseButtonUp[0];
    p.held = in.mouseButton[0] || p.down;
  }
  return p;
}

GuiSkin& Gui::skin() { return Ctx().skin; }

Color Gui::color() { return Frame().color; }

void Gui::SetColor(Color color) { Frame().color = color; }

bool Gui::Button(const Rect& rect, std::string_view text) {
  auto& c = Frame();
  const int id = ++c.nextControl;
  const bool inside = Track(c, id, rect);
  const bool clicked = c.pointer.up && c.hotControl == id && inside;
  if (c.pointer.up && c.hotControl == id) c.hotControl = 0;
  Add(c, GuiItemKind::Button, rect, text, c.skin.button.EffectiveFontSize()).active = clicked;
  return clicked;
}

bool Gui::RepeatButton(const Rect& rect, std::string_view text) {
  auto& c = Frame();
  const int id = ++c.nextControl;
  const bool inside = Track(c, id, rect);
  const bool on = c.pointer.held && c.hotControl == id && inside;
  if (c.pointer.up && c.hotControl == id) c.hotControl = 0;
  Add(c, GuiItemKind::RepeatButton, rect, text, c.skin.button.EffectiveFontSize()).active = on;
  return on;
}

const std::vector<GuiItem>& Gui::Items() {
  static const std::vector<GuiItem> none;
  auto& c = Ctx();
  return c.frame == engine::Time::frameCount() ? c.items : none;
}

void Gui::ResetForTests() { Ctx() = Context{}; }

void GuiLayout::BeginHorizontal() {
  auto& c = Frame();
  const auto& parent = c.groups.back();
  Group g;
  g.horizontal = true;
  g.origin = parent.horizontal ? Vector2(parent.origin.x + parent.used, parent.origin.y)
                               : Vector2(parent.origin.x, parent.origin.y + parent.used);
  c.groups.push_back(g);
}

void GuiLayout::EndHorizontal() {
  auto& c = Frame();
  if (c.groups.size() < 2 || !c.groups.back().horizontal) return;  // unbalanced: ignored
  const Group g = c.groups.back();
  c.groups.pop_back();
  Next(c, g.used, g.across);
}

void GuiLayout::Space(float pixels) { Frame().groups.back().used += pixels; }

bool GuiLayout::Button(std::string_view text, float width, float height) {
  auto& c = Frame();
  return Gui::Button(Next(c, width, height), text);
}

void GuiLayout::Label(std::string_view text) {
  auto& c = Frame();
  const int size = c.skin.label.EffectiveFontSize();
  const Vector2 measured = MeasureText(text, size);
  Add(c, GuiItemKind::Label, Next(c, measured.x, measured.y), text, size);
}

Vector2 GuiLayout::BeginScrollView(Vector2 scrollPosition, float width, float height) {
  auto& c = Frame();
  width = std::max(width, 0.0f);
  height = std::max(height, 0.0f);
  const Rect view = Next(c, width, height);
  const int index = c.nextScrollView++;
  const Vector2 content = c.contentSizes[index];
  Vector2 pos(std::clamp(scrollPosition.x, 0.0f, std::max(content.x - width, 0.0f)),
              std::clamp(scrollPosition.y, 0.0f, std::max(content.y - height, 0.0f)));
  Add(c, GuiItemKind::BeginScrollView, view, {}, 0).scrollPosition = pos;
  Group g;
  g.origin = Vector2(view.x - pos.x, view.y - pos.y);
  g.scrollView = index;
  c.groups.push_back(g);
  return pos;
}

void GuiLayout::EndScrollView() {
  auto& c = Frame();
  if (c.groups.size() < 2 || c.groups.back().scrollView < 0) return;  // unbalanced: ignored
  const Group g = c.groups.back();
  c.groups.pop_back();
  c.contentSizes[g.scrollView] = Vector2(g.across, g.used);
  Add(c, GuiItemKind::EndScrollView, {}, {}, 0);
}

}  // namespace platform::gui

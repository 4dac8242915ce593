#include "foundation/show_log.h"

#include <algorithm>
#include <deque>

#include "foundation/log_utils.h"
#include "platform/engine/application.h"
#include "platform/gui/gui.h"

namespace orlimet {

using platform::engine::Color;
using platform::engine::LogType;
using platform::engine::Rect;
using platform::engine::Screen;
using platform::engine::Vector2;
using platform::gui::Gui;
using platform::gui::GuiLayout;
using platform::gui::Pointer;

namespace {

// Messages may arrive on any thread that logs; the list is kept for the whole process, past
// the component and past static destruction at exit.
struct Store {
  std::mutex mutex;
  std::deque<ConsoleLogData> logs;
};
Store& TheStore() {
  static auto* store = new Store();
  return *store;
}

Color ColorOf(LogType type) {
  switch (type) {
    case LogType::Warning: return Color(1.0f, 0.92f, 0.016f, 1.0f);
    case LogType::Log: return Color::green();
    default: return Color::red();
  }
}

}  // namespace

std::vector<ConsoleLogData> ShowLog::logs() {
  auto& s = TheStore();
  std::lock_guard lock(s.mutex);
  return {s.logs.begin(), s.logs.end()};
}

void ShowLog::ClearLogs() {
  auto& s = TheStore();
  std::lock_guard lock(s.mutex);
  s.logs.clear();
}

float ShowLog::screenScale() {
  // Below 640 pixels the plain rule gives a scale of 0 and buttons of no size.
  const int steps = std::max(Screen::height() / 640, 1);
  return std::min(static_cast<float>(steps) * 0.9f, 1.5f);
}

int ShowLog::buttonWidth() { return static_cast<int>(screenScale() * 100.0f); }
int ShowLog::buttonHeight() { return static_cast<int>(screenScale() * 70.0f); }
int ShowLog::fontSize() { return static_cast<int>(screenScale() * 14.0f); }

void ShowLog::Create() {
  if (auto go = gameObject().Lock()) go->SetActive(false);
}

void ShowLog::Awake() {
  filterStack_ = true;
  // The receiver holds the console weakly: once the component is gone it does nothing.
  auto self = platform::engine::HandleOf(this);
  LogUtils::SetAddLogInConsoleDelegate([self](const ConsoleLogData& data) {
    if (auto console = self.Lock()) console->AddLog(data);
  });
}

void ShowLog::AddLog(const ConsoleLogData& data) {
  ConsoleLogData entry = data;
  if (filterStack_) {
    const auto lf = entry.log.find('\n');
    if (lf != std::string::npos) entry.log.resize(lf);
  }
  auto& s = TheStore();
  std::lock_guard lock(s.mutex);
  while (s.logs.size() >= static_cast<std::size_t>(maxLogCount)) s.logs.pop_front();
  s.logs.push_back(std::move(entry));
}

void ShowLog::OnGUI() {
  const int size = fontSize();
  const auto bw = static_cast<float>(buttonWidth());
  const auto bh = static_cast<float>(buttonHeight());
  const auto width = static_cast<float>(Screen::width());
  const auto halfWidth = static_cast<float>(Screen::width() / 2);
  const float listHeight = std::max(static_cast<float>(Screen::height()) - bh - 50.0f, 0.0f);
  Gui::skin().button.fontSize = size;
  Gui::skin().label.fontSize = size;

  GuiLayout::BeginHorizontal();
  GuiLayout::Space(width - bw);
  if (GuiLayout::Button(m_IsShowLog ? "HideLog" : "ShowLog", bw, bh)) m_IsShowLog = !m_IsShowLog;
  GuiLayout::EndHorizontal();
  if (!m_IsShowLog) return;

  const Pointer pointer = Pointer::Read();
  if (pointer.down) oldMousePostion = pointer.position;
  if (Gui::RepeatButton(Rect(0, bh, halfWidth, listHeight), "")) {
    // The list follows the finger.
    const Vector2 d = oldMousePostion - pointer.position;
    m_ScrollPosition.x += d.x;
    m_ScrollPosition.y -= d.y;
    oldMousePostion = pointer.position;
  }
  if (Gui::Button(Rect(0, 0, bw, bh), "Clear")) ClearLogs();
  if (Gui::Button(Rect(halfWidth - bh - 10, 0, bh, bh), "X")) m_IsShowLog = false;

  m_ScrollPosition = GuiLayout::BeginScrollView(m_ScrollPosition, halfWidth, listHeight);
  {
    auto& s = TheStore();
    std::lock_guard lock(s.mutex);
    for (const auto& entry : s.logs) {
      Gui::SetColor(ColorOf(entry.type));
      GuiLayout::Label(entry.log);
    }
  }
  GuiLayout::EndScrollView();
}

}  // namespace orlimet

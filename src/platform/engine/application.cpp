/*
 * Keeps the application settings, opened addresses, screen, input and time as function-local
 * statics that are built on first use and returned by reference, so callers read and change the
 * same objects.
 */
#include "platform/engine/application.h"

#include "platform/engine/player.h"

namespace platform::engine {

namespace {
std::vector<std::string>& OpenedUrlList() {
  static std::vector<std::string> urls;
  return urls;
}
}  // namespace

ApplicationSettings& Application::Settings() {
  static ApplicationSettings settings;
  return settings;
}

void Application::Quit() {
  if (auto* player = Player::Current()) player->RequestQuit();
}

void Application::OpenURL(const std::string& url) { OpenedUrlList().push_back(url); }
const std::vector<std::string>& Application::OpenedUrls() { return OpenedUrlList(); }

// Assigns fresh values in place, so references taken earlier stay valid. The time state is not
// part of this reset.
void Application::ResetForTests() {
  Settings() = ApplicationSettings{};
  OpenedUrlList().clear();
  Screen::State() = ScreenState{};
  Input::State() = InputState{};
}

ScreenState& Screen::State() {
  static ScreenState state;
  return state;
}

InputState& Input::State() {
  static InputState state;
  return state;
}

void Input::EndFrame() {
  auto& s = State();
  // Only the press and release edges are cleared; the held state in mouseButton carries over.
  for (int i = 0; i < 3; ++i) s.mouseButtonDown[i] = s.mouseButtonUp[i] = false;
}

TimeState& Time::State() {
  static TimeState state;
  return state;
}

}  // namespace platform::engine

#include "native/android_status_bar.h"

#include <functional>

#include "foundation/string_utils.h"
#include "native/device.h"
#include "native/native_plugins.h"
#include "native/vesta_player.h"
#include "platform/java/java_runtime.h"

namespace orlimet {

namespace {

using platform::java::JavaObject;

// Runs task on the Android UI thread of the host Activity. Where the Android bridges do not
// run there is no window to change; without an Activity (the agent has logged why) nothing
// is posted.
void PostToUiThread(std::function<void(const JavaObject& activity)> task) {
  if (!Client::RunsAndroidBridges()) return;
  JavaObject activity = Client::Android::VestaPlayer::CurrentActivity();
  if (!activity) return;
  platform::java::RunOnUiThread(activity, [activity, task = std::move(task)] { task(activity); });
}

JavaObject WindowOf(const JavaObject& activity) { return activity.Call<JavaObject>("getWindow"); }

}  // namespace

void AndroidStatusBar::EnsureSetUp() {
  if (_setUp) return;
  _setUp = true;
  ApplyUIStates();
  ApplyUIColors();
}

AndroidStatusBar::States AndroidStatusBar::statusBarState() {
  EnsureSetUp();
  return _statusBarState;
}

void AndroidStatusBar::SetStatusBarState(States value) {
  EnsureSetUp();
  if (_statusBarState == value) return;
  _statusBarState = value;
  ApplyUIStates();
}

bool AndroidStatusBar::dimmed() {
  EnsureSetUp();
  return _dimmed;
}

void AndroidStatusBar::SetDimmed(bool value) {
  EnsureSetUp();
  if (_dimmed == value) return;
  _dimmed = value;
  ApplyUIStates();
}

std::uint32_t AndroidStatusBar::statusBarColor() {
  EnsureSetUp();
  return _statusBarColor.load();
}

void AndroidStatusBar::SetStatusBarColor(std::uint32_t value) {
  EnsureSetUp();
  if (_statusBarColor.load() == value) return;
  _statusBarColor.store(value);
  ApplyUIColors();
  ApplyUIStates();
}

void AndroidStatusBar::ApplyUIStates() {
  int flags = 0;
  int visibility = _dimmed ? VIEW_SYSTEM_UI_FLAG_LOW_PROFILE : VIEW_SYSTEM_UI_FLAG_VISIBLE;
  if (_statusBarColor.load() != DEFAULT_BACKGROUND_COLOR) flags |= WINDOW_FLAG_DRAWS_SYSTEM_BAR_BACKGROUNDS;
  switch (_statusBarState) {
    case States::Visible:
      _isStatusBarTranslucent = false;
      flags |= WINDOW_FLAG_FORCE_NOT_FULLSCREEN;
      break;
    case States::VisibleOverContent:
      _isStatusBarTranslucent = false;
      flags |= WINDOW_FLAG_FORCE_NOT_FULLSCREEN | WINDOW_FLAG_LAYOUT_IN_SCREEN;
      visibility |= VIEW_SYSTEM_UI_FLAG_LAYOUT_FULLSCREEN;
      break;
    case States::TranslucentOverContent:
      _isStatusBarTranslucent = true;
      flags |= WINDOW_FLAG_FORCE_NOT_FULLSCREEN | WINDOW_FLAG_LAYOUT_IN_SCREEN | WINDOW_FLAG_TRANSLUCENT_STATUS;
      visibility |= VIEW_SYSTEM_UI_FLAG_LAYOUT_FULLSCREEN;
      break;
    case States::Hidden:
      flags |= WINDOW_FLAG_FULLSCREEN | WINDOW_FLAG_LAYOUT_IN_SCREEN;
      if (_isStatusBarTranslucent) flags |= WINDOW_FLAG_TRANSLUCENT_STATUS;
      break;
    case States::Unknown: break;
  }
  if (platform::engine::Screen::fullScreen()) platform::engine::Screen::SetFullScreen(false);
  if (flags != _flagsValue.load()) {
    _flagsValue.store(flags);
    // The task reads the value when it runs: several posted tasks all apply the latest.
    PostToUiThread([](const JavaObject& activity) { WindowOf(activity).Call("setFlags", _flagsValue.load(), -1); });
  }
  if (visibility != _systemUiVisibilityValue.load()) {
    _systemUiVisibilityValue.store(visibility);
    PostToUiThread([](const JavaObject& activity) {
      WindowOf(activity).Call<JavaObject>("getDecorView").Call("setSystemUiVisibility", _systemUiVisibilityValue.load());
    });
  }
}

void AndroidStatusBar::ApplyUIColors() {
  const std::string answer = Client::NativePlugins::device()->CallClientFun("GetSystemVersion", std::nullopt);
  if (StringUtils::StringToInt(answer) < 20) return;
  PostToUiThread([](const JavaObject& activity) {
    WindowOf(activity).Call("setStatusBarColor", static_cast<std::int32_t>(_statusBarColor.load()));
  });
}

void AndroidStatusBar::ResetForTests() {
  _setUp = false;
  _statusBarState = States::Unknown;
  _dimmed = false;
  _isStatusBarTranslucent = false;
  _statusBarColor.store(DEFAULT_BACKGROUND_COLOR);
  _flagsValue.store(0);
  _systemUiVisibilityValue.store(0);
}

}  // namespace orlimet

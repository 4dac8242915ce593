#pragma once
// The Android status bar of the app's window: shown or hidden, laid out over the content or
// not, translucent, dimmed, and its colour. Each change becomes window flags and view
// visibility flags; the Android calls that apply them run on the Android UI thread. On
// other platforms the flags are worked out and nothing is applied.

#include <atomic>
#include <cstdint>

namespace orlimet {

class AndroidStatusBar {
 public:
  enum class States : int { Unknown = 0, Visible = 1, VisibleOverContent = 2, TranslucentOverContent = 3, Hidden = 4 };

  // Android's window layout flags of the same names.
  static constexpr int WINDOW_FLAG_FULLSCREEN = 0x400;
  static constexpr int WINDOW_FLAG_FORCE_NOT_FULLSCREEN = 0x800;
  static constexpr int WINDOW_FLAG_LAYOUT_IN_SCREEN = 0x100;
  static constexpr int WINDOW_FLAG_TRANSLUCENT_STATUS = 0x4000000;
  static constexpr int WINDOW_FLAG_TRANSLUCENT_NAVIGATION = 0x8000000;
  static constexpr int WINDOW_FLAG_DRAWS_SYSTEM_BAR_BACKGROUNDS = static_cast<int>(0x80000000u);

  // Android's system UI visibility flags.
  static constexpr int VIEW_SYSTEM_UI_FLAG_VISIBLE = 0;
  static constexpr int VIEW_SYSTEM_UI_FLAG_LOW_PROFILE = 1;
  static constexpr int VIEW_SYSTEM_UI_FLAG_HIDE_NAVIGATION = 2;
  static constexpr int VIEW_SYSTEM_UI_FLAG_FULLSCREEN = 4;
  static constexpr int VIEW_SYSTEM_UI_FLAG_LAYOUT_STABLE = 256;
  static constexpr int VIEW_SYSTEM_UI_FLAG_LAYOUT_HIDE_NAVIGATION = 512;
  static constexpr int VIEW_SYSTEM_UI_FLAG_LAYOUT_FULLSCREEN = 1024;
  static constexpr int VIEW_SYSTEM_UI_FLAG_IMMERSIVE = 2048;
  static constexpr int VIEW_SYSTEM_UI_FLAG_IMMERSIVE_STICKY = 4096;

  // Opaque black, ARGB.
  static constexpr std::uint32_t DEFAULT_BACKGROUND_COLOR = 0xFF000000u;

  // Setting a property to its current value does nothing. The first use of the class, of
  // any member, applies the initial states and colour.
  static States statusBarState();
  static void SetStatusBarState(States value);
  static bool dimmed();
  static void SetDimmed(bool value);
  static std::uint32_t statusBarColor();
  // The colour is applied (asking the host app for the OS level) and then the states.
  static void SetStatusBarColor(std::uint32_t value);

  // The window and view flags last posted.
  static int flagsValue() { return _flagsValue.load(); }
  static int systemUiVisibilityValue() { return _systemUiVisibilityValue.load(); }

  // Back to before the first use.
  static void ResetForTests();

 private:
  static void EnsureSetUp();
  static void ApplyUIStates();
  static void ApplyUIColors();

  static inline bool _setUp = false;
  static inline States _statusBarState = States::Unknown;
  static inline bool _dimmed = false;
  static inline bool _isStatusBarTranslucent = false;
  // Read by the UI-thread tasks when they run: each is one word, written whole.
  static inline std::atomic<std::uint32_t> _statusBarColor{DEFAULT_BACKGROUND_COLOR};
  static inline std::atomic<int> _flagsValue{0};
  static inline std::atomic<int> _systemUiVisibilityValue{0};
};

}  // namespace orlimet

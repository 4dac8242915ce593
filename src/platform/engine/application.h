#pragma once
// Application facts a device would give, the data folders, the screen and the input state.
// On the desktop these are player settings with desktop values; tests change them freely.

#include <cstdint>
#include <string>
#include <vector>

namespace platform::engine {

enum class RuntimePlatform { LinuxPlayer, LinuxEditor, WindowsPlayer, WindowsEditor, OSXPlayer, OSXEditor, Android, IPhonePlayer };
enum class NetworkReachability { NotReachable = 0, ReachableViaCarrierDataNetwork = 1, ReachableViaLocalAreaNetwork = 2 };
enum class ScreenOrientation { Portrait = 1, PortraitUpsideDown = 2, LandscapeLeft = 3, LandscapeRight = 4, AutoRotation = 5 };

struct ApplicationSettings {
  std::string persistentDataPath;  // writable per-user data folder
  std::string streamingAssetsPath; // the read-only packaged data folder
  std::string temporaryCachePath;
  std::string dataPath;            // the application's own data folder
  bool isDebugBuild = false;
  bool isEditor = false;
  RuntimePlatform platform = RuntimePlatform::LinuxPlayer;
  std::string identifier = "com.orlimet.app";
  std::string version = "1.0.0";
  std::string productName = "Orlimet";
  std::string deviceModel = "Desktop PC";
  std::string deviceName = "desktop";
  std::string deviceUniqueIdentifier = "00000000000000000000000000000000";
  std::string operatingSystem = "Linux";
  int systemMemorySize = 8192;  // MB
  NetworkReachability internetReachability = NetworkReachability::ReachableViaLocalAreaNetwork;
  int targetFrameRate = -1;
  bool runInBackground = true;
};

class Application {
 public:
  static ApplicationSettings& Settings();
  static const std::string& persistentDataPath() { return Settings().persistentDataPath; }
  static const std::string& streamingAssetsPath() { return Settings().streamingAssetsPath; }
  static bool isDebugBuild() { return Settings().isDebugBuild; }
  static RuntimePlatform platform() { return Settings().platform; }
  static int targetFrameRate() { return Settings().targetFrameRate; }
  static void SetTargetFrameRate(int fps) { Settings().targetFrameRate = fps; }
  // Asks the current player to quit at the start of its next frame.
  static void Quit();
  // Opens an address in the system's browser; the desktop records it (tests read it).
  static void OpenURL(const std::string& url);
  static const std::vector<std::string>& OpenedUrls();
  static void ResetForTests();
};

struct ScreenState {
  int width = 1280;
  int height = 720;
  float dpi = 96.0f;
  ScreenOrientation orientation = ScreenOrientation::Portrait;
  bool autorotateToPortrait = true;
  bool autorotateToPortraitUpsideDown = true;
  bool autorotateToLandscapeLeft = true;
  bool autorotateToLandscapeRight = true;
  int sleepTimeout = -2;  // system setting
  bool fullScreen = false;
};

class Screen {
 public:
  static ScreenState& State();
  static int width() { return State().width; }
  static int height() { return State().height; }
  static float dpi() { return State().dpi; }
  static ScreenOrientation orientation() { return State().orientation; }
  static void SetOrientation(ScreenOrientation o) { State().orientation = o; }
  static bool fullScreen() { return State().fullScreen; }
  static void SetFullScreen(bool on) { State().fullScreen = on; }
};

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };
struct Touch {
  int fingerId = 0;
  float x = 0, y = 0;  // screen pixels, origin bottom left
  float deltaX = 0, deltaY = 0;
  TouchPhase phase = TouchPhase::Began;
};

struct InputState {
  std::vector<Touch> touches;
  float mouseX = 0, mouseY = 0;
  bool mouseButton[3] = {false, false, false};
  bool mouseButtonDown[3] = {false, false, false};
  bool mouseButtonUp[3] = {false, false, false};
};

class Input {
 public:
  static InputState& State();
  static int touchCount() { return static_cast<int>(State().touches.size()); }
  static const Touch& GetTouch(int i) { return State().touches.at(static_cast<size_t>(i)); }
  static bool GetMouseButton(int b) { return b >= 0 && b < 3 && State().mouseButton[b]; }
  static bool GetMouseButtonDown(int b) { return b >= 0 && b < 3 && State().mouseButtonDown[b]; }
  static bool GetMouseButtonUp(int b) { return b >= 0 && b < 3 && State().mouseButtonUp[b]; }
  // Per-frame edges end with the frame.
  static void EndFrame();
};

}  // namespace platform::engine

// orlimet-player: runs the start scene headless with the real clock: the launcher's update
// flow, the hand-over to the script, then the script frame by frame until it quits through
// the shell or a bound is reached.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "bindings/shell_registration.h"
#include "foundation/global.h"
#include "foundation/type_registry.h"
#include "native/native_plugins.h"
#include "panel_watcher.h"
#include "platform/engine/application.h"
#include "platform/engine/log.h"
#include "platform/engine/player.h"
#include "platform/java/jni_runtime.h"
#include "platform/script/script_limits.h"
#include "startup/start_scene.h"
#include "terminal.h"

namespace {

void Usage(FILE* out) {
  std::fprintf(out,
               "usage: orlimet-player [options]\n"
               "  --packaged DIR    the packaged data folder (default: the demo bundle)\n"
               "  --persistent DIR  the persistent data folder (default: ~/.local/share/orlimet)\n"
               "  --frames N        stop after N frames\n"
               "  --seconds S       stop after S seconds\n"
               "  --fps N           frame rate when the app sets none (default 60)\n"
               "  --classpath CP    start a JVM with this class path for the Java bridges\n"
               "  --release         run as a release build (the script's debug lines are dropped)\n"
               "  --verbose         show the stack trace of every log line, not only of errors\n"
               "A prompt is answered by a line on standard input: 1 or 2, the button's number.\n"
               "Exits 0 when the app quits, 1 when a bound ends the run first.\n");
}

std::string DefaultPersistentFolder() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/orlimet";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/orlimet";
  return (std::filesystem::temp_directory_path() / "orlimet").string();
}

}  // namespace

int main(int argc, char** argv) {
  using namespace platform::engine;
  Player::RunBounds bounds;
  std::string packaged = ORLIMET_DEMO_BUNDLE_DIR;
  std::string persistent = DefaultPersistentFolder();
  std::string classPath;
  // The desktop player is a development tool: it runs as a development build by default.
  bool debug = true;
  bool verbose = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto next = [&]() -> std::string {
      if (i + 1 >= argc) {
        Usage(stderr);
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--frames") bounds.maxFrames = std::atol(next().c_str());
    else if (a == "--seconds") bounds.maxSeconds = std::atof(next().c_str());
    else if (a == "--fps") bounds.frameRate = std::atoi(next().c_str());
    else if (a == "--packaged") packaged = next();
    else if (a == "--persistent") persistent = next();
    else if (a == "--classpath") classPath = next();
    else if (a == "--release") debug = false;
    else if (a == "--verbose") verbose = true;
    else if (a == "-h" || a == "--help") { Usage(stdout); return 0; }
    else { Usage(stderr); return 2; }
  }

  auto& settings = Application::Settings();
  settings.streamingAssetsPath = std::filesystem::absolute(packaged).string();
  settings.persistentDataPath = std::filesystem::absolute(persistent).string();
  settings.temporaryCachePath = settings.persistentDataPath + "/cache";
  settings.isDebugBuild = debug;
  std::filesystem::create_directories(settings.persistentDataPath);

  if (!classPath.empty()) {
    platform::java::JniRuntime::Options options;
    options.classPath.push_back(classPath);
    platform::java::JavaRuntime::SetCurrent(platform::java::JniRuntime::Embedded(options));
  }

  auto terminal = std::make_shared<orlimet_player::Terminal>(stdout, ::isatty(STDOUT_FILENO) != 0, verbose);
  LogStream::Instance().Subscribe([terminal](const std::string& condition, const std::string& stack, LogType type) {
    terminal->Log(condition, stack, type);
  });

  PlayerOptions options;
  options.realClock = true;
  Player player(options);
  orlimet::RegisterShell(orlimet::TypeRegistry::Instance(), player);
  orlimet::RegisterStartScene(player);
  player.LoadScene(orlimet::Global::strStartSceneName);
  auto watcherObject = GameObject::Create("PlayerTerminal");
  watcherObject->AddComponent<orlimet_player::PanelWatcher>()->SetTerminal(terminal);
  Object::DontDestroyOnLoad(watcherObject);

  // The bound holds even while the script never returns: script code still running at the
  // bound's time is stopped. A frame bound gives the time its frames take, plus a grace for
  // slow ones.
  constexpr double kSlowFramesGraceSeconds = 10;
  double limit = bounds.maxSeconds;
  if (bounds.maxFrames >= 0 && bounds.frameRate > 0) {
    double framesTime = static_cast<double>(bounds.maxFrames) / bounds.frameRate + kSlowFramesGraceSeconds;
    if (limit < 0 || framesTime < limit) limit = framesTime;
  }
  if (limit >= 0)
    platform::script::SetScriptDeadline(std::chrono::steady_clock::now() +
                                        std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                            std::chrono::duration<double>(limit)));

  static constexpr const char* kStoppedLine = "[player] the script did not return before the bound: it was stopped";
  // Script code that even the deadline cannot stop (a finaliser that never returns) ends the
  // run from the watchdog's thread, with the bound's status. Written straight to the stream:
  // the stuck main thread may hold the terminal.
  platform::script::SetScriptHardStop([] {
    std::fprintf(stdout, "\n%s\n", kStoppedLine);
    std::fflush(stdout);
  });

  bool quit = player.Run(bounds);
  terminal->EndProgress();
  if (platform::script::ScriptDeadlineReached())
    terminal->Line(kStoppedLine);
  else
    terminal->Line(quit ? "[player] the app quit" : "[player] stopped at the bound before the app quit");
  return quit ? 0 : 1;
}

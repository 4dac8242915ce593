// orlimet-player: runs the start scene headless, frame by frame, until the app quits or a
// bound is reached.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/engine/application.h"
#include "platform/engine/player.h"

namespace {

void Usage() {
  std::fprintf(stderr,
               "usage: orlimet-player [--frames N] [--seconds S] [--fps N]\n"
               "  --frames N   stop after N frames\n"
               "  --seconds S  stop after S seconds of real time\n"
               "  --fps N      frame rate when the app sets none (default 60)\n");
}

}  // namespace

int main(int argc, char** argv) {
  using namespace platform::engine;
  Player::RunBounds bounds;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto next = [&]() -> const char* {
      if (i + 1 >= argc) {
        Usage();
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--frames") bounds.maxFrames = std::atol(next());
    else if (a == "--seconds") bounds.maxSeconds = std::atof(next());
    else if (a == "--fps") bounds.frameRate = std::atoi(next());
    else if (a == "-h" || a == "--help") { Usage(); return 0; }
    else { Usage(); return 2; }
  }
  if (bounds.maxFrames < 0 && bounds.maxSeconds < 0) bounds.maxSeconds = 3;

  PlayerOptions options;
  options.realClock = true;
  options.printLog = true;
  Player player(options);
  player.RegisterScene("Start", [](Player&) {});
  player.LoadScene("Start");
  player.Run(bounds);
  return 0;
}

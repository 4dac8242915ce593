#pragma once
// What the player writes for a person: log lines, panel lines and the download progress.
// On a terminal the progress is one line redrawn in place, and other lines are written above
// it; elsewhere (a pipe, a file) it is a few plain lines, so a log of the run stays readable.

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>

#include "platform/engine/log.h"

namespace orlimet_player {

class Terminal {
 public:
  // isTerminal: out is a terminal; verbose: every log line with its stack trace.
  Terminal(FILE* out, bool isTerminal, bool verbose);

  // One line (a line break inside it starts another).
  void Line(const std::string& line);
  // An entry of the engine's log stream. Stack traces are shown for errors, assertions and
  // exceptions, or for every line when verbose; the log files keep them all.
  void Log(const std::string& condition, const std::string& stackTrace, platform::engine::LogType type);

  // The download progress: a fraction from 0 to 1, the body bytes received since the
  // download began and the seconds it has run.
  void Progress(float fraction, std::int64_t bytes, double seconds);
  // The download is over or stopped: the last progress state stays on screen.
  void EndProgress();

  // "812 B", "12.3 KB", "4.5 MB" (1024-based, as the size prompt counts megabytes).
  static std::string ByteText(double bytes);
  // "[#####---------------]  25%  1.2 MB  600.0 KB/s"
  static std::string ProgressText(float fraction, std::int64_t bytes, double seconds);

 private:
  void WriteLocked(const std::string& line);

  FILE* out_;
  bool isTerminal_;
  bool verbose_;
  std::mutex mutex_;
  // The progress line being redrawn on a terminal, empty when none is up.
  std::string progressLine_;
  std::chrono::steady_clock::time_point lastDraw_{};
  // Plain output: the last quarter (0..4) written as a line, -1 before the first.
  int lastQuarter_ = -1;
};

}  // namespace orlimet_player

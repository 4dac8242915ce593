#pragma once
// A fresh player, a temp persistent folder and a packaged folder for each test, and a
// recorder of the engine's log stream.

#include <gtest/gtest.h>
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/application.h"
#include "platform/engine/log.h"
#include "platform/engine/player.h"

namespace testing_support {

struct LoggedLine {
  std::string condition;
  std::string stackTrace;
  platform::engine::LogType type;
};

// Records every message of the engine's log stream while alive.
class LogRecorder {
 public:
  LogRecorder();
  ~LogRecorder();
  const std::vector<LoggedLine>& lines() const { return lines_; }
  // Lines whose condition contains text.
  std::vector<LoggedLine> Containing(const std::string& text) const;
  // The conditions of the lines of one type, in order.
  std::vector<std::string> Conditions(platform::engine::LogType type) const;
  void Clear() { lines_.clear(); }

 private:
  int id_;
  std::vector<LoggedLine> lines_;
};

// A unique empty folder under the system temp folder, removed with the object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::filesystem::path& path() const { return path_; }
  std::string str() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

// This test program run again as a child process that runs only the named test
// ("Suite.Name"), with extra environment entries ("NAME=value") and its output discarded,
// for tests that kill a process at a bad moment. The child's pid, or -1.
pid_t SpawnTestChild(const std::string& test, const std::vector<std::string>& environment);
// Waits for such a child and removes the test folders it left (a killed child leaves them);
// the wait status.
int ReapTestChild(pid_t child);

// Runs frames of dt seconds (real time passes between them) until done() holds or the bound
// passes; returns done(). Results made on other threads (the network, image loads) arrive on
// their own time, so tests wait for them this way instead of counting frames.
template <class Pred>
bool RunFramesUntil(platform::engine::Player& player, Pred done,
                    std::chrono::milliseconds bound = std::chrono::seconds(15), double dt = 0.25) {
  const auto until = std::chrono::steady_clock::now() + bound;
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    player.RunFrame(dt);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Runs n frames of dt seconds each.
  void Frames(int n, double dt = 0.25);
  void WriteFile(const std::filesystem::path& path, const std::string& content);

  std::unique_ptr<TempDir> persistent;
  std::unique_ptr<TempDir> packaged;
  std::unique_ptr<platform::engine::Player> player;
  std::unique_ptr<LogRecorder> log;
};

}  // namespace testing_support

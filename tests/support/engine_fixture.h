#pragma once
// A fresh player, a temp persistent folder and a packaged folder for each test, and a
// recorder of the engine's log stream.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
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

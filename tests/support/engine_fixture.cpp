#include "support/engine_fixture.h"

#include <atomic>
#include <fstream>
#include <unistd.h>

namespace testing_support {

using namespace platform::engine;

LogRecorder::LogRecorder() {
  id_ = LogStream::Instance().Subscribe([this](const std::string& c, const std::string& s, LogType t) {
    lines_.push_back({c, s, t});
  });
}
LogRecorder::~LogRecorder() { LogStream::Instance().Unsubscribe(id_); }

std::vector<LoggedLine> LogRecorder::Containing(const std::string& text) const {
  std::vector<LoggedLine> out;
  for (const auto& l : lines_)
    if (l.condition.find(text) != std::string::npos) out.push_back(l);
  return out;
}

std::vector<std::string> LogRecorder::Conditions(platform::engine::LogType type) const {
  std::vector<std::string> out;
  for (const auto& l : lines_)
    if (l.type == type) out.push_back(l.condition);
  return out;
}

TempDir::TempDir() {
  static std::atomic<int> n{0};
  path_ = std::filesystem::temp_directory_path() /
          ("orlimet-test-" + std::to_string(::getpid()) + "-" + std::to_string(n++));
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
}
TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

void EngineTest::SetUp() {
  Application::ResetForTests();
  Time::ResetForTests();
  persistent = std::make_unique<TempDir>();
  packaged = std::make_unique<TempDir>();
  Application::Settings().persistentDataPath = persistent->str();
  Application::Settings().streamingAssetsPath = packaged->str();
  Application::Settings().temporaryCachePath = persistent->str() + "/cache";
  log = std::make_unique<LogRecorder>();
  player = std::make_unique<Player>();
}

void EngineTest::TearDown() {
  player.reset();
  log.reset();
  packaged.reset();
  persistent.reset();
  Application::ResetForTests();
}

void EngineTest::Frames(int n, double dt) {
  for (int i = 0; i < n; ++i) player->RunFrame(dt);
}

void EngineTest::WriteFile(const std::filesystem::path& path, const std::string& content) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << content;
}

}  // namespace testing_support

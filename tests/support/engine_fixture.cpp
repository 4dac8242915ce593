#include "support/engine_fixture.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <fstream>

extern char** environ;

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

pid_t SpawnTestChild(const std::string& test, const std::vector<std::string>& environment) {
  std::vector<std::string> env(environment);
  std::vector<char*> envp;
  for (char** e = environ; *e; ++e) envp.push_back(*e);
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  std::string filter = "--gtest_filter=" + test;
  std::vector<char*> argv = {self.data(), filter.data(), nullptr};
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
  pid_t child = -1;
  const int spawned = ::posix_spawn(&child, self.c_str(), &quiet, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&quiet);
  return spawned == 0 ? child : -1;
}

int ReapTestChild(pid_t child) {
  int status = 0;
  ::waitpid(child, &status, 0);
  const std::string prefix = "orlimet-test-" + std::to_string(child) + "-";
  std::error_code ec;
  for (auto& e : std::filesystem::directory_iterator(std::filesystem::temp_directory_path()))
    if (e.path().filename().string().rfind(prefix, 0) == 0) std::filesystem::remove_all(e.path(), ec);
  return status;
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

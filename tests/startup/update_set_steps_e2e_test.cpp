// A process running an update is killed before each file-system step it takes, one step per
// run: the steps are those a clean run of the same updates recorded (a first update, a second
// one, a rollback and a set-aside), so a step added to the update is covered with it. After
// each kill a start offline and then a start online each run one whole set, and no file that
// was staged whole is fetched again.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>

#include "update_set_fixture.h"


using namespace orlimet;
using namespace startup_test;

namespace {

constexpr const char* kPersistentEnv = "ORLIMET_STEPS_PERSISTENT";
constexpr const char* kPackagedEnv = "ORLIMET_STEPS_PACKAGED";
constexpr const char* kRecordEnv = "ORLIMET_STEPS_RECORD";  // a file the child lists its steps in
constexpr const char* kKillEnv = "ORLIMET_STEPS_KILL";      // the step the child dies before

class UpdateStepsTest : public UpdateSetFixture {
 protected:
  struct Phase {
    const char* name;
    const Content* published;
    std::vector<const Content*> runs;  // what a start may run after a kill in this phase
    const Content* after;              // what it runs once the phase has finished
    bool freshDevice;
  };

  // Runs one start of the update in a child process on this device's folders; true when the
  // child was killed at the step it was given.
  bool RunChild(const std::string& record, const std::string& kill) {
    std::vector<std::string> env = {std::string(kPersistentEnv) + "=" + persistent->str(),
                                    std::string(kPackagedEnv) + "=" + packaged->str()};
    if (!record.empty()) env.push_back(std::string(kRecordEnv) + "=" + record);
    if (!kill.empty()) env.push_back(std::string(kKillEnv) + "=" + kill);
    const pid_t child = testing_support::SpawnTestChild("UpdateStepsTest.ChildRunsOneStart", env);
    EXPECT_GT(child, 0);
    if (child <= 0) return false;
    const int status = testing_support::ReapTestChild(child);
    if (WIFSIGNALED(status)) return WTERMSIG(status) == SIGKILL;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child ended with " << status;
    return false;
  }

  void CopyDevice(const fs::path& from, const fs::path& to) {
    for (auto& e : fs::directory_iterator(to)) fs::remove_all(e.path());
    fs::copy(from, to, fs::copy_options::recursive);
  }
};

// The child: one start of the app on the folders it is given, as a student who confirms the
// prompt would. It lists each file-system step it takes, or dies before the one it is given.
// Skipped when run on its own.
TEST_F(UpdateStepsTest, ChildRunsOneStart) {
  const char* persistentDir = std::getenv(kPersistentEnv);
  const char* packagedDir = std::getenv(kPackagedEnv);
  if (!persistentDir || !packagedDir) GTEST_SKIP() << "runs as the kill test's child";
  platform::engine::Application::Settings().persistentDataPath = persistentDir;
  platform::engine::Application::Settings().streamingAssetsPath = packagedDir;
  const std::string root = std::string(persistentDir) + "/";
  const char* recordPath = std::getenv(kRecordEnv);
  const std::string kill = std::getenv(kKillEnv) ? std::getenv(kKillEnv) : "";
  static std::mutex mutex;
  static std::map<std::string, int> seen;
  static std::FILE* record = recordPath ? std::fopen(recordPath, "w") : nullptr;
  platform::engine::SetFileStepHookForTests([root, kill](std::string_view step, const std::string& path) {
    std::string name = path.rfind(root, 0) == 0 ? path.substr(root.size()) : path;
    std::lock_guard lock(mutex);
    const std::string id = std::string(step) + " " + name + " #" + std::to_string(seen[std::string(step) + name]++);
    if (record) {
      std::fprintf(record, "%s\n", id.c_str());
      std::fflush(record);
    }
    if (id == kill) ::kill(::getpid(), SIGKILL);
  });
  Start();
  ASSERT_TRUE(RunUntil([&] { return HandedOver() || Shown<HotfixUpdatePanel>(); }));
  if (!HandedOver()) Press(Panel<HotfixUpdatePanel>()->mConfirm);
  ASSERT_TRUE(RunUntilStarted());
  if (record) std::fclose(record);
  std::_Exit(0);
}

TEST_F(UpdateStepsTest, AKillBeforeAnyStepLeavesAWholeSetAndFetchesNoStagedFileAgain) {
  const Phase phases[] = {
      {"a first update", &first, {&packagedContent, &first}, &first, true},
      {"a second update", &second, {&first, &second}, &second, false},
      {"a rollback", &failing, {&second}, &second, false},
      {"a set-aside", &dataOnly, {&packagedContent}, &packagedContent, true},
  };
  const fs::path work = persistent->path().string() + "-steps";
  fs::create_directories(work);
  struct RemoveAtEnd {
    fs::path path;
    ~RemoveAtEnd() {
      std::error_code ec;
      fs::remove_all(path, ec);
    }
  } removeAtEnd{work};
  struct Recorded {
    fs::path device;  // the device's folder before the phase
    std::vector<std::string> steps;
  };
  std::vector<Recorded> recorded;

  // The clean run, phase after phase on one device.
  for (std::size_t p = 0; p < std::size(phases); ++p) {
    const Phase& phase = phases[p];
    SCOPED_TRACE(phase.name);
    if (phase.freshDevice)
      for (auto& e : fs::directory_iterator(persistent->path())) fs::remove_all(e.path());
    Recorded r{work / ("device" + std::to_string(p)), {}};
    fs::create_directories(r.device);
    CopyDevice(persistent->path(), r.device);
    Publish(*phase.published);
    Configure(server.Url(""), "Vesta");
    const std::string steps = (work / ("steps" + std::to_string(p))).string();
    ASSERT_FALSE(RunChild(steps, ""));
    std::ifstream in(steps);
    for (std::string line; std::getline(in, line);) r.steps.push_back(line);
    ASSERT_FALSE(r.steps.empty());
    StartOffline();
    ASSERT_EQ(Running({phase.after}), phase.after->name);
    recorded.push_back(std::move(r));
  }

  std::size_t kills = 0;
  for (std::size_t p = 0; p < std::size(phases); ++p) {
    const Phase& phase = phases[p];
    for (const auto& step : recorded[p].steps) {
      SCOPED_TRACE(std::string(phase.name) + ", killed before " + step);
      CopyDevice(recorded[p].device, persistent->path());
      Publish(*phase.published);
      Configure(server.Url(""), "Vesta");
      if (RunChild("", step)) ++kills;

      StartOffline();
      const std::string ran = Running(phase.runs);
      EXPECT_NE(ran.rfind("a mix", 0), 0u) << ran;
      const auto staged = StagedWhole(*phase.published);
      const bool finished = Mismatch(*phase.after).empty() && phase.after == phase.published;

      std::map<std::string, std::size_t> before;
      for (const auto& f : phase.published->files) before[f.name] = Fetches(f.name);
      StartOnline();
      EXPECT_EQ(Running({phase.after}), phase.after->name);
      for (const auto& name : staged) EXPECT_EQ(Fetches(name), before[name]) << name << " was staged whole";
      if (finished)
        for (const auto& f : phase.published->files) EXPECT_EQ(Fetches(f.name), before[f.name]) << f.name;
    }
  }
  std::size_t total = 0;
  for (const auto& r : recorded) total += r.steps.size();
  std::printf("steps recorded: %zu, kills before them: %zu\n", total, kills);
  EXPECT_GE(kills * 10, total * 9);  // a step the run did not reach again (timing) is rare
}

}  // namespace

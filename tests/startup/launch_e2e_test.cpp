// A downloaded set that fails as it starts gives way to the set that started before, however
// it fails: in the same start where that start goes on, and at every start after it. Nothing
// of the failed set runs after the roll-back.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "config/game_config.h"
#include "lancher_flow_fixture.h"
#include "scripthost/client_message_dis_patcher.h"
#include "startup/update_limits.h"

using namespace orlimet;
using namespace startup_test;
using testing_support::HttpReply;

namespace {

constexpr const char* kDeadServer = "http://127.0.0.1:9";
constexpr const char* kFailedSetRan = "the failed set ran";
constexpr const char* kRolledBack = "The downloaded content failed to start, starting the content that started before: ";
constexpr const char* kRolledBackAtStart = "did not finish starting last time, starting the content that started before";

class LaunchTest : public LancherFlowTest {
 protected:
  void SetUp() override {
    LancherFlowTest::SetUp();
    good = {
        {"a.txt", "new a"},
        {"Orlimet.bytes", Script("downloaded", "Orlimet.bytes")},
        {"Orlimet.bytes.sig", Script("downloaded", "Orlimet.bytes.sig")},
    };
    server.Route("/stall", HttpReply{.stall = true});
  }
  void TearDown() override {
    UpdateLimits::Current() = UpdateLimits{};
    LancherFlowTest::TearDown();
  }

  void Serve(const std::string& version, const std::vector<File>& set) {
    RouteCheck(Answer(Entry(3, 0, version, server.Url(kListPath))));
    server.Route(kListPath, HttpReply{.body = ListOf(set)});
    RouteFiles(set);
  }
  // The set after the good one, whose entry fails as mode says; it changes a.txt and adds files.
  void ServeFailingSet(const std::string& mode) {
    auto set = good;
    set[0].content = "failing a";
    set[1].content = Script("launch_failing", "Orlimet.bytes");
    set[2].content = Script("launch_failing", "Orlimet.bytes.sig");
    set.push_back({"mode.txt", mode});
    set.push_back({"stall.txt", server.Url("/stall")});
    Serve("1.0.5.6", set);
  }

  // A start that takes what the server offers, as a student who confirms the prompt; it goes
  // on until the entry has started.
  void StartOnline() {
    Configure(server.Url(""), "Vesta");
    Restart();
    ASSERT_TRUE(RunUntil([&] { return HandedOver() || Shown<HotfixUpdatePanel>(); }));
    if (!HandedOver()) Press(Panel<HotfixUpdatePanel>()->mConfirm);
    ASSERT_TRUE(RunUntilStarted());
  }
  void StartOffline() {
    Configure(kDeadServer, "Vesta");
    Restart();
    ASSERT_TRUE(RunUntilStarted());
  }

  // The good set runs whole and alone: whatever the failed set left (its timer, request,
  // listener, routine, entry) has not run since the line that says it was rolled back.
  void ExpectGoodSetAlone(const std::string& rolledBackLine, const std::string& why = "") {
    if (auto dispatcher = ClientMessageDisPatcher::Singleton.Lock()) dispatcher->ClientCallBack("after the roll-back");
    for (int i = 0; i < 12; ++i) player->RunFrame(0.25);  // past the timer's 1 s interval
    EXPECT_EQ(EntrySource(), "downloaded");
    EXPECT_EQ(platform::engine::ReadWholeFile((ResourceFolder() / "a.txt").string()), "new a");
    EXPECT_FALSE(fs::exists(ResourceFolder() / "mode.txt"));
    EXPECT_EQ(GameConfig::Singleton()->Version(), "1.0.3.4");
    EXPECT_FALSE(fs::exists(ResourceFolder().string() + ".launch.json"));
    EXPECT_EQ(player->scene().FindObjectsOfType<ClientApp>(true).size(), 1u);
    const auto& lines = log->lines();
    auto rolledBack = std::find_if(lines.begin(), lines.end(), [&](const testing_support::LoggedLine& l) {
      return l.condition.find(rolledBackLine) != std::string::npos;
    });
    ASSERT_NE(rolledBack, lines.end()) << "no line: " << rolledBackLine;
    EXPECT_NE(rolledBack->condition.find(why), std::string::npos) << rolledBack->condition;
    // Its leftovers neither run nor fail for want of their domain (an offline start's check
    // fails on its own).
    for (auto it = std::next(rolledBack); it != lines.end(); ++it) {
      EXPECT_EQ(it->condition.find(kFailedSetRan), std::string::npos) << it->condition;
      if (it->condition.find(std::string(kDeadServer) + "/") != std::string::npos) continue;
      EXPECT_NE(it->type, platform::engine::LogType::Exception) << it->condition;
      EXPECT_NE(it->type, platform::engine::LogType::Error) << it->condition;
    }
  }

  // Runs this test binary's child test in these folders; it is killed once its launch has
  // begun.
  void KillDuringTheLaunch() {
    const pid_t child = testing_support::SpawnTestChild(
        "LaunchTest.ChildLaunchesTheUpdate",
        {"ORLIMET_LAUNCH_CHILD_PERSISTENT=" + persistent->str(), "ORLIMET_LAUNCH_CHILD_PACKAGED=" + packaged->str()});
    ASSERT_GT(child, 0);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!fs::exists(ResourceFolder().string() + ".launch.json") && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // into the set's own code
    ::kill(child, SIGKILL);
    const int status = testing_support::ReapTestChild(child);
    EXPECT_TRUE(WIFSIGNALED(status)) << "the child ended before the kill";
  }

  std::vector<File> good;
};

TEST_F(LaunchTest, ASetThatFailsAsItStartsGivesWayToTheSetThatStartedBefore) {
  struct Case {
    const char* name;
    const char* mode;
    const char* why;  // in the roll-back line of the start that saw it fail
    bool killed;
  } cases[] = {
      {"its entry's Awake raises", "awake", "the entry failed in Awake", false},
      {"its entry's Start raises", "start", "the entry failed in Start", false},
      {"its top-level code never returns", "hang", "deadline", false},
      {"it raises after leaving a permanent timer", "load", "the set failed as it loaded", false},
      {"the process is killed during its launch", "hang", nullptr, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    Serve("1.0.3.4", good);
    StartOnline();
    ASSERT_EQ(EntrySource(), "downloaded");
    ServeFailingSet(c.mode);
    if (c.killed) {
      KillDuringTheLaunch();
      log->Clear();
      StartOffline();
      ExpectGoodSetAlone(kRolledBackAtStart);
    } else {
      UpdateLimits::Current().launchDeadline = std::chrono::milliseconds(500);
      StartOnline();
      ExpectGoodSetAlone(kRolledBack, c.why);
    }
    log->Clear();
    StartOffline();
    EXPECT_TRUE(log->Containing("failed to start").empty());
    EXPECT_TRUE(log->Containing(kFailedSetRan).empty());
    EXPECT_EQ(EntrySource(), "downloaded");
    EXPECT_EQ(GameConfig::Singleton()->Version(), "1.0.3.4");
  }
}

// A launch record that does not read is not one the shell wrote: it is refused with an error
// line and removed, and the set that started runs on.
TEST_F(LaunchTest, AnUnreadableLaunchRecordIsRefusedAndRemoved) {
  Serve("1.0.3.4", good);
  StartOnline();
  WriteFile(ResourceFolder().string() + ".launch.json", "{\"version\":");
  StartOffline();
  EXPECT_EQ(log->Containing("is unreadable: it is removed").size(), 1u);
  EXPECT_TRUE(log->Containing("did not finish starting").empty());
  EXPECT_FALSE(fs::exists(ResourceFolder().string() + ".launch.json"));
  EXPECT_EQ(EntrySource(), "downloaded");
}

// The child of the kill case: takes the update in the folders it is given and hangs in the
// new set's code until it is killed. Skipped when run on its own.
TEST_F(LaunchTest, ChildLaunchesTheUpdate) {
  const char* persistentDir = std::getenv("ORLIMET_LAUNCH_CHILD_PERSISTENT");
  const char* packagedDir = std::getenv("ORLIMET_LAUNCH_CHILD_PACKAGED");
  if (!persistentDir || !packagedDir) GTEST_SKIP() << "runs as the kill case's child";
  platform::engine::Application::Settings().persistentDataPath = persistentDir;
  platform::engine::Application::Settings().streamingAssetsPath = packagedDir;
  UpdateLimits::Current().launchDeadline = std::chrono::hours(1);
  Start();
  ASSERT_TRUE(RunUntil([&] { return HandedOver() || Shown<HotfixUpdatePanel>(); }));
  if (!HandedOver()) Press(Panel<HotfixUpdatePanel>()->mConfirm);
  RunUntilStarted();
  std::_Exit(3);  // not killed in its launch: the parent says so
}

}  // namespace

// An update is one set: whatever stops it, the next start, offline or online, runs the old
// content or the whole new content, never a mix; the assembly and its signature always come
// from one set.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <thread>

#include "config/game_config.h"
#include "lancher_flow_fixture.h"
#include "platform/crypto/ed25519.h"
#include "startup/r_asset_map.h"
#include "startup/update_set.h"


using namespace orlimet;
using namespace startup_test;
using testing_support::HttpReply;

namespace {

// A signing key that is not the product's.
constexpr const char* kOtherKeyPem =
    "-----BEGIN PRIVATE KEY-----\n"
    "MC4CAQAwBQYDK2VwBCIEIC5YiBMPvY1F9ZcWCUmvUwDfWPyRwbF85KlTzMgyN4Ir\n"
    "-----END PRIVATE KEY-----\n";

constexpr const char* kDeadServer = "http://127.0.0.1:9";

class UpdateSetTest : public LancherFlowTest {
 protected:
  void SetUp() override {
    LancherFlowTest::SetUp();
    files = {
        {"a.txt", "new a"},
        {"Orlimet.bytes", Script("downloaded", "Orlimet.bytes")},
        {"Orlimet.bytes.sig", Script("downloaded", "Orlimet.bytes.sig")},
        {"dir/b.txt", std::string(3000, 'b')},
        {"resourceinfo",
         R"({"maniFestList":[],"assetEntryList":[{"bundleName":"mainui_x","assetName":"home","bundelType":49}],"methodName":"Orlimet"})"},
    };
  }
  void TearDown() override {
    UpdateSet::SetCommitStepHookForTests(nullptr);
    LancherFlowTest::TearDown();
  }

  void ServeWholeSet() {
    RouteCheck(HotFixAnswer());
    server.Route(kListPath, HttpReply{.body = ListOf(files)});
    RouteFiles(files);
  }

  // A start with the server gone or with it whole; returns the set that runs after checking
  // that everything the script sees belongs to it.
  std::string StartAndCheckWholeSet(bool online) {
    Configure(online ? server.Url("") : kDeadServer, "Vesta");
    Restart();
    if (online) {
      EXPECT_TRUE(RunUntil([&] { return HandedOver() || Shown<HotfixUpdatePanel>(); }));
      if (!HandedOver()) Press(Panel<HotfixUpdatePanel>()->mConfirm);
    }
    EXPECT_TRUE(RunUntilStarted());
    const std::string set = EntrySource();
    const std::string home = RAssetMap::Singleton()->GetBundelName("home");
    auto read = [&](const std::string& name) {
      return platform::engine::ReadWholeFile((ResourceFolder() / name).string()).value_or("<none>");
    };
    if (set == "downloaded") {
      EXPECT_EQ(home, "mainui_x");
      for (const auto& f : files) EXPECT_EQ(read(f.name), f.content) << f.name;
      EXPECT_EQ(read("serverVersion"), "1.0.3.4");
    } else {
      EXPECT_EQ(set, "packaged");
      EXPECT_EQ(home, "");
      for (const auto& f : files) EXPECT_EQ(read(f.name), "<none>") << f.name;
      EXPECT_EQ(read("serverVersion"), "<none>");
    }
    return set;
  }

  // The set after files: it changes a.txt, adds c.txt, and its script raises as it loads.
  void ServeFailingSet() {
    auto next = files;
    next[0].content = "newer a";
    next[1].content = Script("failing", "Orlimet.bytes");
    next[2].content = Script("failing", "Orlimet.bytes.sig");
    next.push_back({"c.txt", "new in the failing set"});
    RouteCheck(Answer(Entry(3, 0, "1.0.5.6", server.Url(kListPath))));
    server.Route(kListPath, HttpReply{.body = ListOf(next)});
    RouteFiles(next);
  }

  std::vector<File> files;
};

// Each point where an update can stop: the next start offline runs the old set (or, once
// the commit's journal is on disk, the new one) whole, and the next start online completes
// the new set without fetching finished files again.
TEST_F(UpdateSetTest, AnInterruptionAtAnyPointLeavesTheOldOrTheNewSetWhole) {
  struct Case {
    const char* name;
    std::function<void()> interrupt;
    const char* offline;  // the set that the next start without a server runs
  } cases[] = {
      {"after the first file", [&] { server.Route("/res/Orlimet.bytes", HttpReply{.status = 404}); }, "packaged"},
      {"between the assembly and its signature",
       [&] { server.Route("/res/Orlimet.bytes.sig", HttpReply{.status = 404}); }, "packaged"},
      {"mid-file", [&] { server.Route("/res/dir/b.txt", HttpReply{.body = files[3].content, .cutAfter = 1500}); },
       "packaged"},
      {"before the asset map", [&] { server.Route("/res/resourceinfo", HttpReply{.status = 404}); }, "packaged"},
      {"as the commit's journal is written",
       [&] {
         UpdateSet::SetCommitStepHookForTests([](const std::string& step) {
           if (step == "journal") throw std::runtime_error("killed");
         });
       },
       "downloaded"},
      {"during the commit's moves",
       [&] {
         UpdateSet::SetCommitStepHookForTests([](const std::string& step) {
           if (step == "moved Orlimet.bytes") throw std::runtime_error("killed");
         });
       },
       "downloaded"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    const std::size_t before = server.RequestsFor("/res/a.txt").size();
    ServeWholeSet();
    c.interrupt();
    Start();
    ASSERT_TRUE(RunUntil([&] { return Shown<HotfixUpdatePanel>(); }));
    Press(Panel<HotfixUpdatePanel>()->mConfirm);
    ASSERT_TRUE(RunUntil([&] { return lancher->status() == Lancher::UpdateStatus::UpdateFailed; }));
    UpdateSet::SetCommitStepHookForTests(nullptr);

    EXPECT_EQ(StartAndCheckWholeSet(false), c.offline);
    ServeWholeSet();
    EXPECT_EQ(StartAndCheckWholeSet(true), "downloaded");
    EXPECT_EQ(server.RequestsFor("/res/a.txt").size() - before, 1u);  // staged once, never again
    EXPECT_EQ(StartAndCheckWholeSet(false), "downloaded");
    EXPECT_FALSE(fs::exists(UpdateSet::StagingFolder()));
    EXPECT_FALSE(fs::exists(UpdateSet::JournalPath()));
  }
}

TEST_F(UpdateSetTest, AnAssemblySignedWithAnotherKeyIsNotInstalledAndIsOfferedAgain) {
  files[2].content = platform::crypto::Ed25519Sign(files[1].content, kOtherKeyPem);
  ServeWholeSet();
  EXPECT_EQ(StartAndCheckWholeSet(true), "packaged");
  EXPECT_FALSE(log->Containing("not signed by the product's signing key").empty());
  EXPECT_FALSE(fs::exists(ResourceFolder() / "version.json"));

  Restart();  // the next check offers the same update again
  ASSERT_TRUE(RunUntil([&] { return Shown<HotfixUpdatePanel>(); }));
}

// A resource folder left by an older shell with an assembly and no signature of its own:
// the packaged content starts, with an error line saying why.
TEST_F(UpdateSetTest, ContentThatFailsAtTheHandOverFallsBackToThePackagedContent) {
  WriteFile(ResourceFolder() / "Orlimet.bytes", files[1].content);
  EXPECT_EQ(StartAndCheckWholeSet(false), "packaged");
  EXPECT_FALSE(log->Containing("The downloaded content failed to start").empty());
  EXPECT_FALSE(log->Containing("has no signature").empty());
}

// After a set that started, a set that fails at the hand-over gives way to it whole, with its
// list and app version, whatever stops the commit or the restore.
TEST_F(UpdateSetTest, ASetThatFailsAtTheHandOverFallsBackToTheSetThatStartedBefore) {
  struct Case {
    const char* name;
    const char* killedAt;  // the step of the commit or the restore where the process dies
    std::size_t errorLines;  // a kill during the restore comes before its line
  } cases[] = {
      {"nothing stops it", nullptr, 1},
      {"as the commit keeps the old assembly", "kept Orlimet.bytes", 1},
      {"as the commit keeps the old list", "kept version.json", 1},
      {"during the commit's moves", "moved Orlimet.bytes", 1},
      {"during the restore", "restored Orlimet.bytes", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    ServeWholeSet();
    ASSERT_EQ(StartAndCheckWholeSet(true), "downloaded");
    const auto startedList = platform::engine::ReadWholeFile((ResourceFolder() / "version.json").string());
    ServeFailingSet();
    if (c.killedAt) {
      UpdateSet::SetCommitStepHookForTests([&](const std::string& step) {
        if (step == c.killedAt) throw std::runtime_error("killed");
      });
      Restart();
      ASSERT_TRUE(RunUntil([&] { return Shown<HotfixUpdatePanel>(); }));
      Press(Panel<HotfixUpdatePanel>()->mConfirm);
      ASSERT_TRUE(RunUntil([&] { return HandedOver() || lancher->status() == Lancher::UpdateStatus::UpdateFailed; }));
      UpdateSet::SetCommitStepHookForTests(nullptr);
      EXPECT_EQ(StartAndCheckWholeSet(false), "downloaded");
    } else {
      EXPECT_EQ(StartAndCheckWholeSet(true), "downloaded");
    }
    EXPECT_EQ(log->Containing("The downloaded content failed to start, starting the content that started before: "
                              "Orlimet:2: the entry script failed at load")
                  .size(),
              c.errorLines);
    EXPECT_FALSE(fs::exists(ResourceFolder() / "c.txt"));
    EXPECT_EQ(platform::engine::ReadWholeFile((ResourceFolder() / "version.json").string()), startedList);
    EXPECT_EQ(GameConfig::Singleton()->Version(), "1.0.3.4");
    EXPECT_FALSE(fs::exists(ResourceFolder().string() + ".previous"));
  }
}

TEST_F(UpdateSetTest, AFirstSetThatFailsAtTheHandOverFallsBackToThePackagedContent) {
  ServeFailingSet();
  EXPECT_EQ(StartAndCheckWholeSet(true), "packaged");
  EXPECT_EQ(log->Containing("The downloaded content failed to start, starting the packaged content: "
                            "Orlimet:2: the entry script failed at load")
                .size(),
            1u);
}

TEST_F(UpdateSetTest, LeftoverTempFilesAreRemovedAtStart) {
  WriteFile(ResourceFolder() / "dir" / "b.txt.tmp4242_7", "half");
  WriteFile(ResourceFolder().string() + ".commit.tmp4242_8", "half");
  WriteFile(ResourceFolder() / "keep.tmp", "a file of that name");
  StartAndCheckWholeSet(false);
  EXPECT_FALSE(fs::exists(ResourceFolder() / "dir" / "b.txt.tmp4242_7"));
  EXPECT_FALSE(fs::exists(ResourceFolder().string() + ".commit.tmp4242_8"));
  EXPECT_TRUE(fs::exists(ResourceFolder() / "keep.tmp"));
}

// The child of the kill test: runs the update in the folders it is given, as a student who
// confirms the prompt would. Skipped when run on its own.
TEST_F(UpdateSetTest, ChildRunsTheUpdate) {
  const char* persistentDir = std::getenv("ORLIMET_UPDATE_CHILD_PERSISTENT");
  const char* packagedDir = std::getenv("ORLIMET_UPDATE_CHILD_PACKAGED");
  if (!persistentDir || !packagedDir) GTEST_SKIP() << "runs as the kill test's child";
  platform::engine::Application::Settings().persistentDataPath = persistentDir;
  platform::engine::Application::Settings().streamingAssetsPath = packagedDir;
  Start();
  ASSERT_TRUE(RunUntil([&] { return HandedOver() || Shown<HotfixUpdatePanel>(); }));
  if (!HandedOver()) Press(Panel<HotfixUpdatePanel>()->mConfirm);
  ASSERT_TRUE(RunUntilStarted());
  std::_Exit(0);
}

// A process running the update is killed at random moments; after each kill a start from
// the same folder runs a whole set.
TEST_F(UpdateSetTest, AKillAtARandomMomentLeavesAWholeSet) {
  for (auto& f : files) server.Route("/res/" + f.name, HttpReply{.body = f.content, .paceBytes = 256,
                                                                  .pacePause = std::chrono::milliseconds(25)});
  RouteCheck(HotFixAnswer());
  server.Route(kListPath, HttpReply{.body = ListOf(files)});
  const std::string persistentDir = persistent->str(), packagedDir = packaged->str();
  const std::string test = "UpdateSetTest.ChildRunsTheUpdate";
  const std::vector<std::string> env = {"ORLIMET_UPDATE_CHILD_PERSISTENT=" + persistentDir,
                                        "ORLIMET_UPDATE_CHILD_PACKAGED=" + packagedDir};

  std::mt19937 random(20270101);
  std::uniform_int_distribution<int> moment(0, 600);
  int oldSets = 0, newSets = 0;
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    const pid_t child = testing_support::SpawnTestChild(test, env);
    ASSERT_GT(child, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(moment(random)));
    ::kill(child, SIGKILL);
    testing_support::ReapTestChild(child);

    const std::string set = StartAndCheckWholeSet(false);
    if (set == "downloaded") {
      ++newSets;
      // Start the next round from the old content again.
      fs::remove_all(ResourceFolder());
    } else {
      ++oldSets;
    }
    Configure(server.Url(""), "Vesta");
  }
  std::printf("kills that left the old set: %d, the new set: %d\n", oldSets, newSets);
}

}  // namespace

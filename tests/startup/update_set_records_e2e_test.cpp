// The records of an update (its journal, the keep record and the restore record) complete or
// restore only their own set; anything else is refused whole, and the start runs a whole set.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <cstdlib>

#include "foundation/path_utils.h"
#include "startup/update_limits.h"
#include "update_set_fixture.h"

using namespace orlimet;
using namespace startup_test;

namespace {

class UpdateRecordsTest : public UpdateSetFixture {
 protected:
  void TearDown() override {
    UpdateSet::SetCommitStepHookForTests(nullptr);
    UpdateLimits::Current() = UpdateLimits();
    UpdateSetFixture::TearDown();
  }

  // Publishes c and confirms it; the commit stops as its journal is on disk (an I/O error
  // midway, as far as the process can tell), leaving the journal pending.
  void CommitStopsAtTheJournal(const Content& c) {
    Publish(c);
    UpdateSet::SetCommitStepHookForTests([](const std::string& step) {
      if (step == "journal") throw std::runtime_error("the disk went away");
    });
    Configure(server.Url(""), "Vesta");
    Restart();
    ASSERT_TRUE(RunUntil([&] { return Shown<HotfixUpdatePanel>(); }));
    Press(Panel<HotfixUpdatePanel>()->mConfirm);
    ASSERT_TRUE(RunUntil([&] { return lancher->status() == Lancher::UpdateStatus::UpdateFailed; }));
    UpdateSet::SetCommitStepHookForTests(nullptr);
    ASSERT_TRUE(fs::exists(UpdateSet::JournalPath()));
  }

  std::string Journal() const { return platform::engine::ReadWholeFile(UpdateSet::JournalPath()).value_or(""); }
  std::string Staged(const std::string& name) const {
    return PathUtils::CombinePath(UpdateSet::StagingFolder(), name);
  }
};

// A journal whose staged files are not its set is dropped whole: the installed set starts,
// and the next online start installs the published set whole.
TEST_F(UpdateRecordsTest, AJournalOnlyEverCompletesItsOwnSet) {
  struct Case {
    const char* name;
    std::function<void()> spoil;
  } cases[] = {
      {"its files are gone", [&] { fs::remove(Staged("c.txt")); }},
      {"another version's file is staged", [&] { WriteFile(Staged("a.txt"), "a of a later version"); }},
      {"it is garbage", [&] { WriteFile(UpdateSet::JournalPath(), "{\"version\":\"1.0.5.6\",\"files\":[{"); }},
      {"it names a place outside the resource folder",
       [&] {
         std::string j = Journal();
         j.replace(j.find("\"c.txt\""), 7, "\"../c.txt\"");
         WriteFile(UpdateSet::JournalPath(), j);
       }},
      {"its version is older than the installed one",
       [&] {
         std::string j = Journal();
         j.replace(j.find("1.0.5.6"), 7, "1.0.1.1");
         WriteFile(UpdateSet::JournalPath(), j);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    Publish(first);
    StartOnline();
    ASSERT_EQ(Running({&first}), first.name);
    CommitStopsAtTheJournal(second);
    c.spoil();
    log->Clear();

    StartOffline();
    EXPECT_EQ(Running({&first}), first.name);
    EXPECT_EQ(log->Containing("The update's journal").size(), 1u);
    EXPECT_FALSE(fs::exists(UpdateSet::JournalPath()));
    EXPECT_FALSE(fs::exists(UpdateSet::StagingFolder()));

    Publish(second);
    StartOnline();
    EXPECT_EQ(Running({&second}), second.name);
  }
}

// While a journal is pending, the server publishes a newer set: the retry finishes the
// pending set before it stages anything of the newer one, so no start ever sees a mix.
TEST_F(UpdateRecordsTest, ANewerSetPublishedWhileAJournalIsPendingInstallsAfterIt) {
  Publish(first);
  StartOnline();
  CommitStopsAtTheJournal(second);
  Content newer = With(second, "the newer set", "1.0.9.1", {{"a.txt", "newer a"}, {"dir/b.txt", "newer b"}});
  Publish(newer);
  Press(Panel<HotfixUpdatePanel>()->mConfirm);  // retry
  ASSERT_TRUE(RunUntil([&] { return HandedOver() || Shown<HotfixUpdatePanel>(); }));
  EXPECT_EQ(Installed("serverVersion"), "1.0.5.6");  // the pending set, before the newer one is offered
  EXPECT_EQ(Installed("a.txt"), "second a");
  if (!HandedOver()) Press(Panel<HotfixUpdatePanel>()->mConfirm);
  ASSERT_TRUE(RunUntil([&] { return HandedOver(); }));
  EXPECT_EQ(Running({&newer}), newer.name);
  EXPECT_EQ(Fetches("c.txt"), 1u);  // the pending set's file, fetched once
  StartOffline();
  EXPECT_EQ(Running({&newer}), newer.name);
}

// A keep or restore record that cannot be followed is refused with an error line and removed;
// the start runs a whole set: the packaged content when the restore it stood for cannot be
// finished.
TEST_F(UpdateRecordsTest, ARecordThatCannotBeFollowedIsRefusedAndRemoved) {
  struct Case {
    const char* name;
    const char* record;  // "keep" or "restore"
    const char* text;
  } cases[] = {
      {"a keep record that does not read", "keep", "{\"added\":["},
      {"a keep record naming a folder", "keep", R"({"added":["dir"]})"},
      {"a keep record naming a place outside", "keep", R"({"added":["../x"]})"},
      {"a restore record that does not read", "restore", "\x01\x02"},
      {"a restore record naming a folder", "restore", R"({"added":["dir"]})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    Publish(first);
    StartOnline();
    Publish(failing);
    const std::string keepRecord = ResourceFolder().string() + ".previous.json";
    const std::string restoreRecord = ResourceFolder().string() + ".restoring.json";
    const bool keep = std::string(c.record) == "keep";
    UpdateSet::SetCommitStepHookForTests([&](const std::string& step) {
      // The keep record spoilt once the commit has read it; the restore stopped midway.
      if (keep && step.rfind("moved ", 0) == 0) WriteFile(keepRecord, c.text);
      if (!keep && step.rfind("restored ", 0) == 0) throw std::runtime_error("killed");
    });
    Configure(server.Url(""), "Vesta");
    Restart();
    ASSERT_TRUE(RunUntil([&] { return Shown<HotfixUpdatePanel>(); }));
    Press(Panel<HotfixUpdatePanel>()->mConfirm);
    ASSERT_TRUE(RunUntil([&] { return HandedOver() || lancher->status() == Lancher::UpdateStatus::UpdateFailed; }));
    UpdateSet::SetCommitStepHookForTests(nullptr);
    if (!keep) {
      ASSERT_TRUE(fs::exists(restoreRecord));
      WriteFile(restoreRecord, c.text);
      log->Clear();
      StartOffline();
    }
    EXPECT_EQ(log->Containing(keep ? "The update's keep record" : "The update's restore record").size(), 1u);
    EXPECT_EQ(Running({&packagedContent}), packagedContent.name);
    EXPECT_FALSE(fs::exists(keepRecord));
    EXPECT_FALSE(fs::exists(restoreRecord));
    StartOffline();  // and stays so
    EXPECT_EQ(Running({&packagedContent}), packagedContent.name);
  }
}

// The first downloaded set brings only data, which makes the packaged script raise: the
// packaged content starts with the set moved aside, and the next check offers it again.
TEST_F(UpdateRecordsTest, ADataOnlyFirstSetThatBreaksThePackagedContentIsSetAside) {
  Publish(dataOnly);
  StartOnline();
  EXPECT_EQ(Running({&packagedContent}), packagedContent.name);
  EXPECT_EQ(log->Containing("The downloaded content failed to start, starting the packaged content: ").size(), 1u);
  EXPECT_EQ(platform::engine::ReadWholeFile(ResourceFolder().string() + ".failed/a.txt"), "poisoned a");

  Configure(server.Url(""), "Vesta");
  Restart();
  ASSERT_TRUE(RunUntil([&] { return Shown<HotfixUpdatePanel>(); }));  // offered again
}

// An asset map the hand-over would not take (over its cap, or no map) is refused by the set
// check: the set is not installed, rather than installed and then run without a map.
TEST_F(UpdateRecordsTest, TheSetCheckRefusesAnAssetMapTheHandOverWouldNotTake) {
  struct Case {
    const char* name;
    std::int64_t cap;
    std::string map;
    const char* why;
  } cases[] = {
      {"over the cap", 64, MapWithHome("mainui_x"), "is refused: it is larger than 64 bytes"},
      {"the JSON text null", 64ll << 20, "null", "is refused: it is no asset map"},
      {"a list where the map's entries go", 64ll << 20, R"({"assetEntryList":{}})", "is refused"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    UpdateLimits::Current().assetMapMaxBytes = c.cap;
    Content set = With(first, "the set", first.version, {{"resourceinfo", c.map}});
    Publish(set);
    StartOnline();
    EXPECT_EQ(Running({&packagedContent}), packagedContent.name);
    EXPECT_EQ(log->Containing(std::string("not installed: the new set's resourceinfo ") + c.why).size(), 1u);
  }
}

// A rollback to a set without an asset map of its own, and with no packaged map either,
// leaves no map of the failed set in memory.
TEST_F(UpdateRecordsTest, ARollbackDropsTheFailedSetsAssetMap) {
  fs::remove(packaged->path() / "Orlimet" / "Android" / "resourceinfo");
  Content mapless = first;
  mapless.files.pop_back();  // resourceinfo
  mapless.home = "";
  Publish(mapless);
  StartOnline();
  ASSERT_EQ(Running({&mapless}), mapless.name);
  Publish(failing);
  StartOnline();
  EXPECT_EQ(log->Containing("starting the content that started before").size(), 1u);
  EXPECT_EQ(RAssetMap::Singleton()->GetAllBundleName().size(), 0u);
  EXPECT_EQ(Installed("resourceinfo"), "<none>");
}

// A full disk during the commit gives the no-space line; the journal on disk is finished by
// the next start once there is room.
TEST_F(UpdateRecordsTest, AFullDiskDuringTheCommitGivesTheNoSpaceLine) {
  Publish(first);
  struct rlimit before {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
  auto previous = ::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails with EFBIG
  UpdateSet::SetCommitStepHookForTests([&](const std::string& step) {
    if (step != "journal") return;
    struct rlimit tiny = before;
    tiny.rlim_cur = 16;  // the list that follows does not fit
    ::setrlimit(RLIMIT_FSIZE, &tiny);
  });
  Configure(server.Url(""), "Vesta");
  Restart();
  ASSERT_TRUE(RunUntil([&] { return Shown<HotfixUpdatePanel>(); }));
  Press(Panel<HotfixUpdatePanel>()->mConfirm);
  ASSERT_TRUE(RunUntil([&] { return lancher->status() == Lancher::UpdateStatus::UpdateFailed; }));
  ::setrlimit(RLIMIT_FSIZE, &before);
  ::signal(SIGXFSZ, previous);
  UpdateSet::SetCommitStepHookForTests(nullptr);
  EXPECT_EQ(log->Containing("Update failed, no space left on the disk of ").size(), 1u);

  StartOffline();
  EXPECT_EQ(Running({&first}), first.name);
}

}  // namespace

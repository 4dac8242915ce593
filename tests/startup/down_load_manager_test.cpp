#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>

#include "foundation/manager_center.h"
#include "platform/crypto/md5.h"
#include "platform/dispatch/main_thread_dispatcher.h"
#include "platform/engine/file_io.h"
#include "platform/http/http_manager.h"
#include "startup/down_load_manager.h"
#include "startup/downloader_manager_log.h"
#include "support/engine_fixture.h"
#include "support/http_fixture.h"

using namespace orlimet;
using namespace std::chrono_literals;
using platform::http::HTTPManager;
using testing_support::HttpReply;
using testing_support::RunFramesUntil;
namespace fs = std::filesystem;

namespace {

class RecordingLog : public IDownLoadManagerLog {
 public:
  void LogDownloadComplete(const std::string& url) override { lines.push_back("Complete " + url); }
  void LogDownloadStarted(const std::string& url) override { lines.push_back("Started " + url); }
  void LogDownloadFail(const std::string& url) override { lines.push_back("Fail " + url); }
  std::vector<std::string> lines;
};

struct Outcome {
  int completed = 0;
  int failed = 0;
  std::string url;
  std::string bytes;
  std::vector<std::pair<std::int64_t, std::int64_t>> progress;
  int ends() const { return completed + failed; }
};

std::string Body(std::size_t size, unsigned seed = 1) {
  std::string s(size, '\0');
  unsigned x = seed;
  for (auto& c : s) {
    x = x * 1103515245u + 12345u;
    c = static_cast<char>(x >> 16);
  }
  return s;
}

std::string Md5(const std::string& bytes, bool upper = false) { return platform::crypto::Md5Hex(bytes, upper); }

class DownLoadManagerTest : public testing_support::HttpTest<> {
 protected:
  void SetUp() override {
    HttpTest::SetUp();
    platform::dispatch::MainThreadDispatcher::Instance().ResetForTests();
    platform::dispatch::MainThreadDispatcher::Initialize(player.get());
    temp = persistent->path() / "temp";
    fs::create_directories(temp);
    NewRun();
  }
  void TearDown() override {
    platform::dispatch::MainThreadDispatcher::Instance().ResetForTests();
    HttpTest::TearDown();
  }

  // A fresh manager, as after the app was closed and started again.
  void NewRun() {
    log_ = std::make_shared<RecordingLog>();
    manager = std::make_shared<DownLoadManager>();
    manager->Init(log_);
  }

  std::shared_ptr<platform::http::HTTPRequest> Start(const std::string& url, Outcome& out, const std::string& md5,
                                                     bool resume, const DownloadLimits& limits = {}) {
    return manager->HttpDownLoad(
        url,
        [&out](const std::string& u, std::string bytes) {
          ++out.completed;
          out.url = u;
          out.bytes = std::move(bytes);
        },
        [&out](const std::string& u) {
          ++out.failed;
          out.url = u;
        },
        [&out](std::int64_t got, std::int64_t total) { out.progress.emplace_back(got, total); }, md5, resume,
        limits);
  }

  Outcome Download(const std::string& url, const std::string& md5, bool resume, const DownloadLimits& limits = {}) {
    Outcome out;
    Start(url, out, md5, resume, limits);
    EXPECT_TRUE(RunFramesUntil(*player, [&] { return out.ends() > 0; }));
    Frames(3);  // nothing else follows
    EXPECT_EQ(out.ends(), 1);
    EXPECT_EQ(out.url, url);
    return out;
  }

  std::string Read(const fs::path& p) { return platform::engine::ReadWholeFile(p.string()).value_or("<missing>"); }
  void Stage(const std::string& name, const std::string& staged, const std::string& downloaded, const std::string& tottle) {
    WriteFile(temp / name, staged);
    WriteFile(temp / (name + "DownloadedLen"), downloaded);
    WriteFile(temp / (name + "TottleLen"), tottle);
  }
  bool NoStagingFiles(const std::string& name) {
    return !fs::exists(temp / name) && !fs::exists(temp / (name + "DownloadedLen")) &&
           !fs::exists(temp / (name + "TottleLen"));
  }

  fs::path temp;
  std::shared_ptr<RecordingLog> log_;
  std::shared_ptr<DownLoadManager> manager;
};

TEST_F(DownLoadManagerTest, FreshResumableDownloadRecordsItsProgressAndCleansUp) {
  const std::string body = Body(300000);
  HttpReply reply;
  reply.body = body;
  reply.paceBytes = 70000;
  reply.pacePause = 30ms;
  server.Route("/ui/main.ab", reply);
  const std::string url = server.Url("/ui/main.ab");

  Outcome out;
  std::vector<std::string> seenCompanions;
  manager->HttpDownLoad(
      url, [&](const std::string&, std::string bytes) { ++out.completed, out.bytes = std::move(bytes); },
      [&](const std::string&) { ++out.failed; },
      [&](std::int64_t got, std::int64_t total) {
        out.progress.emplace_back(got, total);
        if (seenCompanions.empty() && fs::exists(temp / "main.abDownloadedLen")) {
          seenCompanions.push_back(Read(temp / "main.abTottleLen"));
          seenCompanions.push_back(Read(temp / "main.abDownloadedLen"));
          seenCompanions.push_back(std::to_string(fs::file_size(temp / "main.ab")));
        }
      },
      Md5(body), true);
  ASSERT_TRUE(RunFramesUntil(*player, [&] { return out.ends() > 0; }));

  EXPECT_EQ(out.completed, 1);
  EXPECT_EQ(out.bytes, body);
  ASSERT_EQ(server.Requests().size(), 1u);
  EXPECT_FALSE(server.Requests()[0].Header("Range"));
  ASSERT_EQ(seenCompanions.size(), 3u);
  EXPECT_EQ(seenCompanions[0], Md5(body) + "\n300000");
  // The record never claims more than is staged (the staging is written off the main
  // thread, so the file may already hold the next batch).
  EXPECT_LE(std::stoll(seenCompanions[1]), std::stoll(seenCompanions[2]));
  EXPECT_EQ(std::stoll(seenCompanions[1]) % 65536, 0);
  ASSERT_FALSE(out.progress.empty());
  EXPECT_EQ(out.progress.back(), (std::pair<std::int64_t, std::int64_t>{300000, 300000}));
  EXPECT_TRUE(NoStagingFiles("main.ab"));
  EXPECT_EQ(log_->lines, (std::vector<std::string>{"Started " + url, "Complete " + url}));
}

TEST_F(DownLoadManagerTest, CutDownloadResumesWithARangeInTheNextRun) {
  const std::string body = Body(300000, 7);
  HttpReply cut;
  cut.body = body;
  cut.cutAfter = 150000;
  server.Route("/res/big.bin", cut);
  const std::string url = server.Url("/res/big.bin");

  Outcome first = Download(url, Md5(body, true), true);
  EXPECT_EQ(first.failed, 1);
  const std::string recorded = Read(temp / "big.binDownloadedLen");
  ASSERT_NE(recorded, "<missing>");
  const long long staged = std::stoll(recorded);
  EXPECT_GT(staged, 0);
  EXPECT_LE(staged, 150000);
  EXPECT_EQ(static_cast<long long>(fs::file_size(temp / "big.bin")), staged);
  EXPECT_EQ(Read(temp / "big.binTottleLen"), Md5(body, true) + "\n300000");

  NewRun();
  HttpReply whole;
  whole.body = body;
  server.Route("/res/big.bin", whole);
  Outcome second = Download(url, Md5(body), true);  // the digest's case does not matter
  EXPECT_EQ(second.completed, 1);
  EXPECT_EQ(second.bytes, body);
  auto requests = server.RequestsFor("/res/big.bin");
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1].Header("Range").value_or(""), "bytes=" + recorded + "-");
  ASSERT_FALSE(second.progress.empty());
  EXPECT_GE(second.progress.front().first, staged);
  EXPECT_EQ(second.progress.front().second, 300000);
  EXPECT_EQ(second.progress.back().first, 300000);
  EXPECT_TRUE(NoStagingFiles("big.bin"));
}

// Staging files left by an earlier run that do not fit the server's file are repaired, never
// installed broken and never failed for ever.
TEST_F(DownLoadManagerTest, ResumeThatDoesNotFitTheServerIsRepaired) {
  const std::string body = Body(1000, 3);
  struct Case {
    const char* name;
    bool honourRange;
    std::string staged;
    std::string downloadedLen;
    std::string tottle;
    std::size_t requests;
    std::string firstRange;
  } cases[] = {
      {"server ignores the range", false, body.substr(0, 400), "400", "1000", 1, "bytes=400-"},
      {"complete staging file gets 416", true, body, "1000", "1000", 1, "bytes=1000-"},
      {"staging longer than the server's file", true, Body(1500, 9), "1500", "1500", 2, "bytes=1500-"},
      {"staged bytes past the record are dropped", true, body.substr(0, 400) + "garbage", "400", "1000", 1,
       "bytes=400-"},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = "f" + std::to_string(n++) + ".bin";
    HttpReply reply;
    reply.body = body;
    reply.honourRange = c.honourRange;
    server.Route("/" + name, reply);
    Stage(name, c.staged, c.downloadedLen, Md5(body) + "\n" + c.tottle);
    NewRun();
    Outcome out = Download(server.Url("/" + name), Md5(body), true);
    EXPECT_EQ(out.completed, 1);
    EXPECT_EQ(out.bytes, body);
    auto requests = server.RequestsFor("/" + name);
    ASSERT_EQ(requests.size(), c.requests);
    EXPECT_EQ(requests[0].Header("Range").value_or(""), c.firstRange);
    if (c.requests > 1) {
      EXPECT_FALSE(requests[1].Header("Range"));
    }
    EXPECT_TRUE(NoStagingFiles(name));
  }
}

TEST_F(DownLoadManagerTest, ResumeCheckContinuesOnlyAMatchingRecord) {
  const std::string body = Body(1000, 5);
  struct Case {
    const char* name;
    bool stageFile;
    std::string downloadedLen;
    std::string tottle;
    bool ranged;
  } cases[] = {
      {"matching record", true, "400", Md5(body) + "\n1000", true},
      {"digest differs only in case", true, "400", Md5(body, true) + "\n1000", true},
      {"other digest", true, "400", Md5("other") + "\n1000", false},
      {"nothing downloaded", true, "0", Md5(body) + "\n1000", false},
      {"no total", true, "400", Md5(body) + "\n", false},
      {"unreadable length", true, "four hundred", Md5(body) + "\n1000", false},
      {"record beyond the staged bytes", true, "900", Md5(body) + "\n1000", false},
      {"no staging file", false, "400", Md5(body) + "\n1000", false},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = "r" + std::to_string(n++) + ".bin";
    HttpReply reply;
    reply.body = body;
    server.Route("/" + name, reply);
    Stage(name, body.substr(0, 400), c.downloadedLen, c.tottle);
    if (!c.stageFile) fs::remove(temp / name);
    NewRun();
    Outcome out;
    Start(server.Url("/" + name), out, Md5(body), true);
    // The check runs before the request: an unusable record is gone at once.
    if (!c.ranged) {
      EXPECT_TRUE(NoStagingFiles(name));
    }
    ASSERT_TRUE(RunFramesUntil(*player, [&] { return out.ends() > 0; }));
    EXPECT_EQ(out.bytes, body);
    auto requests = server.RequestsFor("/" + name);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Header("Range").has_value(), c.ranged);
  }
}

TEST_F(DownLoadManagerTest, PlainDownloadNeverWritesCompanionsAndRemovesOldOnes) {
  const std::string body = Body(200000, 11);
  HttpReply reply;
  reply.body = body;
  reply.paceBytes = 70000;
  reply.pacePause = 20ms;
  server.Route("/list.json", reply);
  Stage("list.json", "old staged bytes", "16", Md5(body) + "\n200000");
  fs::remove(temp / "list.jsonDownloadedLen");
  bool companionSeen = false;
  Outcome out;
  manager->HttpDownLoad(
      server.Url("/list.json"), [&](const std::string&, std::string b) { ++out.completed, out.bytes = std::move(b); },
      [&](const std::string&) { ++out.failed; },
      [&](std::int64_t, std::int64_t) { companionSeen |= fs::exists(temp / "list.jsonDownloadedLen"); }, "", false);
  ASSERT_TRUE(RunFramesUntil(*player, [&] { return out.ends() > 0; }));
  EXPECT_EQ(out.completed, 1);
  EXPECT_EQ(out.bytes, body);  // not appended to the old staged bytes
  EXPECT_FALSE(companionSeen);
  EXPECT_FALSE(server.Requests()[0].Header("Range"));
  EXPECT_TRUE(NoStagingFiles("list.json"));
}

TEST_F(DownLoadManagerTest, SuccessStatusesAndEmptyBodies) {
  HttpReply empty;
  HttpReply notModified;
  notModified.status = 304;
  server.Route("/empty.bin", empty);
  server.Route("/same.bin", notModified);
  for (const char* path : {"/empty.bin", "/same.bin"}) {
    SCOPED_TRACE(path);
    Outcome out = Download(server.Url(path), "", true);
    EXPECT_EQ(out.completed, 1);
    EXPECT_EQ(out.bytes, "");
  }
}

TEST_F(DownLoadManagerTest, FailuresEndWithOneFailureAndKeepStagedBytes) {
  HttpReply failing;
  failing.status = 500;
  failing.body = "boom";
  server.Route("/500.bin", failing);
  HttpReply stall;
  stall.stall = true;
  server.Route("/stall.bin", stall);
  platform::http::HTTPRequestDefaults defaults;
  defaults.lowSpeedTime = 1000ms;
  HTTPManager::SetRequestDefaults(defaults);

  Outcome failed = Download(server.Url("/500.bin"), "", true);
  EXPECT_EQ(failed.failed, 1);
  Outcome stalled = Download(server.Url("/stall.bin"), "", true);
  EXPECT_EQ(stalled.failed, 1);
  EXPECT_EQ(log_->lines.back(), "Fail " + server.Url("/stall.bin"));

  // A failure after some batches keeps what was staged for the next try.
  const std::string body = Body(300000, 13);
  HttpReply cut;
  cut.body = body;
  cut.cutAfter = 200000;
  server.Route("/part.bin", cut);
  Outcome partial = Download(server.Url("/part.bin"), Md5(body), true);
  EXPECT_EQ(partial.failed, 1);
  EXPECT_TRUE(fs::exists(temp / "part.bin"));
  EXPECT_TRUE(fs::exists(temp / "part.binDownloadedLen"));
  EXPECT_TRUE(fs::exists(temp / "part.binTottleLen"));
}

TEST_F(DownLoadManagerTest, AbortEndsTheDownloadOnce) {
  HttpReply stall;
  stall.stall = true;
  server.Route("/stall.bin", stall);
  EXPECT_FALSE(manager->AbortDownLoad(server.Url("/nothing.bin")));
  Outcome out;
  Start(server.Url("/stall.bin"), out, "", true);
  ASSERT_TRUE(server.WaitForRequests(1));
  EXPECT_TRUE(manager->AbortDownLoad(server.Url("/stall.bin")));
  EXPECT_FALSE(manager->AbortDownLoad(server.Url("/stall.bin")));
  ASSERT_TRUE(RunFramesUntil(*player, [&] { return out.ends() > 0; }));
  Frames(3);
  EXPECT_EQ(out.failed, 1);
  EXPECT_EQ(out.completed, 0);
}

TEST_F(DownLoadManagerTest, DamagedDownloadIsRefusedAndStartsAfreshNextTime) {
  const std::string body = Body(100000, 17);
  HttpReply reply;
  reply.body = body;
  server.Route("/pack.bin", reply);
  Outcome out = Download(server.Url("/pack.bin"), Md5("what the list promised"), true);
  EXPECT_EQ(out.failed, 1);
  EXPECT_EQ(out.completed, 0);
  EXPECT_TRUE(NoStagingFiles("pack.bin"));
  EXPECT_FALSE(log->Containing("md5 check failed").empty());
}

TEST_F(DownLoadManagerTest, NamesThatLeaveTheTempFolderAndDiskErrorsFail) {
  // No file name, or one that climbs out of the temp folder: no request at all.
  for (std::string url : {server.Url("/dir/"), server.Url("/dir/.."), std::string("not a url")}) {
    SCOPED_TRACE(url);
    Outcome out;
    EXPECT_EQ(Start(url, out, "", false), nullptr);
    EXPECT_EQ(out.ends(), 0);  // never from inside the call
    ASSERT_TRUE(RunFramesUntil(*player, [&] { return out.ends() > 0; }));
    EXPECT_EQ(out.failed, 1);
  }
  EXPECT_TRUE(server.Requests().empty());

  // The temp folder cannot be written: the download fails instead of leaving the caller waiting.
  HttpReply reply;
  reply.body = Body(600000);  // large enough to be staged on disk
  server.Route("/a.bin", reply);
  fs::remove_all(temp);
  WriteFile(temp, "a file where the folder should be");
  Outcome out = Download(server.Url("/a.bin"), "", true);
  EXPECT_EQ(out.failed, 1);
}

// A resume that the server answers with the whole file restarts the count: the reported
// progress neither passes the total nor goes back.
TEST_F(DownLoadManagerTest, ProgressOfAResumeAnsweredWithTheWholeFileNeverOvershootsOrGoesBack) {
  const std::string body = Body(300000, 5);
  server.Route("/p.bin", HttpReply{.body = body, .honourRange = false, .paceBytes = 16384,
                                   .pacePause = std::chrono::milliseconds(2)});
  Stage("p.bin", body.substr(0, 250000), "250000", Md5(body) + "\n300000");
  Outcome out = Download(server.Url("/p.bin"), Md5(body), true);
  ASSERT_EQ(out.completed, 1);
  ASSERT_FALSE(out.progress.empty());
  for (std::size_t i = 0; i < out.progress.size(); ++i) {
    EXPECT_LE(out.progress[i].first, 300000) << i;
    if (i > 0) {
      EXPECT_GE(out.progress[i].first, out.progress[i - 1].first) << i;
    }
  }
}

// A file held in memory has a cap: one that passes it fails as soon as it does, and nothing
// of it is kept.
TEST_F(DownLoadManagerTest, AFileOverTheCapFailsAtTheCap) {
  const std::string big = Body(8 << 20, 6);
  server.Route("/big.bin", HttpReply{.body = big});
  DownloadLimits limits;
  limits.maxBytes = 304;
  Outcome out = Download(server.Url("/big.bin"), Md5(big), true, limits);
  EXPECT_EQ(out.failed, 1);
  EXPECT_FALSE(log->Containing("passed the cap of 304 bytes").empty());
  EXPECT_TRUE(NoStagingFiles("big.bin"));
}

// A file with a place to stay is staged there and stays once its digest matches: the file
// the download wrote is the one kept (same inode), nothing goes through the temp folder, and
// its resume record is gone. A damaged one leaves nothing behind.
TEST_F(DownLoadManagerTest, AKeptFileIsStagedWhereItStays) {
  const std::string large = Body(600000, 21), small = Body(3000, 22);
  server.Route("/large.bin", HttpReply{.body = large, .paceBytes = 65536, .pacePause = std::chrono::milliseconds(5)});
  server.Route("/small.bin", HttpReply{.body = small});
  const fs::path set = persistent->path() / "set.staging";
  struct Case {
    const char* path;
    std::string body;
    std::string md5;
    bool kept;
  } cases[] = {
      {"/large.bin", large, Md5(large), true},
      {"/small.bin", small, Md5(small, true), true},  // whole in one batch: written from memory, once
      {"/large.bin", large, Md5("another file"), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const fs::path keep = set / "ui" / (std::string(c.path).substr(1));
    DownloadLimits limits;
    limits.keepAs = keep.string();
    Outcome out;
    std::set<ino_t> inodes;  // of the staging file while the body arrives
    manager->HttpDownLoad(
        server.Url(c.path), [&](const std::string&, std::string bytes) { ++out.completed, out.bytes = std::move(bytes); },
        [&](const std::string&) { ++out.failed; },
        [&](std::int64_t, std::int64_t) {
          struct stat st {};
          if (::stat(keep.c_str(), &st) == 0) inodes.insert(st.st_ino);
        },
        c.md5, true, limits);
    ASSERT_TRUE(RunFramesUntil(*player, [&] { return out.ends() > 0; }));
    Frames(3);
    EXPECT_EQ(out.completed, c.kept ? 1 : 0);
    EXPECT_EQ(fs::exists(keep), c.kept);
    EXPECT_FALSE(fs::exists(keep.string() + "DownloadedLen"));
    EXPECT_FALSE(fs::exists(keep.string() + "TottleLen"));
    EXPECT_TRUE(fs::is_empty(temp));
    if (!c.kept) continue;
    EXPECT_EQ(out.bytes, c.body);
    EXPECT_EQ(Read(keep), c.body);
    struct stat st {};
    ASSERT_EQ(::stat(keep.c_str(), &st), 0);
    EXPECT_LE(inodes.size(), 1u);
    if (!inodes.empty()) {
      EXPECT_EQ(*inodes.begin(), st.st_ino);
    }
  }
}

// A full disk: one error line naming the disk, the staging that cannot be completed is
// dropped, and a retry once there is space again succeeds.
TEST_F(DownLoadManagerTest, AFullDiskDropsTheStagingAndARetryLaterSucceeds) {
  const std::string body = Body(600000, 7);  // large enough to be staged on disk
  server.Route("/d.bin", HttpReply{.body = body});
  struct Restore {
    ~Restore() { DownLoadManager::InjectWriteFailureForTests(0); }
  } restore;
  DownLoadManager::InjectWriteFailureForTests(ENOSPC);
  Outcome full = Download(server.Url("/d.bin"), Md5(body), true);
  EXPECT_EQ(full.failed, 1);
  auto lines = log->Containing("no space left on the disk of " + temp.string());
  EXPECT_EQ(lines.size(), 1u);
  EXPECT_TRUE(NoStagingFiles("d.bin"));

  DownLoadManager::InjectWriteFailureForTests(0);
  Outcome retry = Download(server.Url("/d.bin"), Md5(body), true);
  EXPECT_EQ(retry.completed, 1);
  EXPECT_EQ(retry.bytes, body);
}

// A body that trickles in below the minimum rate ends instead of holding the caller.
TEST_F(DownLoadManagerTest, ATricklingBodyEndsAtTheMinimumRate) {
  server.Route("/slow.bin", HttpReply{.body = Body(304, 8), .paceBytes = 2, .pacePause = std::chrono::milliseconds(400)});
  const auto began = std::chrono::steady_clock::now();
  DownloadLimits limits;
  limits.minBytesPerSecond = 100;
  limits.lowSpeedTime = std::chrono::seconds(1);
  Outcome out = Download(server.Url("/slow.bin"), "", true, limits);
  EXPECT_EQ(out.failed, 1);
  EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(10));
}

TEST_F(DownLoadManagerTest, DownloaderManagerLogWritesOneEngineLinePerEvent) {
  HttpReply ok;
  ok.body = "x";
  server.Route("/ok.bin", ok);
  manager->Init(std::make_shared<DownloaderManagerLog>());
  // The lines show each URL without the credentials in its user information.
  const std::string host = "127.0.0.1:" + std::to_string(server.port());
  const std::string good = "http://cdn:S3cr@" + host + "/ok.bin", bad = "http://S3cr@" + host + "/missing.bin";
  const std::string shownGood = "http://***@" + host + "/ok.bin", shownBad = "http://***@" + host + "/missing.bin";
  EXPECT_EQ(Download(good, "", false).completed, 1);
  Download(bad, "", false);
  std::vector<std::string> lines;
  for (const auto& l : log->lines())
    if (l.condition.rfind("LogDownload", 0) == 0 && l.type == platform::engine::LogType::Log) lines.push_back(l.condition);
  EXPECT_EQ(lines, (std::vector<std::string>{"LogDownloadStarted: " + shownGood, "LogDownloadComplete: " + shownGood,
                                             "LogDownloadStarted: " + shownBad, "LogDownloadFail: " + shownBad}));
  EXPECT_TRUE(log->Containing("S3cr").empty());
}

}  // namespace

#include <gtest/gtest.h>

#include <filesystem>

#include "config/game_config.h"
#include "foundation/json_parse_user_info.h"
#include "foundation/log_utils.h"
#include "foundation/manager_center.h"
#include "native/getui_push_main.h"
#include "platform/crypto/md5.h"
#include "platform/dispatch/main_thread_dispatcher.h"
#include "platform/engine/file_io.h"
#include "platform/engine/prefs.h"
#include "platform/http/http_manager.h"
#include "scripthost/method_manager.h"
#include "startup/down_load_manager.h"
#include "startup/r_asset_map.h"
#include "startup/update_limits.h"
#include "startup/version_upgrade_manager.h"
#include "support/engine_fixture.h"
#include "support/http_fixture.h"
#include "upload/zone_info.h"

using namespace orlimet;
using namespace std::chrono_literals;
using platform::http::HTTPManager;
using testing_support::HttpReply;
using testing_support::LoopbackHttpServer;
using testing_support::RunFramesUntil;
namespace fs = std::filesystem;

namespace {

std::string Md5(const std::string& s, bool upper = false) { return platform::crypto::Md5Hex(s, upper); }

std::shared_ptr<UpdateData> Entry(int type, std::string version, std::string resourceUrl = "") {
  auto e = std::make_shared<UpdateData>();
  e->updateType = type;
  e->version = std::move(version);
  e->resourceUrl = std::move(resourceUrl);
  return e;
}

class VersionUpgradeManagerTest : public testing_support::HttpTest<> {
 protected:
  void SetUp() override {
    HttpTest::SetUp();
    platform::dispatch::MainThreadDispatcher::Instance().ResetForTests();
    platform::dispatch::MainThreadDispatcher::Initialize(player.get());
    ManagerCenter::ResetForTests();
    resources = persistent->path() / "archive" / "Orlimet" / "1.2";
    Configure("Vesta");
    ManagerCenter::Singleton().Add(std::make_shared<MethodManager>(nullptr, "Orlimet"));
    ManagerCenter::Singleton().Add(std::make_shared<DownLoadManager>());
  }
  void TearDown() override {
    platform::dispatch::MainThreadDispatcher::Instance().ResetForTests();
    ManagerCenter::ResetForTests();
    HttpTest::TearDown();
  }

  void Configure(const std::string& model, std::optional<std::string> apiUrl = std::nullopt) {
    WriteFile(packaged->path() / "Orlimet/Config/game.json",
              R"({"version":"1.2","apiUrl":")" + apiUrl.value_or(server.Url("")) +
                  R"(","showLogFlag":"false","env":"test","model":")" +
                  model + R"("})");
    ManagerCenter::Singleton().Add(std::make_shared<GameConfig>("Orlimet"));
  }

  std::shared_ptr<VersionUpgradeManager> NewManager() {
    auto m = std::make_shared<VersionUpgradeManager>();
    ManagerCenter::Singleton().Add(m);
    return m;
  }

  // Runs one check against the given answer; the result it reported.
  std::optional<bool> Check(VersionUpgradeManager& m, const HttpReply& answer) {
    server.Route("/student/version/check", answer);
    int calls = 0;
    std::optional<bool> result;
    m.ReqUpdateInfo([&](bool found) {
      ++calls;
      result = found;
    });
    EXPECT_TRUE(RunFramesUntil(*player, [&] { return calls > 0; }));
    Frames(2);
    EXPECT_EQ(calls, 1);
    return result;
  }

  fs::path resources;
};

TEST_F(VersionUpgradeManagerTest, CheckRequestCarriesTheFixedQueryAndABodyInMemberOrder) {
  struct Case {
    const char* name;
    std::string model;
    std::map<std::string, std::string> prefs;
    std::string body;
  } cases[] = {
      {"first start", "Vesta", {}, R"({"platform":1,"device":"Desktop PC","version":"1.2.0.0"})"},
      {"inside a host app", "native", {}, R"({"platform":1,"device":"Desktop PC","version":"1.2.0.0","category":2})"},
      {"stored user",
       "Vesta",
       {{"Orlimet.SystemPrefs", R"({"lastUserId":1234})"}, {"Orlimet.UserPrefs1234", R"({"account":"x"})"}},
       R"({"mobile":"x","platform":1,"device":"Desktop PC","version":"1.2.0.0"})"},
      {"user id as text",
       "Vesta",
       {{"Orlimet.SystemPrefs", R"({"lastUserId":"u7","other":1})"}, {"Orlimet.UserPrefsu7", R"({"account":"138"})"}},
       R"({"mobile":"138","platform":1,"device":"Desktop PC","version":"1.2.0.0"})"},
      {"system prefs not JSON", "Vesta", {{"Orlimet.SystemPrefs", "{not json"}},
       R"({"platform":1,"device":"Desktop PC","version":"1.2.0.0"})"},
      {"empty account",
       "Vesta",
       {{"Orlimet.SystemPrefs", R"({"lastUserId":5})"}, {"Orlimet.UserPrefs5", R"({"account":""})"}},
       R"({"platform":1,"device":"Desktop PC","version":"1.2.0.0"})"},
  };
  HttpReply empty;
  empty.body = R"({"code":0,"data":[]})";
  std::size_t n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    platform::engine::PlayerPrefs::DeleteAll();
    for (const auto& [k, v] : c.prefs) platform::engine::PlayerPrefs::SetString(k, v);
    Configure(c.model);
    auto m = NewManager();
    EXPECT_EQ(Check(*m, empty), false);
    auto seen = server.Requests();
    ASSERT_EQ(seen.size(), ++n);
    EXPECT_EQ(seen.back().method, "POST");
    EXPECT_EQ(seen.back().path, "/student/version/check");
    EXPECT_EQ(seen.back().query, "version=2.2.0&platform=orb&system=android");
    EXPECT_EQ(seen.back().Header("Content-Type").value_or(""), "application/json");
    EXPECT_EQ(seen.back().body, c.body);
  }
}

// A redirect would re-send the check's body to wherever it points; the check fails instead.
// Its log lines show the server's address without the credentials it carries.
TEST_F(VersionUpgradeManagerTest, RedirectedCheckFailsAndItsLinesCarryNoCredentials) {
  LoopbackHttpServer elsewhere;
  elsewhere.Route("/student/version/check", HttpReply{});
  Configure("Vesta", "http://ops:S3cr@127.0.0.1:" + std::to_string(server.port()));
  LogUtils::showLogFlag = true;
  HttpReply moved;
  moved.status = 307;
  moved.headers = {{"Location", elsewhere.Url("/student/version/check")}};
  auto m = NewManager();
  EXPECT_EQ(Check(*m, moved), false);
  LogUtils::showLogFlag = false;
  EXPECT_TRUE(elsewhere.Requests().empty());
  ASSERT_EQ(server.Requests().size(), 1u);
  EXPECT_FALSE(log->Containing("StatusCode : 307").empty());
  EXPECT_FALSE(log->Containing("http://***@127.0.0.1:" + std::to_string(server.port())).empty());
  EXPECT_TRUE(log->Containing("S3cr").empty());
}

TEST_F(VersionUpgradeManagerTest, AnswersAreUsedOnlyWhenTheyCarryEntries) {
  auto m = NewManager();
  auto answer = [](int status, std::string body) {
    HttpReply r;
    r.status = status;
    r.body = std::move(body);
    return r;
  };
  const std::string both =
      R"({"code":1,"msg":"whatever","data":[{"updateType":3,"version":"1.3.0.1","resourceUrl":"http://x/a/"},)"
      R"({"updateType":2,"launchType":0,"version":"1.3.0.0","setupUrl":"http://x/setup","dec":"notes","extra":true},)"
      R"(null,{"updateType":3,"version":"1.2.9.9","resourceUrl":"http://x/res/list.json"}],"more":{}})";
  EXPECT_EQ(Check(*m, answer(200, both)), true);
  auto hotfix = m->GetUpdate(true);
  ASSERT_TRUE(hotfix);
  EXPECT_EQ(hotfix->version, "1.2.9.9");  // the other main version is passed over
  EXPECT_FALSE(m->HaveNewVersion());
  auto release = m->GetUpdate(false);
  ASSERT_TRUE(release);
  EXPECT_EQ(release->setupUrl, "http://x/setup");
  EXPECT_EQ(release->dec, "notes");
  EXPECT_TRUE(m->HaveNewVersion());

  // Unusable answers report false and keep the entries of the last usable one.
  struct Case {
    const char* name;
    HttpReply reply;
  } unusable[] = {
      {"no entries", answer(200, R"({"code":0,"msg":"ok","data":[]})")},
      {"no data member", answer(200, R"({"code":0})")},
      {"malformed", answer(200, R"({"data":[{"updateType":)")},
      {"wrong type", answer(200, R"({"data":[{"updateType":"3"}]})")},
      {"null", answer(200, "null")},
      {"server error", answer(500, R"({"data":[{"updateType":2}]})")},
  };
  for (const auto& c : unusable) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Check(*m, c.reply), false);
    ASSERT_TRUE(m->GetUpdate(true));
    EXPECT_EQ(m->GetUpdate(true)->version, "1.2.9.9");
  }

  // Entries that are neither kind are stored, but neither selection finds them.
  EXPECT_EQ(Check(*m, answer(200, R"({"data":[{"updateType":0},{"updateType":4}]})")), true);
  EXPECT_FALSE(m->GetUpdate(true));
  EXPECT_FALSE(m->GetUpdate(false));
}

TEST_F(VersionUpgradeManagerTest, UnreachableServerIsNothingToDo) {
  {
    LoopbackHttpServer gone;
    WriteFile(packaged->path() / "Orlimet/Config/game.json",
              R"({"version":"1.2","apiUrl":")" + gone.Url("") + R"(","showLogFlag":"false","env":"","model":""})");
  }
  ManagerCenter::Singleton().Add(std::make_shared<GameConfig>("Orlimet"));
  auto m = NewManager();
  int calls = 0;
  bool found = true;
  m->ReqUpdateInfo([&](bool f) {
    ++calls;
    found = f;
  });
  ASSERT_TRUE(RunFramesUntil(*player, [&] { return calls > 0; }));
  EXPECT_FALSE(found);

  // An address that is no URI at all: the same answer, in a later frame.
  WriteFile(packaged->path() / "Orlimet/Config/game.json",
            R"({"version":"1.2","apiUrl":"no server here","showLogFlag":"false","env":"","model":""})");
  ManagerCenter::Singleton().Add(std::make_shared<GameConfig>("Orlimet"));
  calls = 0;
  found = true;
  m->ReqUpdateInfo([&](bool f) {
    ++calls;
    found = f;
  });
  EXPECT_EQ(calls, 0);
  ASSERT_TRUE(RunFramesUntil(*player, [&] { return calls > 0; }));
  EXPECT_FALSE(found);
}

TEST_F(VersionUpgradeManagerTest, DifferenceByNameAndDigestIgnoringCase) {
  WriteFile(packaged->path() / "Orlimet/Android/version.json",
            R"([{"name":"a.bytes","md5":"abcdef","size":1},{"name":"ui/main.ab","md5":"111","size":2},)"
            R"({"name":"gone.txt","md5":"9","size":3},{"name":"a.bytes","md5":"shadowed","size":4}])");
  auto m = NewManager();
  ASSERT_TRUE(m->datas().ResourceDatas());
  std::vector<ResInfo> server = {{"a.bytes", "ABCDEF", 10}, {"ui/main.ab", "222", 20}, {"new/x.bin", "333", 30},
                                 {"UI/MAIN.AB", "111", 40}};
  auto queue = m->GetNeedUpdate(server);
  ASSERT_TRUE(queue);
  std::vector<std::string> names;
  for (const auto& e : *queue) names.push_back(e.name);
  EXPECT_EQ(names, (std::vector<std::string>{"ui/main.ab", "new/x.bin", "UI/MAIN.AB"}));

  // No list on the device at all: everything is downloaded.
  fs::remove(packaged->path() / "Orlimet/Android/version.json");
  auto bare = NewManager();
  EXPECT_FALSE(bare->datas().ResourceDatas());
  EXPECT_EQ(bare->GetNeedUpdate(server)->size(), server.size());
}

class HotFixDownloadTest : public VersionUpgradeManagerTest {
 protected:
  void SetUp() override {
    VersionUpgradeManagerTest::SetUp();
    WriteFile(packaged->path() / "Orlimet/Android/version.json", R"([{"name":"old.bin","md5":"AA","size":5}])");
    manager = NewManager();
  }

  void Serve(const std::string& name, const std::string& body) {
    HttpReply r;
    r.body = body;
    server.Route("/res/" + name, r);
  }

  struct Run {
    int successes = 0;
    int failures = 0;
    std::string failedUrl = "<none>";
    std::vector<float> progress;
    int ends() const { return successes + failures; }
  };

  void Start(std::vector<ResInfo> files, Run& run, const std::string& version = "1.2.7.15") {
    auto queue = std::make_shared<ResInfoQueue>(files.begin(), files.end());
    manager->UpdateResource(
        queue, version, [&run] { ++run.successes; },
        [&run](const std::string& url) {
          ++run.failures;
          run.failedUrl = url;
        },
        [&run](float f) { run.progress.push_back(f); });
  }

  void Finish(Run& run) {
    ASSERT_TRUE(RunFramesUntil(*player, [&] { return run.ends() > 0; }));
    Frames(3);
    EXPECT_EQ(run.ends(), 1);
  }

  std::string Read(const fs::path& p) { return platform::engine::ReadWholeFile(p.string()).value_or("<missing>"); }

  std::shared_ptr<VersionUpgradeManager> manager;
};

TEST_F(HotFixDownloadTest, FilesAreWrittenAndRecordedOneByOneThenTheVersion) {
  const std::string a = std::string(100, 'a'), b = std::string(300, 'b');
  Serve("ui/main.ab", a);
  Serve("b.bin", b);
  manager->SetUpdateInfo(VersionUpgradeManager::UpdateList{Entry(3, "1.2.7.15", server.Url("/res/list.json"))});
  const std::string versionBefore = GameConfig::Singleton()->Version();
  Run run;
  Start({{"ui/main.ab", Md5(a, true), 100}, {"b.bin", Md5(b), 300}}, run);
  Finish(run);

  EXPECT_EQ(run.successes, 1);
  EXPECT_EQ(Read(resources / "ui/main.ab"), a);
  EXPECT_EQ(Read(resources / "b.bin"), b);
  EXPECT_EQ(Read(resources / "version.json"),
            R"([{"name":"old.bin","md5":"AA","size":5},{"name":"ui/main.ab","md5":")" + Md5(a, true) +
                R"(","size":100},{"name":"b.bin","md5":")" + Md5(b) + R"(","size":300}])");
  EXPECT_EQ(versionBefore, "1.2.0.0");
  EXPECT_EQ(Read(resources / "serverVersion"), "1.2.7.15");
  EXPECT_EQ(GameConfig::Singleton()->Version(), "1.2.7.15");
  auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].path, "/res/ui/main.ab");
  EXPECT_EQ(requests[1].path, "/res/b.bin");
  // Progress counts the finished first file: the second reports (100 + received) / 400.
  ASSERT_FALSE(run.progress.empty());
  EXPECT_FLOAT_EQ(run.progress.back(), 1.0f);
  for (std::size_t i = 1; i < run.progress.size(); ++i) EXPECT_LE(run.progress[i - 1], run.progress[i]);
  EXPECT_NE(std::find(run.progress.begin(), run.progress.end(), 0.25f), run.progress.end());
}

// A set is installed whole or not at all; what a failed run fetched is kept staged and not
// fetched again by the next run.
TEST_F(HotFixDownloadTest, AFailedFileInstallsNothingAndTheRetryFetchesOnlyWhatIsLeft) {
  const std::string one = "first file", two = "second file", three = "third file";
  Serve("1.bin", one);
  Serve("3.bin", three);  // the second is missing on the server
  manager->SetUpdateInfo(VersionUpgradeManager::UpdateList{Entry(3, "1.2.7.15", server.Url("/res/list.json"))});
  const std::vector<ResInfo> files = {{"1.bin", Md5(one), 10}, {"2.bin", Md5(two), 11}, {"3.bin", Md5(three), 10}};
  Run run;
  Start(files, run);
  Finish(run);
  EXPECT_EQ(run.failures, 1);
  EXPECT_EQ(run.failedUrl, server.Url("/res/2.bin"));
  EXPECT_FALSE(fs::exists(resources / "1.bin"));
  EXPECT_FALSE(fs::exists(resources / "version.json"));
  EXPECT_FALSE(fs::exists(resources / "serverVersion"));
  EXPECT_EQ(GameConfig::Singleton()->Version(), "1.2.0.0");
  EXPECT_EQ(manager->GetNeedUpdate(files)->size(), 3u);  // nothing recorded

  Serve("2.bin", two);
  Run retry;
  Start(files, retry);
  Finish(retry);
  EXPECT_EQ(retry.successes, 1);
  EXPECT_EQ(server.RequestsFor("/res/1.bin").size(), 1u);
  for (const auto& [name, body] : {std::pair{"1.bin", one}, {"2.bin", two}, {"3.bin", three}})
    EXPECT_EQ(Read(resources / name), body);
  EXPECT_EQ(Read(resources / "serverVersion"), "1.2.7.15");
  EXPECT_EQ(manager->GetNeedUpdate(files)->size(), 0u);
  EXPECT_FALSE(fs::exists(resources.string() + ".staging"));
}

TEST_F(HotFixDownloadTest, DamagedOrUnsafeFilesAreNeverInstalled) {
  Serve("x.bin", "the bytes that came");
  manager->SetUpdateInfo(VersionUpgradeManager::UpdateList{Entry(3, "1.2.7.15", server.Url("/res/list.json"))});
  struct Case {
    ResInfo file;
    std::string failedUrl;
  } cases[] = {
      {{"x.bin", Md5("the bytes that were listed"), 19}, server.Url("/res/x.bin")},
      {{"../../escape.bin", "00", 1}, server.Url("/res/../../escape.bin")},
      {{"/etc/passwd", "00", 1}, server.Url("/res/etc/passwd")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file.name);
    Run run;
    Start({c.file}, run);
    Finish(run);
    EXPECT_EQ(run.failures, 1);
    EXPECT_EQ(run.failedUrl, c.failedUrl);
  }
  EXPECT_FALSE(fs::exists(resources / "x.bin"));
  EXPECT_FALSE(fs::exists(persistent->path() / "archive" / "escape.bin"));
  EXPECT_FALSE(fs::exists(resources / "version.json"));
  EXPECT_EQ(server.Requests().size(), 1u);  // the unsafe names were never asked for
}

TEST_F(HotFixDownloadTest, EmptyQueueAndMissingHotFixEntry) {
  Run none;
  Start({}, none);
  Finish(none);
  EXPECT_EQ(none.failures, 1);
  EXPECT_EQ(none.failedUrl, "");

  manager->SetUpdateInfo(VersionUpgradeManager::UpdateList{Entry(3, "1.2.8.20", server.Url("/res/list.json"))});
  Run empty;
  Start({}, empty, "1.2.8.20");
  EXPECT_EQ(empty.successes, 1);  // at once: there is nothing to fetch
  EXPECT_EQ(Read(resources / "serverVersion"), "1.2.8.20");

  int calls = 0;
  manager->UpdateResource(nullptr, "1.2.9.9", [&] { ++calls; }, [&](const std::string&) { ++calls; }, nullptr);
  Frames(2);
  EXPECT_EQ(calls, 0);
}

TEST_F(HotFixDownloadTest, LocalListIsReadFromTheResourceFolderFirst) {
  WriteFile(resources / "version.json", R"([{"name":"downloaded.bin","md5":"DD","size":1}])");
  auto m = NewManager();
  ASSERT_TRUE(m->datas().ResourceDatas());
  ASSERT_EQ(m->datas().ResourceDatas()->size(), 1u);
  EXPECT_EQ(m->datas().ResourceDatas()->front().name, "downloaded.bin");

  LogUtils::showLogFlag = true;
  struct Restore {
    ~Restore() { LogUtils::showLogFlag = false; }
  } restore;
  // A list cut short (a power cut, a damaged disk) comes back from the kept set's copy, else
  // the packaged one, and is written back; never from nothing but what an update adds.
  struct Case {
    const char* name;
    const char* kept;  // the kept set's list, if any
    bool packagedList;
    const char* first;  // the first entry of the list read, or null for none
  } cases[] = {
      {"from the kept copy", R"([{"name":"kept.bin","md5":"KK","size":2}])", true, "kept.bin"},
      {"from the packaged copy", nullptr, true, "old.bin"},
      {"a kept copy that does not read either", R"([{"na)", true, "old.bin"},
      {"without a copy", nullptr, false, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path keptList = resources.string() + ".previous/version.json";
    fs::remove(keptList);
    if (c.kept) WriteFile(keptList, c.kept);
    if (!c.packagedList) fs::remove(packaged->path() / "Orlimet/Android/version.json");
    log->Clear();
    WriteFile(resources / "version.json", R"([{"name":"cut)");
    auto cut = NewManager();
    if (!c.first) {
      EXPECT_FALSE(cut->datas().ResourceDatas());
      EXPECT_FALSE(log->Containing("Load version file error!").empty());
      EXPECT_FALSE(log->Containing("is unreadable and has no copy").empty());
      continue;
    }
    ASSERT_TRUE(cut->datas().ResourceDatas());
    EXPECT_EQ(cut->datas().ResourceDatas()->front().name, c.first);
    EXPECT_FALSE(log->Containing("is unreadable: using").empty());
    EXPECT_NE(Read(resources / "version.json").find(c.first), std::string::npos);  // written back
  }
}

// The shape that overflowed the parser's stack: a deep member followed by another key.
std::string DeepJson() { return R"({"x":)" + std::string(75000, '[') + std::string(75000, ']') + R"(,"a":1})"; }

TEST_F(VersionUpgradeManagerTest, DeeplyNestedJsonIsRefusedByEveryReader) {
  const std::string deep = DeepJson();
  auto manager = NewManager();
  auto push = platform::engine::GameObject::Create("GetuiPush")->AddComponent<GetuiPushMain>();
  EXPECT_EQ(Check(*manager, HttpReply{.body = deep}), false);  // the version answer
  struct Case {
    const char* reader;
    std::function<void()> read;
  } cases[] = {
      {"resource list", [&] { VersionUpgradeManager::ParseResourceList(deep); }},
      {"zone answer", [&] { platform::json::FromJson<Skyvault::ZoneInfo>(deep); }},
      {"push message", [&] { push->onReceiveMessage(deep); }},
      {"push payload", [&] { push->onReceiveMessage(R"({"payload":")" + std::string(75000, '[') + R"("})"); }},
      {"user-info record", [&] { JSONParseUserInfo::GetUserInfo(deep); }},
      {"document", [&] { platform::json::Document::Parse(deep); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reader);
    EXPECT_ANY_THROW(c.read());
  }
  // The asset map keeps what it had and logs the refusal.
  WriteFile(resources / "resourceinfo", deep);
  RAssetMap::Singleton()->assetMapData.methodName = "kept";
  RAssetMapLoader::Deserialize((resources / "resourceinfo").string());
  EXPECT_EQ(RAssetMap::Singleton()->assetMapData.methodName, "kept");
  EXPECT_FALSE(log->Containing("nested deeper than").empty());
}

// A check that stalls or sends a huge answer ends within seconds as "nothing to do", and
// what reaches the log of an answer is cut.
TEST_F(VersionUpgradeManagerTest, ACheckThatStallsOrFloodsEndsAsNothingToDo) {
  auto& limits = UpdateLimits::Current();
  const UpdateLimits saved = limits;
  struct Restore {
    UpdateLimits saved;
    ~Restore() { UpdateLimits::Current() = saved; }
  } restore{saved};
  limits.checkTimeout = std::chrono::milliseconds(800);
  limits.checkMaxBytes = 64 << 10;
  auto manager = NewManager();
  const auto began = std::chrono::steady_clock::now();
  EXPECT_EQ(Check(*manager, HttpReply{.stall = true}), false);
  EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(5));

  EXPECT_EQ(Check(*manager, HttpReply{.body = R"({"data":[],"pad":")" + std::string(1 << 20, 'p') + R"("})"}), false);
  LogUtils::showLogFlag = true;
  struct Quiet {
    ~Quiet() { LogUtils::showLogFlag = false; }
  } quiet;
  const std::string padded = R"({"data":[],"pad":")" + std::string(30000, 'p') + R"("})";
  EXPECT_EQ(Check(*manager, HttpReply{.body = padded}), false);
  for (const auto& line : log->lines()) EXPECT_LT(line.condition.size(), 5000u);
  EXPECT_FALSE(log->Containing("[cut, " + std::to_string(padded.size()) + " bytes in all]").empty());
}

// Entries that are null, nameless or of negative size are skipped with one error line each,
// naming their position; the rest of the list is used.
TEST_F(VersionUpgradeManagerTest, UnusableListEntriesAreSkippedByPosition) {
  auto list = VersionUpgradeManager::ParseResourceList(
      R"([null,{"md5":"AA","size":1},{"name":"ok.bin","md5":"BB","size":2},"text",{"name":"neg","md5":"CC","size":-5}])");
  ASSERT_TRUE(list);
  ASSERT_EQ(list->size(), 1u);
  EXPECT_EQ(list->front().name, "ok.bin");
  for (const char* position : {"entry 0 ", "entry 1 ", "entry 3 ", "entry 4 "})
    EXPECT_EQ(log->Containing(std::string("Resource list ") + position).size(), 1u) << position;
  EXPECT_FALSE(VersionUpgradeManager::ParseResourceList("null"));
  EXPECT_ANY_THROW(VersionUpgradeManager::ParseResourceList(R"({"name":"not a list"})"));
}

// Names with bytes a URL cannot carry are fetched percent-encoded, segment by segment, and
// written under their listed names; UTF-8 names go as they are.
TEST_F(HotFixDownloadTest, ListedNamesAreFetchedPercentEncoded) {
  const std::string a = "a spaced file", b = "chinese named";
  server.Route("/res/dir%20one/a%20b%23%3F%25.txt", HttpReply{.body = a});
  server.Route("/res/%e8%af%be%e4%bb%b6/%e5%9b%be.png", HttpReply{.body = b});  // as the client escapes it
  manager->SetUpdateInfo(VersionUpgradeManager::UpdateList{Entry(3, "1.2.7.15", server.Url("/res/list.json"))});
  Run run;
  Start({{"dir one/a b#?%.txt", Md5(a), 13}, {"课件/图.png", Md5(b), 13}}, run);
  Finish(run);
  EXPECT_EQ(run.successes, 1);
  EXPECT_EQ(Read(resources / "dir one/a b#?%.txt"), a);
  EXPECT_EQ(Read(resources / "课件/图.png"), b);
}

// Listed sizes from outside cannot overflow the sums of the size prompt or the progress.
TEST_F(HotFixDownloadTest, HugeListedSizesSaturate) {
  const std::vector<ResInfo> huge = {{"a", "", INT64_MAX}, {"b", "", INT64_MAX}, {"c", "", -7}};
  EXPECT_EQ(TotalListedSize(huge), INT64_MAX);
  const std::string body = "x";
  Serve("h1.bin", body);
  Serve("h2.bin", body);
  manager->SetUpdateInfo(VersionUpgradeManager::UpdateList{Entry(3, "1.2.7.15", server.Url("/res/list.json"))});
  Run run;
  Start({{"h1.bin", Md5(body), INT64_MAX}, {"h2.bin", Md5(body), INT64_MAX}}, run);
  Finish(run);
  EXPECT_EQ(run.successes, 1);
  for (float f : run.progress) EXPECT_TRUE(f >= 0.0f && f <= 1.0f) << f;
}

}  // namespace

namespace {

// The list is written without the JSON tree; its text is the mapper's, escapes included.
TEST(ResourceDataTest, TheListTextIsTheMappersText) {
  const std::vector<ResInfo> list = {
      {"plain.bin", "AA", 1}, {"quote\" back\\slash", "bb", 0}, {"ctrl\n\t\x01\x1f", "", -3}, {"课件/图.png", "cc", INT64_MAX}};
  EXPECT_EQ(ResourceData::ToText(list), platform::json::ToJson(list));
  EXPECT_EQ(ResourceData::ToText({}), platform::json::ToJson(std::vector<ResInfo>{}));
}

}  // namespace

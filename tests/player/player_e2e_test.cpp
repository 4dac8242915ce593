// The player as its users run it: a process with a packaged data folder, a version server
// (the loopback server) or none, answers typed into a pipe or a terminal, and what a person
// reads on its output.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "player/player_process.h"
#include "support/engine_fixture.h"
#include "support/loopback_http_server.h"
#include "support/resource_list.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_support::HttpReply;
using testing_support::LoopbackHttpServer;
using testing_support::TempDir;
using namespace player_support;

HttpReply Reply(std::string body) {
  HttpReply reply;
  reply.body = std::move(body);
  return reply;
}

std::string Answer(const std::string& entry) { return R"({"code":0,"msg":"ok","requestId":"r","data":[)" + entry + "]}"; }

std::string Entry(int updateType, int launchType, const std::string& version, const std::string& resourceUrl) {
  return R"({"updateType":)" + std::to_string(updateType) + R"(,"launchType":)" + std::to_string(launchType) +
         R"(,"version":")" + version + R"(","setupUrl":"http://example.invalid/setup new.apk","resourceUrl":")" +
         resourceUrl + R"(","dec":"<color=#FD3E58FF>faster start</color>"})";
}

class PlayerRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const fs::path android = packaged.path() / "Orlimet" / "Android";
    WriteFile(android / "version.json", "[]");
    WriteFile(android / "resourceinfo", R"({"maniFestList":[],"assetEntryList":[],"methodName":"Orlimet"})");
    WriteFile(android / "Orlimet.bytes", Packed("packaged", "Orlimet.bytes"));
    WriteFile(android / "Orlimet.bytes.sig", Packed("packaged", "Orlimet.bytes.sig"));
    UseServer(server.Url(""));
  }
  void UseServer(const std::string& apiUrl) {
    WriteFile(packaged.path() / "Orlimet" / "Config" / "game.json",
              R"({"version":"1.0","apiUrl":")" + apiUrl + R"(","showLogFlag":"true","env":"test","model":"Vesta"})");
  }
  Output Run(const std::string& input, bool terminal, std::vector<std::string> extra = {}) {
    TempDir persistent;
    std::vector<std::string> args = {"--packaged", packaged.str(), "--persistent", persistent.str(), "--seconds", "20"};
    args.insert(args.end(), extra.begin(), extra.end());
    return RunPlayer(args, input, terminal);
  }
  // A hot-fix of a new entry script and a file large enough to show progress, sent slowly.
  void ServeHotFix() {
    std::string media(3 << 20, 'm');
    std::vector<testing_support::ResourceFile> files = {
        {"media.bin", media},
        {"Orlimet.bytes", Packed("downloaded", "Orlimet.bytes")},
        {"Orlimet.bytes.sig", Packed("downloaded", "Orlimet.bytes.sig")},
    };
    server.Route("/student/version/check", Reply(Answer(Entry(3, 0, "1.0.3.4", server.Url("/res/version.json")))));
    server.Route("/res/version.json", Reply(testing_support::ResourceListJson(files)));
    for (const auto& f : files) server.Route("/res/" + f.name, Reply(f.content));
    HttpReply slow = Reply(media);
    slow.paceBytes = 256 << 10;
    slow.pacePause = 100ms;
    server.Route("/res/media.bin", slow);
  }

  LoopbackHttpServer server;
  TempDir packaged;
};

TEST_F(PlayerRunTest, RunsAsAPersonReadsThem) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    std::string input;
    bool terminal;
    int exitCode;
    // Parts of lines that must appear, in this order, and parts that must appear nowhere.
    std::vector<std::string> inOrder;
    std::vector<std::string> nowhere;
    std::function<void(const Output&)> check;
    std::vector<std::string> args = {};
  } cases[] = {
      {"no server: the packaged script runs; only its error line shows a stack trace",
       [&] { UseServer("http://127.0.0.1:9"); }, "", false, 0,
       {"[loading] 正在更新...", ":packaged: running", ":packaged: an error line", "stack traceback:",
        "[player] the app quit"},
       {"[prompt]", "orlimet::", "platform::"},
       [](const Output& o) {
         for (size_t i = 0; i + 1 < o.lines.size(); ++i) {
           if (o.lines[i].find("packaged: running") != std::string::npos) {
             EXPECT_EQ(o.lines[i + 1].find("---"), std::string::npos) << "a debug line shows no stack trace";
           }
         }
       }},
      {"optional update: the page is opened, then answered later through a pipe",
       [&] { server.Route("/student/version/check", Reply(Answer(Entry(2, 0, "1.1.0.0", "")))); },
       "1\n2\n", false, 0,
       {"[prompt] 【新版本1.1.0.0说明】", "[prompt] faster start", "[prompt] type 1 for \"立即更新\" or 2 for \"稍后升级\"",
        "[device] opens http://example.invalid/setup%20new.apk", ":packaged: running", "[player] the app quit"},
       {"[player] standard input has ended"},
       [](const Output& o) {
         EXPECT_EQ(Count(o.lines, "[prompt] type 1"), 1u) << "the prompt is shown once";
         for (const auto& l : o.lines) {
           if (l.starts_with("[prompt]")) {
             EXPECT_EQ(l.find('<'), std::string::npos) << l;
           }
         }
       }},
      {"forced update answered quit: nothing after the quit",
       [&] { server.Route("/student/version/check", Reply(Answer(Entry(1, 1, "2.0.0.0", "")))); },
       "2\n", false, 0,
       {"[prompt] type 1 for \"立即更新\" or 2 for \"退出应用\"", "[player] the app quit"},
       {":packaged: running", "standard input has ended"},
       [](const Output& o) {
         ASSERT_FALSE(o.lines.empty());
         EXPECT_EQ(Count(o.lines, "[prompt] type 1"), 1u);
         EXPECT_EQ(o.lines.back(), "[player] the app quit");
       }},
      {"forced update with no answers: the player says the input has ended",
       [&] { server.Route("/student/version/check", Reply(Answer(Entry(1, 1, "2.0.0.0", "")))); }, "",
       false, 1, {"[prompt] type 1", "[player] standard input has ended", "[player] stopped at the bound"}, {},
       nullptr, {"--seconds", "3"}},
      {"hot-fix through a pipe: a few progress lines, then the new script",
       [&] { ServeHotFix(); }, "1\n", false, 0,
       {"[prompt] 文件大小：", "[loading] 正在下载文件，请稍候...", "[loading] [", "[loading] [####################] 100%",
        ":downloaded: running", "[player] the app quit"},
       {":packaged: running", "\r"},
       [](const Output& o) {
         const size_t progress = Count(o.lines, "[loading] [");
         EXPECT_GE(progress, 2u);
         EXPECT_LE(progress, 5u);
         EXPECT_EQ(Count(o.lines, "[loading] [####################] 100%"), 1u);
       }},
      {"hot-fix on a terminal: progress redrawn on one line",
       [&] { ServeHotFix(); }, "1\n", true, 0,
       {"[loading] 正在下载文件，请稍候...", "[loading] [####################] 100%", ":downloaded: running"}, {},
       [](const Output& o) {
         EXPECT_EQ(Count(o.lines, "[loading] [####################] 100%"), 1u);
         size_t redraws = 0;
         for (size_t at = 0; (at = o.raw.find("\r\x1b[K[loading] [", at)) != std::string::npos; ++at) ++redraws;
         EXPECT_GE(redraws, 3u);
         EXPECT_EQ(Count(o.lines, "[loading] ["), 1u) << "one line on the screen";
       }},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int failuresBefore = ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
    UseServer(server.Url(""));
    c.arrange();
    Output o = Run(c.input, c.terminal, c.args);
    EXPECT_EQ(o.exitCode, c.exitCode);
    size_t at = 0;
    for (const auto& part : c.inOrder) {
      while (at < o.lines.size() && o.lines[at].find(part) == std::string::npos) ++at;
      EXPECT_LT(at, o.lines.size()) << "missing, or out of order: " << part;
    }
    for (const auto& part : c.nowhere) EXPECT_EQ(o.raw.find(part), std::string::npos) << "shown: " << part;
    if (c.check) c.check(o);
    if (::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count() != failuresBefore)
      ADD_FAILURE() << "output:\n" << o.raw;
  }
}

}  // namespace

/*
 * Sets up a packaged folder, a loopback server and a player for each launcher test, with helpers
 * to route answers, press buttons and read the outcome. SetUp() writes a product that can start; a
 * test may then change the config and the routes, and calls Start() after that, since loading the
 * scene sets the launcher going. RunUntil() drives frames until a condition holds, and
 * EntrySource() tells which script ran. The server's routes and request log last as long as the
 * fixture object.
 */
#pragma once
// The launcher's update flow end to end: the start scene in a real player loop against the
// loopback server, with real folders, and the panels' buttons pressed as a student would.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/file_io.h"
#include "platform/engine/player.h"
#include "platform/ui/event_system.h"
#include "scripthost/method_manager.h"
#include "startup/lancher.h"
#include "startup/start_scene.h"
#include "shell_fixture.h"
#include "support/loopback_http_server.h"
#include "support/resource_list.h"

namespace startup_test {

using namespace orlimet;  // NOLINT: test fixture
using platform::engine::Handle;
using testing_support::HttpReply;
using testing_support::LoopbackHttpServer;
using testing_support::RunFramesUntil;

namespace fs = std::filesystem;

inline constexpr const char* kCheckPath = "/student/version/check";
// The list sits in the same /res/ folder under which RouteFiles() serves the files it names.
inline constexpr const char* kListPath = "/res/version.json";

inline std::string Script(const std::string& which, const std::string& file) {
  // value() throws when the script cannot be read, so a wrong path ends the test here instead of
  // packaging an empty script.
  return platform::engine::ReadWholeFile(std::string(STARTUP_E2E_SCRIPTS) + "/" + which + "/" + file).value();
}

inline std::string Answer(const std::string& entries) {
  return R"({"code":0,"msg":"ok","requestId":"r","data":[)" + entries + "]}";
}

// The arguments go into the JSON unescaped, so version and resourceUrl must not contain quotes or
// backslashes.
inline std::string Entry(int updateType, int launchType, const std::string& version, const std::string& resourceUrl) {
  return R"({"updateType":)" + std::to_string(updateType) + R"(,"launchType":)" + std::to_string(launchType) +
         R"(,"version":")" + version + R"(","setupUrl":"http://example.invalid/setup new.apk","resourceUrl":")" +
         resourceUrl + R"(","dec":"notes"})";
}

using File = testing_support::ResourceFile;
inline constexpr auto ListOf = &testing_support::ResourceListJson;

class LancherFlowTest : public startup_test::ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    // Just the list is written, not a.txt itself: this is what the launcher compares the server's
    // list with.
    WritePackaged("version.json", ListOf(localFiles));
    WritePackaged("resourceinfo", R"({"maniFestList":[],"assetEntryList":[],"methodName":"Orlimet"})");
    WritePackaged("Orlimet.bytes", Script("packaged", "Orlimet.bytes"));
    WritePackaged("Orlimet.bytes.sig", Script("packaged", "Orlimet.bytes.sig"));
    Configure(server.Url(""), "Vesta");
  }

  void Configure(const std::string& apiUrl, const std::string& model) {
    WriteFile(packaged->path() / "Orlimet" / "Config" / "game.json",
              R"({"version":"1.0","apiUrl":")" + apiUrl + R"(","showLogFlag":"true","env":"test","model":")" + model +
                  R"("})");
  }
  void WritePackaged(const std::string& name, const std::string& content) {
    WriteFile(packaged->path() / "Orlimet" / "Android" / name, content);
  }
  fs::path ResourceFolder() const { return persistent->path() / "archive" / "Orlimet" / "1.0"; }

  // A new process on the same device: a fresh player and shell, the same folders.
  void Restart() {
    // The handle and the old player go before Reset(), and the shell is registered on the new
    // player before Start() loads a scene. The server keeps its routes and its request count.
    lancher = {};
    player.reset();
    Reset();
    player = std::make_unique<platform::engine::Player>();
    platform::engine::Application::Settings().isDebugBuild = true;
    RegisterShell(TypeRegistry::Instance(), *player);
    Start();
  }

  void Start() {
    RegisterStartScene(*player);
    player->LoadScene("Start");
    lancher = player->scene().FindObjectOfType<Lancher>();
    // A failed assertion leaves this helper but not the calling test; HandedOver() then sees the
    // empty handle and answers false.
    ASSERT_TRUE(lancher);
  }
  bool RunUntil(const std::function<bool()>& done) { return RunFramesUntil(*player, done); }
  bool HandedOver() const { return lancher && lancher->status() == Lancher::UpdateStatus::Updated; }
  // Handed over, and one frame more: the entry's Start has run, which confirms its launch.
  bool RunUntilStarted() {
    if (!RunUntil([&] { return HandedOver(); })) return false;
    player->RunFrame(0.25);
    return true;
  }
  std::string EntrySource() const {
    auto m = MethodManager::Singleton();
    // An empty result covers three cases: no manager, no script domain, or a script that has not
    // set the global to a string.
    if (!m || !m->AppDomain()) return "";
    auto v = m->AppDomain()->Global("entrySource");
    return v.IsString() ? v.AsString() : "";
  }
  template <class T>
  Handle<T> Panel() const {
    // The argument true includes inactive objects, so a hidden panel is found as well; Shown()
    // then tells whether it is visible.
    return player->scene().FindObjectOfType<T>(true);
  }
  template <class T>
  bool Shown() const {
    auto p = Panel<T>();
    return p && p->gameObject()->activeInHierarchy();
  }
  static std::string TextOf(const Handle<platform::ui::Text>& t) { return t ? t->text() : ""; }
  // A finger on the button: onto it, down, up.
  void Press(const Handle<UIButtonExtension>& button) {
    auto events = platform::ui::EventSystem::current();
    ASSERT_TRUE(events && button);
    events->PointerMoveOnto(button->gameObject());
    events->PointerDown();
    events->PointerUp();
    // The closing frame lets the press take effect, so a test can check the result right after the
    // call.
    player->RunFrame(0.25);
  }
  // Counts since the fixture was built. Calling SetUp() again by hand does not reset it, so such
  // tests compare with an earlier count.
  std::size_t Checks() const { return server.RequestsFor(kCheckPath).size(); }
  void RouteCheck(const std::string& body) { server.Route(kCheckPath, HttpReply{.body = body}); }
  void RouteFiles(const std::vector<File>& files) {
    for (const auto& f : files) server.Route("/res/" + f.name, HttpReply{.body = f.content});
  }
  std::string HotFixAnswer() const { return Answer(Entry(3, 0, "1.0.3.4", server.Url(kListPath))); }

  LoopbackHttpServer server;
  Handle<Lancher> lancher;
  // The content decides what counts as changed: "old a" on the server leaves nothing to do, while
  // "changed" brings up the prompt.
  std::vector<File> localFiles = {{"a.txt", "old a"}};
};

}  // namespace startup_test

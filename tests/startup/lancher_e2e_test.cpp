// The launcher's update flow end to end: the start scene in a real player loop against the
// loopback server, with real folders, and the panels' buttons pressed as a student would.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bindings/shell_registration.h"
#include "foundation/log_utils.h"
#include "foundation/manager_center.h"
#include "foundation/type_registry.h"
#include "lancher_flow_fixture.h"
#include "native/native_plugins.h"
#include "platform/crash/crash_report_agent.h"
#include "platform/crypto/md5.h"
#include "platform/dispatch/main_thread_dispatcher.h"
#include "platform/engine/file_io.h"
#include "platform/http/http_manager.h"
#include "platform/ui/event_system.h"
#include "scripthost/client_app.h"
#include "scripthost/client_message_dis_patcher.h"
#include "scripthost/method_manager.h"
#include "startup/lancher.h"
#include "startup/r_asset_map.h"
#include "startup/start_scene.h"
#include "startup/version_upgrade_manager.h"
#include "support/loopback_http_server.h"
#include "widgets/circle_image.h"
#include "widgets/date_picker.h"
#include "widgets/ui_button_extension.h"

using namespace orlimet;
using namespace startup_test;
using platform::engine::Handle;
using testing_support::HttpReply;

namespace {

// Every answer that leaves nothing to do hands over at once, with no prompt and no retry.
TEST_F(LancherFlowTest, AnswersWithNothingToDoHandOverWithoutAPrompt) {
  // Each case arranges its input after a fresh SetUp(), so it starts from the working config and
  // changes just what it needs: the first one swaps the API address, the others set the server's
  // answer.
  struct Case {
    const char* name;
    std::function<void()> arrange;
  } cases[] = {
      {"unreachable server", [&] { Configure("http://127.0.0.1:9", "Vesta"); }},
      {"empty answer", [&] { RouteCheck(""); }},
      {"malformed answer", [&] { RouteCheck("{oops"); }},
      {"no entries", [&] { RouteCheck(Answer("")); }},
      {"unchanged list",
       [&] {
         // The server's list is built from the same localFiles as the packaged version.json, so
         // comparing the two yields no file to download.
         RouteCheck(HotFixAnswer());
         server.Route(kListPath, HttpReply{.body = ListOf(localFiles)});
       }},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The framework has already run SetUp() once before the body, so each round first tears that
    // down and then builds new folders and a new player. The order keeps the two calls paired,
    // with the last TearDown() left to the framework.
    TearDown();
    SetUp();
    c.arrange();
    const std::size_t before = Checks();  // the server lives across the cases
    Start();
    ASSERT_TRUE(RunUntil([&] { return HandedOver(); }));
    EXPECT_EQ(EntrySource(), "packaged");
    EXPECT_FALSE(Shown<HotfixUpdatePanel>());
    EXPECT_FALSE(Shown<ReleaseUpdatePanel>());
    EXPECT_EQ(lancher->retryCount(), 0);
    // At most one, not exactly one: the unreachable case sends nothing to this server and counts
    // 0, while the other cases ask once. A second request would mean that the answer was treated
    // as a failure and tried again.
    EXPECT_LE(Checks() - before, 1u);
  }
}

TEST_F(LancherFlowTest, OptionalNewVersionCanBePutOffAndTheAppStarts) {
  // The values 2 and 0 bring up a prompt whose exit button puts the update off. The forced test
  // below sends 1 and 1, and the same button then reads as leaving the app.
  RouteCheck(Answer(Entry(2, 0, "1.1.0.0", "")));
  Start();
  ASSERT_TRUE(RunUntil([&] { return Shown<ReleaseUpdatePanel>(); }));
  auto release = Panel<ReleaseUpdatePanel>();
  EXPECT_EQ(TextOf(release->mExitText), "稍后升级");
  EXPECT_EQ(TextOf(release->mTittle), "【新版本1.1.0.0说明】\n");
  Press(release->mUpdateBtn);  // opens the setup page, the prompt stays
  ASSERT_EQ(platform::engine::Application::OpenedUrls().size(), 1u);
  // Entry() writes the setup address with a plain space, "setup new.apk", and it has to be escaped
  // as %20 by the time it is opened.
  EXPECT_EQ(platform::engine::Application::OpenedUrls()[0], "http://example.invalid/setup%20new.apk");
  EXPECT_TRUE(Shown<ReleaseUpdatePanel>());
  Press(release->mExitBtn);
  EXPECT_FALSE(Shown<ReleaseUpdatePanel>());
  ASSERT_TRUE(RunUntil([&] { return HandedOver(); }));
  EXPECT_EQ(EntrySource(), "packaged");
}

TEST_F(LancherFlowTest, ForcedNewVersionLeavesTheAppStandAloneAndStaysInsideANativeHost) {
  for (const char* model : {"Vesta", "Native"}) {
    SCOPED_TRACE(model);
    TearDown();
    SetUp();
    // SetUp() has just written a config with the model "Vesta", so this call must follow it to
    // replace the model, and precede Start() so that the launcher reads the new one.
    Configure(server.Url(""), model);
    RouteCheck(Answer(Entry(1, 1, "2.0.0.0", "")));
    Start();
    ASSERT_TRUE(RunUntil([&] { return Shown<ReleaseUpdatePanel>(); }));
    auto release = Panel<ReleaseUpdatePanel>();
    EXPECT_EQ(TextOf(release->mExitText), "退出应用");
    Press(release->mExitBtn);
    player->RunFrame(0.25);
    bool native = std::string(model) == "Native";
    // The same press ends differently by model: "Vesta" quits the player, while "Native" keeps it
    // running with the prompt still up and no hand-over, so the forced version goes on blocking
    // the app.
    EXPECT_EQ(player->HasQuit(), !native);
    if (native) {
      EXPECT_TRUE(Shown<ReleaseUpdatePanel>());
      EXPECT_FALSE(HandedOver());
    }
  }
}

TEST_F(LancherFlowTest, ListThatFailsFourTimesIsRetriedWithoutAPrompt) {
  RouteCheck(HotFixAnswer());
  server.Route(kListPath, HttpReply{.status = 500, .body = "busy"});
  Start();
  // Both conditions are needed. Four requests alone could be seen before the fourth failure is
  // counted, and a count of four alone could be seen when a fifth request has already met the old
  // route.
  ASSERT_TRUE(RunUntil([&] { return server.RequestsFor(kListPath).size() == 4 && lancher->retryCount() == 4; }));
  server.Route(kListPath, HttpReply{.body = ListOf(localFiles)});
  ASSERT_TRUE(RunUntil([&] { return HandedOver(); }));
  // A retry begins again at the version check instead of asking for the list alone, so four
  // failures and one success make five checks and five list requests.
  EXPECT_EQ(Checks(), 5u);
  EXPECT_EQ(server.RequestsFor(kListPath).size(), 5u);
  EXPECT_FALSE(Shown<HotfixUpdatePanel>());
}

TEST_F(LancherFlowTest, ListThatFailsFiveTimesShowsTheFailurePromptAndRetryStartsOver) {
  RouteCheck(HotFixAnswer());
  server.Route(kListPath, HttpReply{.status = 500, .body = "busy"});
  Start();
  // The fifth failure in a row is the one that ends the automatic retries. With four, as in the
  // test before, the launcher still carries on by itself.
  ASSERT_TRUE(RunUntil([&] { return lancher->status() == Lancher::UpdateStatus::UpdateFailed; }));
  EXPECT_EQ(Checks(), 5u);
  auto hotfix = Panel<HotfixUpdatePanel>();
  EXPECT_TRUE(Shown<HotfixUpdatePanel>());
  EXPECT_EQ(TextOf(hotfix->mConfirmText), "重试");
  EXPECT_EQ(TextOf(hotfix->mCancelText), "取消");
  EXPECT_NE(TextOf(hotfix->mText).find("下载文件失败，请点击重试！"), std::string::npos);
  for (int i = 0; i < 4; ++i) player->RunFrame(0.25);
  EXPECT_EQ(Checks(), 5u);  // the prompt waits for the student
  Press(hotfix->mConfirm);
  EXPECT_FALSE(Shown<HotfixUpdatePanel>());
  // Pressing retry sets the count back to 0, so the new run has all its automatic retries again.
  // The sixth check below is the first of that run.
  EXPECT_EQ(lancher->retryCount(), 0);
  ASSERT_TRUE(RunUntil([&] { return Checks() == 6u; }));
}

TEST_F(LancherFlowTest, CutFileShowsTheFailurePromptAndRetryResumesIt) {
  // The order matters. The cut file is at index 2, so two files finish before it and the signature
  // waits behind it, which lets the test tell finished, broken and unrequested files apart.
  std::vector<File> files = {
      {"a.txt", "new a"},
      {"dir/b.txt", "new b, in a folder"},
      {"Orlimet.bytes", Script("downloaded", "Orlimet.bytes")},
      {"Orlimet.bytes.sig", Script("downloaded", "Orlimet.bytes.sig")},
      {"resourceinfo", R"({"maniFestList":[],"assetEntryList":[{"bundleName":"mainui_x","assetName":"home","bundelType":49}],"methodName":"Orlimet"})"},
  };
  RouteCheck(HotFixAnswer());
  server.Route(kListPath, HttpReply{.body = ListOf(files)});
  RouteFiles(files);
  const std::size_t cut = files[2].content.size() / 2;
  // This route must be set after RouteFiles(), which has just given the same path an uncut answer.
  // With a script of 100 bytes, cut would be 50 and the connection would end after byte 50.
  server.Route("/res/Orlimet.bytes", HttpReply{.body = files[2].content, .cutAfter = cut});
  Start();

  // The size prompt and the failure prompt are the same panel with the same confirm button, so the
  // status and the texts tell them apart, and the hotfix handle stays usable for both.
  ASSERT_TRUE(RunUntil([&] { return Shown<HotfixUpdatePanel>(); }));
  auto hotfix = Panel<HotfixUpdatePanel>();
  EXPECT_NE(TextOf(hotfix->mText).find("文件大小："), std::string::npos);
  Press(hotfix->mConfirm);  // the size prompt: download
  ASSERT_TRUE(RunUntil([&] { return lancher->status() == Lancher::UpdateStatus::UpdateFailed; }));
  EXPECT_EQ(server.RequestsFor("/res/Orlimet.bytes.sig").size(), 0u);  // one file at a time
  EXPECT_EQ(TextOf(hotfix->mConfirmText), "重试");

  server.Route("/res/Orlimet.bytes", HttpReply{.body = files[2].content});
  Press(hotfix->mConfirm);  // retry: a new check, then the size prompt for what is left
  ASSERT_TRUE(RunUntil([&] { return Shown<HotfixUpdatePanel>(); }));
  Press(hotfix->mConfirm);
  ASSERT_TRUE(RunUntil([&] { return HandedOver(); }));

  auto resumed = server.RequestsFor("/res/Orlimet.bytes");
  // One request was cut and one resumed it. A broken file thus goes to the failure prompt at once,
  // without the automatic retries that a failing list gets.
  ASSERT_EQ(resumed.size(), 2u);
  // The resumed request starts at the first byte not yet received: 50 bytes on disk ask for
  // "bytes=50-". The content comparison below then proves that both pieces were joined correctly.
  EXPECT_EQ(resumed[1].Header("Range").value_or(""), "bytes=" + std::to_string(cut) + "-");
  EXPECT_EQ(server.RequestsFor("/res/a.txt").size(), 1u);  // recorded after the first run
  for (const auto& f : files) EXPECT_EQ(platform::engine::ReadWholeFile((ResourceFolder() / f.name).string()), f.content);
  EXPECT_EQ(platform::engine::ReadWholeFile((ResourceFolder() / "serverVersion").string()).value_or(""), "1.0.3.4");
  std::size_t staged = 0;
  // Folders such as "dir" may remain, so regular files alone are counted. The temp folder itself
  // has to exist, because this iterator throws when its starting folder is absent.
  for (auto& e : fs::recursive_directory_iterator(persistent->path() / "temp")) staged += e.is_regular_file();
  EXPECT_EQ(staged, 0u);
  EXPECT_EQ(EntrySource(), "downloaded");
  // The packaged resourceinfo has an empty assetEntryList, so this name can come only from the
  // downloaded one and shows that the map was loaded after the update.
  EXPECT_EQ(RAssetMap::Singleton()->GetBundelName("home"), "mainui_x");
}

TEST_F(LancherFlowTest, AHotFixEntryGoneAtConfirmIsAFailedFile) {
  RouteCheck(HotFixAnswer());
  server.Route(kListPath, HttpReply{.body = ListOf({{"a.txt", "changed"}})});
  Start();
  ASSERT_TRUE(RunUntil([&] { return Shown<HotfixUpdatePanel>(); }));
  // The entry vanishes between the prompt and the press. Confirm has to notice this itself, and
  // the status is checked right after Press(), so one frame must be enough to report the failure.
  VersionUpgradeManager::Singleton()->SetUpdateInfo(std::nullopt);
  Press(Panel<HotfixUpdatePanel>()->mConfirm);
  EXPECT_EQ(lancher->status(), Lancher::UpdateStatus::UpdateFailed);
  EXPECT_TRUE(Shown<HotfixUpdatePanel>());
  EXPECT_EQ(TextOf(Panel<HotfixUpdatePanel>()->mConfirmText), "重试");
}

TEST_F(LancherFlowTest, AHandOverThatFailsIsNotRunTwice) {
  // Without its packaged script the hand-over throws. The status still becomes Updated, which is
  // why HandedOver() holds below although no entry ran.
  fs::remove(packaged->path() / "Orlimet" / "Android" / "Orlimet.bytes");
  RouteCheck(HotFixAnswer());
  server.Route(kListPath, HttpReply{.body = ListOf(localFiles)});  // nothing changed: hand over
  Start();
  ASSERT_TRUE(RunUntil([&] { return HandedOver(); }));
  // The extra frames leave time for a second attempt, which would log a second exception and raise
  // faults to 2.
  for (int i = 0; i < 4; ++i) player->RunFrame(0.25);
  std::size_t faults = 0;
  for (const auto& line : log->lines()) faults += line.type == platform::engine::LogType::Exception;
  EXPECT_EQ(faults, 1u);
  EXPECT_EQ(EntrySource(), "");
}

TEST_F(LancherFlowTest, CancelOnThePromptLeavesTheApp) {
  RouteCheck(HotFixAnswer());
  std::vector<File> files = {{"a.txt", "changed"}};
  server.Route(kListPath, HttpReply{.body = ListOf(files)});
  Start();
  ASSERT_TRUE(RunUntil([&] { return Shown<HotfixUpdatePanel>(); }));
  Press(Panel<HotfixUpdatePanel>()->mCancel);
  player->RunFrame(0.25);
  EXPECT_TRUE(player->HasQuit());
  EXPECT_FALSE(HandedOver());
}

// The demo product as it ships, its home screen in the scene content of its bundle.
class DemoContentTest : public LancherFlowTest {
 protected:
  void SetUp() override {
    LancherFlowTest::SetUp();
    // The base SetUp() must come first, as it fills the folder that the demo files are copied
    // over. Configure() comes last so that its game.json is the one that stays.
    fs::copy(ORLIMET_DEMO_BUNDLE_DIR, packaged->path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    Configure(server.Url(""), "Vesta");
  }
  static std::string DemoFile(const std::string& name) {
    return platform::engine::ReadWholeFile(std::string(ORLIMET_DEMO_BUNDLE_DIR) + "/Orlimet/Android/" + name).value();
  }
  bool Logged(const std::string& text) const { return !log->Containing(text).empty(); }
  Handle<platform::engine::Transform> Home() const {
    auto home = platform::engine::GameObject::Find("HomeScreen");
    return home ? home->transform() : Handle<platform::engine::Transform>{};
  }
  template <class T>
  Handle<T> On(const std::string& path) const {
    // The path is relative to the home screen, as in "DateTime/Picker". Home() is used unchecked,
    // so call this once the screen is known to be up; a part that is not found gives an empty
    // handle.
    auto t = Home()->Find(path);
    return t ? t->gameObject()->GetComponent<T>() : Handle<T>{};
  }
};

// The screen comes up from the packaged bundle, and the button the student taps answers.
TEST_F(DemoContentTest, TheButtonOfTheLoadedScreenAnswersATapWithThePickedTime) {
  // With no server to reach, the launcher hands over straight from the packaged files, so the
  // screen can come from nowhere else.
  Configure("http://127.0.0.1:9", "Vesta");
  Start();
  ASSERT_TRUE(RunUntil([&] { return Logged("demo: the home screen HomeScreen is up with 4 parts"); }));
  ASSERT_TRUE(Home());
  auto picker = On<DatePicker>("DateTime/Picker");
  ASSERT_TRUE(picker);
  // With a minYear of 2000 and 25 items in the year column, the picker would have to show 2025.
  EXPECT_EQ(picker->Year(), picker->minYear() + picker->column(DatePicker::kYear)->itemCount());
  auto ring = On<CircleImage>("Ring");
  ASSERT_TRUE(ring && ring->sprite());
  EXPECT_EQ(ring->sprite()->texture()->width(), 16);
  EXPECT_EQ(ring->segements, 48);

  // A finger on the OK button's centre: the event system finds it through the screen's raycaster.
  auto ok = On<UIButtonExtension>("OK");
  ASSERT_TRUE(ok);
  auto events = platform::ui::EventSystem::current();
  ASSERT_TRUE(events);
  auto rect = ok->gameObject()->GetComponent<platform::ui::RectTransform>();
  // The pointer goes to a position, not to a named object as in Press(), so the raycast has to
  // find the target by itself.
  events->PointerMove(rect->worldRect().center());
  ASSERT_TRUE(events->pointerOver()) << "nothing under the pointer";
  EXPECT_EQ(events->pointerOver()->name(), "Text");  // the label, whose press reaches the button
  EXPECT_FALSE(Logged("demo: OK pressed"));
  events->PointerDown();
  events->PointerUp();
  // No frame runs between the tap and this check, so the button's handler has to log during
  // PointerDown() or PointerUp().
  EXPECT_TRUE(Logged("demo: OK pressed, the picker shows " + picker->GetCurTime()));
  EXPECT_FALSE(Logged("demo: pressing OK"));  // the demo's own press comes later
  EXPECT_TRUE(log->Containing("Scene content").empty());
}

// The same content delivered as a hot-fix: the screen that the packaged bundle lacked is up.
TEST_F(DemoContentTest, TheScreenDeliveredAsAHotFixIsTheOneThatComesUp) {
  const fs::path packagedContent = packaged->path() / "Orlimet" / "Android" / "mainui_demo";
  fs::remove(packagedContent);
  fs::remove(packaged->path() / "Orlimet" / "Android" / "demo_ring.png");
  // The contents are read from the demo's source folder, because the copies in the packaged folder
  // have just been removed.
  std::vector<File> files = {{"mainui_demo", DemoFile("mainui_demo")}, {"demo_ring.png", DemoFile("demo_ring.png")}};
  RouteCheck(HotFixAnswer());
  server.Route(kListPath, HttpReply{.body = ListOf(files)});
  RouteFiles(files);
  Start();
  ASSERT_TRUE(RunUntil([&] { return Shown<HotfixUpdatePanel>(); }));
  Press(Panel<HotfixUpdatePanel>()->mConfirm);
  ASSERT_TRUE(RunUntil([&] { return Logged("demo: the home screen HomeScreen is up with 4 parts"); }));
  // The path must lead to the download folder, which shows that the resource lookup picks the
  // delivered bundle.
  EXPECT_EQ(MethodManager::GetResPath("mainui_demo"), (ResourceFolder() / "mainui_demo").string());
  auto ring = On<CircleImage>("Ring");
  ASSERT_TRUE(ring && ring->sprite());
  EXPECT_TRUE(On<UIButtonExtension>("OK"));
  EXPECT_FALSE(Logged("the home screen could not be loaded"));
}

}  // namespace

/*
 * Checks how GameConfig combines the packaged game.json with the stored serverVersion file, and
 * what it does to the log switch, the console and the error log. A test writes its files first and
 * then calls Make, because the constructor already loads the configuration. Most checks run over
 * tables of cases, with SCOPED_TRACE naming the one that fails. The log, manager and console state
 * is static and would leak from test to test, so the fixture resets it on both sides of each.
 */
#include "config/game_config.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/global.h"
#include "foundation/log_utils.h"
#include "foundation/manager_center.h"
#include "foundation/show_log.h"
#include "foundation/type_registry.h"
#include "platform/engine/file_io.h"
#include "platform/engine/object.h"
#include "support/engine_fixture.h"

namespace {

using namespace orlimet;
namespace fs = std::filesystem;

class GameConfigTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    LogUtils::ResetForTests();
    ManagerCenter::ResetForTests();
    SingletonTessel<ShowLog>::ResetForTests();
  }
  void TearDown() override {
    // Lets go of the player before the static state that its scene's components may use is reset.
    player.reset();
    SingletonTessel<ShowLog>::ResetForTests();
    ManagerCenter::ResetForTests();
    LogUtils::ResetForTests();
    EngineTest::TearDown();
  }
  fs::path ConfigPath() const { return packaged->path() / "Orlimet" / "Config" / "game.json"; }
  // The folder is named after the configured version, so "1.2" and "1.2.5" have separate version
  // files.
  fs::path VersionPath(const std::string& v) const {
    return persistent->path() / "archive" / "Orlimet" / v / "serverVersion";
  }
  // The second argument is pasted in as raw JSON members after a comma, so it must be valid and
  // not empty. Passing it replaces the default showLogFlag member.
  void Config(const std::string& version, const std::string& more = R"("showLogFlag":"false")") {
    WriteFile(ConfigPath(), R"({"version":")" + version + R"(","apiUrl":"http://v.test/api",)" + more + "}");
  }
  std::shared_ptr<GameConfig> Make() { return std::make_shared<GameConfig>("Orlimet"); }
  // The marker keeps a missing file apart from an empty one in a failed comparison.
  std::string Read(const fs::path& p) { return platform::engine::ReadWholeFile(p.string()).value_or("<none>"); }
};

// The first two parts come from the configuration and the other two from the last two parts of the
// file. A file with fewer than two parts counts for nothing, which gives 0.0.
TEST_F(GameConfigTest, TheAppVersionJoinsTheConfigurationAndTheVersionFile) {
  struct Case {
    std::string v;
    std::optional<std::string> file;
    std::string expected;
  };
  // In the last row ".." splits into three empty parts; the last two are joined to 3.4 with dots,
  // which gives "3.4..".
  const Case cases[] = {
      {"1.2", std::nullopt, "1.2.0.0"},
      {"1.2", "1.2.7.15", "1.2.7.15"},
      {"1.2", "9", "1.2.0.0"},
      {"1.2", "", "1.2.0.0"},
      {"1.2.5", "1.2.3.4", "1.2.3.4"},
      {"1.2", "x.y.c d. e", "1.2.c d. e"},  // taken as they stand
      {"3.4", "..", "3.4.."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.v + " / " + c.file.value_or("<no file>"));
    // Version 1.2 appears in several rows, so a file left by the row before would be read by the
    // next.
    fs::remove_all(persistent->path() / "archive");
    Config(c.v);
    if (c.file) WriteFile(VersionPath(c.v), *c.file);
    auto config = Make();
    EXPECT_EQ(config->Version(), c.expected);
    // The local version is the configured text uncut: "1.2.5" stays whole although only 1.2 goes
    // into the full version.
    EXPECT_EQ(config->LocalVersion(), c.v);
    // Read once: later changes to the file are not seen.
    WriteFile(VersionPath(c.v), "9.9.9.9");
    EXPECT_EQ(config->Version(), c.expected);
  }
}

TEST_F(GameConfigTest, AVersionWithOnePartIsAnErrorOnEveryRead) {
  for (const std::string v : {"1", ""}) {
    SCOPED_TRACE(v);
    log->Clear();
    Config(v);
    auto config = Make();
    EXPECT_EQ(config->Version(), "");
    EXPECT_EQ(config->Version(), "");
    // Two reads, two lines: unlike a good version, the failure is not remembered.
    EXPECT_EQ(log->Containing("version error !").size(), 2u);
    EXPECT_FALSE(config->CheckMainVersion("1.0"));
    config->UpdateVersion("1.2.3.4");  // nothing to write without A.B
    // For the empty version the path drops the version folder and points straight into
    // archive/Orlimet.
    EXPECT_FALSE(fs::exists(VersionPath(v)));
  }
}

TEST_F(GameConfigTest, UpdateVersionRewritesTheFileAtomically) {
  Config("1.2");
  auto config = Make();
  EXPECT_EQ(config->Version(), "1.2.0.0");
  config->UpdateVersion("1.2.8.20");
  EXPECT_EQ(config->Version(), "1.2.8.20");
  EXPECT_EQ(Read(VersionPath("1.2")), "1.2.8.20");
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(VersionPath("1.2").parent_path()))
    names.push_back(e.path().filename().string());
  // With the target as the only name in the folder, the write has left no temporary file behind.
  EXPECT_EQ(names, std::vector<std::string>{"serverVersion"});

  // One part, an empty text and null are all ignored: neither the remembered version nor the file
  // changes.
  for (const std::optional<std::string_view> ignored :
       {std::optional<std::string_view>("3"), std::optional<std::string_view>(""),
        std::optional<std::string_view>()}) {
    config->UpdateVersion(ignored);
    EXPECT_EQ(config->Version(), "1.2.8.20");
    EXPECT_EQ(Read(VersionPath("1.2")), "1.2.8.20");
  }
  // Two parts are enough, since only the last two are used: 7.15 becomes 1.2.7.15.
  config->UpdateVersion("7.15");
  EXPECT_EQ(Read(VersionPath("1.2")), "1.2.7.15");

  // Before any read of the version, the update still knows A and B.
  auto fresh = Make();
  fresh->UpdateVersion("5.6.1.1");
  EXPECT_EQ(Read(VersionPath("1.2")), "1.2.1.1");
  EXPECT_EQ(fresh->Version(), "1.2.1.1");
}

TEST_F(GameConfigTest, MainVersionsCompareTheFirstTwoParts) {
  struct Case {
    std::string v;
    std::optional<std::string> version;
    bool same;
    bool conversionError;
  };
  // In "1.x" the x is logged as a conversion error and counts as 0, so it matches 1.0. The last
  // row uses the largest 32-bit int for both parts and expects a plain mismatch.
  const Case cases[] = {
      {"1.2", "1.2.9.9", true, false},
      {"1.2", "1.3.0.0", false, false},
      {"1.2", "1", false, false},
      {"1.2", "", false, false},
      {"1.2", std::nullopt, false, false},
      {"1.2", ".2", false, false},
      {"2.2", "1.12", true, false},
      {"1.0", "1.x", true, true},
      {"1.2", "2147483647.2147483647", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.v + " / " + c.version.value_or("<null>"));
    log->Clear();
    Config(c.v);
    auto config = Make();
    EXPECT_EQ(config->CheckMainVersion(c.version), c.same);
    // Works both ways: the line must appear for the marked row and be absent for the others.
    // Clearing the log per row keeps an earlier error from counting.
    EXPECT_EQ(!log->Containing("StringToInt error from x").empty(), c.conversionError);
  }
}

TEST_F(GameConfigTest, TheModelAndTheEnvironment) {
  struct Case {
    const char* member;
    GameModel model;
  };
  // Only "native", in any letter case, selects Native. Another word, an empty text, null and a
  // missing member, as in the last row, all give Vesta.
  const Case cases[] = {{R"("model":"Native")", GameModel::Native}, {R"("model":"NATIVE")", GameModel::Native},
                        {R"("model":"native")", GameModel::Native}, {R"("model":"Stand")", GameModel::Vesta},
                        {R"("model":"")", GameModel::Vesta},        {R"("model":null)", GameModel::Vesta},
                        {R"("env":"x")", GameModel::Vesta}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.member);
    Config("1.2", c.member);
    EXPECT_EQ(Make()->GetModel(), c.model);
  }

  Config("1.2", R"("env":"prod")");
  auto config = Make();
  EXPECT_EQ(config->ApiURL(), "http://v.test/api");
  EXPECT_EQ(config->Environment(), "prod");
  // The set value hides the configured one without replacing it, so LocalEnvironment still returns
  // "prod" and setting an empty text brings it back.
  config->SetEnvironment("test");
  EXPECT_EQ(config->Environment(), "test");
  EXPECT_EQ(config->LocalEnvironment(), "prod");
  config->SetEnvironment("");
  EXPECT_EQ(config->Environment(), "prod");
}

TEST_F(GameConfigTest, TheLogSwitchAndTheHiddenConsole) {
  LogUtils::Init(nullptr);
  for (const char* flag : {"false", "yes"}) {
    SCOPED_TRACE(flag);
    log->Clear();
    // Switched on first, so that the false found below must come from building the configuration.
    LogUtils::showLogFlag = true;
    Config("1.2", std::string(R"("showLogFlag":")") + flag + "\"");
    Make();
    EXPECT_FALSE(LogUtils::showLogFlag);
    EXPECT_TRUE(player->scene().FindObjectsOfType<ShowLog>(true).empty());
    // The text "yes" is no boolean: it counts as false and logs one error, while "false" logs
    // none.
    EXPECT_EQ(log->Containing("StringToBool error from yes").size(), std::string(flag) == "yes" ? 1u : 0u);
  }

  Config("1.2", R"("showLogFlag":"true")");
  Make();
  EXPECT_TRUE(LogUtils::showLogFlag);
  auto consoles = player->scene().FindObjectsOfType<ShowLog>(true);
  // An assertion that stops the test, because the next line reads the first element.
  ASSERT_EQ(consoles.size(), 1u);
  EXPECT_FALSE(consoles[0]->gameObject()->activeSelf());
  // Hidden, it still collects.
  platform::engine::Debug::Log("collected");
  EXPECT_FALSE(ShowLog::logs().empty());
  ShowLog::ClearLogs();
}

TEST_F(GameConfigTest, AnUnloadableConfigurationStopsTheStartUpAfterItsLine) {
  struct Case {
    std::optional<std::string> text;  // no file when null
    const char* line;
  };
  // A missing, blank or null configuration gives the load error line. Broken JSON, an array and a
  // version that is a number instead of a text give the fault line.
  const Case cases[] = {
      {std::nullopt, "Load GameConfig Error!!"},
      {"", "Load GameConfig Error!!"},
      {" \n", "Load GameConfig Error!!"},
      {"null", "Load GameConfig Error!!"},
      {"{\"version\":", "FAULT/[ClientLog]:"},
      {"[1,2]", "FAULT/[ClientLog]:"},
      {"{\"version\":1.2}", "FAULT/[ClientLog]:"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.value_or("<no file>"));
    log->Clear();
    // Removes the previous row's file, so a row without text really finds none.
    fs::remove_all(packaged->path() / "Orlimet");
    if (c.text) WriteFile(ConfigPath(), *c.text);
    EXPECT_THROW(Make(), GameConfigError);
    EXPECT_FALSE(log->Containing(c.line).empty());
    EXPECT_FALSE(LogUtils::showLogFlag);
  }
}

TEST_F(GameConfigTest, RegisteredAndFoundByName) {
  Config("1.2");
  // Building a GameConfig does not register it; Singleton finds it only after it was added to the
  // ManagerCenter.
  EXPECT_EQ(GameConfig::Singleton(), nullptr);
  auto config = Make();
  ManagerCenter::Singleton().Add(config);
  EXPECT_EQ(GameConfig::Singleton(), config);
  RegisterGameConfig(TypeRegistry::Instance());
  EXPECT_EQ(Global::strMethodName(), "Orlimet");
  EXPECT_EQ(GameConfig::methodName(), "Orlimet");
}

}  // namespace

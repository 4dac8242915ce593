#include <gtest/gtest.h>

#include <filesystem>

#include "support/engine_fixture.h"
#include "platform/engine/file_io.h"
#include "platform/engine/packaged_files.h"
#include "platform/engine/prefs.h"

using namespace platform::engine;
using testing_support::EngineTest;

class FilesTest : public EngineTest {};

TEST_F(FilesTest, PreferencesSurviveAReloadAndLeaveNoTempFile) {
  PlayerPrefs::SetString("mobile", "13800000000");
  PlayerPrefs::SetInt("count", 7);
  EXPECT_EQ(PlayerPrefs::GetString("mobile"), "13800000000");
  EXPECT_EQ(PlayerPrefs::GetInt("missing", 5), 5);
  EXPECT_EQ(PlayerPrefs::GetInt("mobile", 5), 5);  // stored as a string, not an int
  // Move away and back: the store is read again from its file.
  Application::Settings().persistentDataPath = packaged->str();
  EXPECT_FALSE(PlayerPrefs::HasKey("mobile"));
  Application::Settings().persistentDataPath = persistent->str();
  EXPECT_EQ(PlayerPrefs::GetInt("count"), 7);
  int files = 0;
  for (auto& e : std::filesystem::directory_iterator(persistent->path())) {
    (void)e;
    ++files;
  }
  EXPECT_EQ(files, 1);
}

TEST_F(FilesTest, PackagedReaderServesOnlyItsOwnFolder) {
  WriteFile(packaged->path() / "Orlimet/Config/game.json", "{}");
  WriteFile(persistent->path() / "secret.txt", "no");
  EXPECT_EQ(PackagedFiles::Read("Orlimet/Config/game.json").value_or(""), "{}");
  EXPECT_EQ(PackagedFiles::Read(packaged->str() + "/Orlimet/Config/game.json").value_or(""), "{}");
  for (std::string bad : {std::string("../") + persistent->path().filename().string() + "/secret.txt",
                          persistent->str() + "/secret.txt", std::string("file:///etc/passwd"),
                          std::string("Orlimet/../../x"), std::string(""), std::string("Orlimet/missing")})
    EXPECT_FALSE(PackagedFiles::Read(bad)) << bad;
}

TEST(SafeRelativeName, Table) {
  struct Case {
    const char* name;
    bool safe;
  } cases[] = {
      {"a.txt", true},     {"dir/a.txt", true}, {"", false},       {"/abs", false},   {"..", false},
      {"a/../b", false},   {"./a", false},      {"a//b", false},   {"a\\b", false},   {"c:/x", false},
      {"http://x/y", false}, {"a/", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsSafeRelativeName(c.name), c.safe) << c.name;
}

TEST_F(FilesTest, AtomicWriteReplacesWholeFile) {
  auto path = persistent->str() + "/sub/file.bin";
  WriteFileAtomically(path, "first");
  WriteFileAtomically(path, "second");
  EXPECT_EQ(ReadWholeFile(path).value_or(""), "second");
  EXPECT_FALSE(ReadWholeFile(persistent->str() + "/nope"));
}

// The desktop player started with the Java doubles as its class path runs the Android forms
// of the bridges, so the script's calls reach the Java classes; without a class path the
// same script gets the portable fallbacks.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "support/engine_fixture.h"

namespace {

namespace fs = std::filesystem;

class PlayerBridgesTest : public testing::Test {
 protected:
  void SetUp() override {
    fs::copy(PLAYER_DEMO_BUNDLE, bundle.path(), fs::copy_options::recursive);
    const fs::path assembly = bundle.path() / "Orlimet" / "Android" / "Orlimet.bytes";
    fs::copy_file(BRIDGES_ASSEMBLY, assembly, fs::copy_options::overwrite_existing);
    fs::copy_file(std::string(BRIDGES_ASSEMBLY) + ".sig", assembly.string() + ".sig",
                  fs::copy_options::overwrite_existing);
  }

  // The player's whole output (log lines included) for a run of at most 300 frames.
  std::string Run(const std::string& extraArguments) {
    const std::string command = std::string("'") + PLAYER_EXE + "' --frames 300 --packaged '" + bundle.str() +
                                "' --persistent '" + persistent.str() + "' " + extraArguments + " 2>&1";
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return output;
    std::array<char, 4096> buffer{};
    while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) output.append(buffer.data(), n);
    exitCode = pclose(pipe);
    return output;
  }
  static bool Has(const std::string& output, const std::string& text) { return output.find(text) != std::string::npos; }

  testing_support::TempDir bundle, persistent;
  int exitCode = -1;
};

TEST_F(PlayerBridgesTest, WithAClassPathTheJavaClassesAnswer) {
  const std::string out = Run(std::string("--classpath '") + JAVA_DOUBLES_JAR + "'");
  EXPECT_EQ(exitCode, 0) << out;
  EXPECT_TRUE(Has(out, "bridges: done")) << out;
  // The maker's device class answers (its double gives empty texts); no fallback speaks.
  EXPECT_TRUE(Has(out, "bridges: url=[]")) << out;
  EXPECT_TRUE(Has(out, "bridges: client=[]")) << out;
  EXPECT_FALSE(Has(out, "mobile only")) << out;
  EXPECT_FALSE(Has(out, "Could not get class")) << out;
  EXPECT_FALSE(Has(out, "bridges: picked")) << out;  // the Java picker answers later, by message
}

TEST_F(PlayerBridgesTest, WithoutAClassPathTheFallbacksAnswer) {
  const std::string out = Run("");
  EXPECT_EQ(exitCode, 0) << out;
  EXPECT_TRUE(Has(out, "bridges: done")) << out;
  EXPECT_TRUE(Has(out, "mobile only")) << out;
  EXPECT_TRUE(Has(out, R"(bridges: client=[{"funName":"GetSystemVersion"}])")) << out;
}

}  // namespace

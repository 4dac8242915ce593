/*
 * Checks that the configured model decides what QuitApp does on Android: under "Native" the host
 * app gets a message and the player keeps running, otherwise the player quits. The Java doubles
 * record the calls that would reach the host.
 */
#include <gtest/gtest.h>

#include "config/game_config.h"
#include "foundation/manager_center.h"
#include "java/java_doubles.h"
#include "native/device.h"
#include "native/native_plugins.h"
#include "native_fixture.h"

namespace {

using orlimet::Client::NativePlugins;
using testing_support::JavaDoubles;

class QuitAppJniTest : public native_test::NativeTest {
 protected:
  void SetUp() override {
    NativeTest::SetUp();
    orlimet::ManagerCenter::ResetForTests();
    UseAndroidWithJava();
  }
  void TearDown() override {
    orlimet::ManagerCenter::ResetForTests();
    NativeTest::TearDown();
  }
  // The model is pasted into the JSON as it is, so it must not contain quotes or backslashes.
  void RegisterConfig(const std::string& model) {
    WriteFile(packaged->path() / "Orlimet" / "Config" / "game.json",
              R"({"version":"1.0","apiUrl":"","showLogFlag":"false","env":"","model":")" + model + R"("})");
    orlimet::ManagerCenter::Singleton().Add(std::make_shared<orlimet::GameConfig>("Orlimet"));
  }
};

TEST_F(QuitAppJniTest, InsideANativeHostTheHostIsAskedToTakeTheUserBack) {
  RegisterConfig("Native");
  auto device = NativePlugins::device();
  // Discards the calls made while the device was created, leaving only those of QuitApp for the
  // comparison.
  JavaDoubles::TakeCalls();
  JavaDoubles::Answer("Platform.ReceiveFromOrb", "ignored");
  device->QuitApp();
  // A frame passes first, so a delayed quit would be noticed.
  Frames(1);
  EXPECT_FALSE(player->HasQuit());
  EXPECT_EQ(JavaDoubles::TakeCalls(), std::vector<std::string>{R"(Platform.ReceiveFromOrb(String {"funName":"backToNative"}))"});
}

TEST_F(QuitAppJniTest, StandAloneNothingGoesToTheHost) {
  RegisterConfig("Vesta");
  auto device = NativePlugins::device();
  JavaDoubles::TakeCalls();
  device->QuitApp();
  Frames(1);
  EXPECT_TRUE(player->HasQuit());
  EXPECT_TRUE(JavaDoubles::TakeCalls().empty());
}

}  // namespace

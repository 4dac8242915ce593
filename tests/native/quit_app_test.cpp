#include <gtest/gtest.h>

#include "config/game_config.h"
#include "foundation/manager_center.h"
#include "foundation/type_registry.h"
#include "native/device.h"
#include "native/native_plugins.h"
#include "native_fixture.h"

namespace {

using orlimet::Client::NativePlugins;

class QuitAppTest : public native_test::NativeTest {
 protected:
  void SetUp() override {
    NativeTest::SetUp();
    orlimet::ManagerCenter::ResetForTests();
  }
  void TearDown() override {
    orlimet::ManagerCenter::ResetForTests();
    NativeTest::TearDown();
  }
  void RegisterConfig(const std::string& model) {
    WriteFile(packaged->path() / "Orlimet" / "Config" / "game.json",
              R"({"version":"1.0","apiUrl":"","showLogFlag":"false","env":"","model":")" + model + R"("})");
    orlimet::ManagerCenter::Singleton().Add(std::make_shared<orlimet::GameConfig>("Orlimet"));
  }
};

TEST_F(QuitAppTest, StandAloneTheAppQuits) {
  RegisterConfig("Vesta");
  NativePlugins::device()->QuitApp();
  Frames(1);
  EXPECT_TRUE(player->HasQuit());
}

TEST_F(QuitAppTest, InsideANativeHostTheAppKeepsRunning) {
  RegisterConfig("native");
  NativePlugins::device()->QuitApp();
  Frames(2);
  EXPECT_FALSE(player->HasQuit());
}

TEST_F(QuitAppTest, WithoutAConfigurationItRaises) {
  EXPECT_THROW(NativePlugins::device()->QuitApp(), orlimet::InvalidOperationError);
  Frames(1);
  EXPECT_FALSE(player->HasQuit());
}

}  // namespace

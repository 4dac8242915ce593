#include <gtest/gtest.h>

#include "bindings/bindings.h"
#include "bridges_fixture.h"
#include "java/java_doubles.h"
#include "native_fixture.h"
#include "platform/script/script_domain.h"
#include "scripthost/orlimet_method_adapter.h"

namespace {

using platform::script::ScriptDomain;
using testing_support::JavaDoubles;

class BindBridgesAndroidTest : public native_test::NativeTest {
 protected:
  void SetUp() override {
    NativeTest::SetUp();
    UseAndroidWithJava();
    domain = ScriptDomain::Create();
    orlimet::BindBridges(*domain);
    orlimet::OrlimetMethodAdapter().DelegaterRegister(domain.get());
  }
  void TearDown() override {
    domain.reset();
    NativeTest::TearDown();
  }
  std::string Run(const std::string& code) { return domain->Execute(code).ToText(); }
  void PickerAnswers(const std::string& imagePath) {
    JavaDoubles::ReplyWith("PhotoPickerManager.PickImage", "NativePlugins", "PickImageFinished",
                           R"({"image-path":")" + imagePath + R"(","finish-reason":"pick-image-selected"})");
  }
  std::shared_ptr<ScriptDomain> domain;
};

TEST_F(BindBridgesAndroidTest, TheScriptReceivesATextureAndFileUrls) {
  const std::string photo = bridges_test::WritePng(persistent->str() + "/photo.png", 12, 9, {1, 1, 1, 255});
  PickerAnswers(photo);
  Run(R"(
    got = nil
    Client.NativePlugins.mediaLibrary:PickImageFromALBUM(function(reason, texture)
      got = tostring(reason) .. ' ' .. texture.width .. 'x' .. texture.height
    end))");
  JavaDoubles::AwaitThreads();
  ASSERT_TRUE(bridges_test::FramesUntil(*player, [&] { return !domain->Execute("return got").IsNil(); }));
  EXPECT_EQ(Run("return got"), "0 12x9");

  PickerAnswers("/p/a.jpg;/p/b.jpg;/p/c.jpg");
  Run(R"(
    local lib = Client.NativePlugins.mediaLibrary
    lib:SetMutiSelectCount(2)
    lib:MultiSlectImage(function(reason, urls) got = tostring(reason) .. ' ' .. table.concat(urls, ' ') end))");
  JavaDoubles::AwaitThreads();
  Frames(1);
  EXPECT_EQ(Run("return got"), "0 file:///p/a.jpg file:///p/b.jpg");
}

}  // namespace

#include <gtest/gtest.h>

#include "bindings/bindings.h"
#include "java/java_doubles.h"
#include "native_fixture.h"
#include "support/bound_domain.h"
#include "support/png_files.h"

namespace {

using testing_support::JavaDoubles;

class BindBridgesAndroidTest
    : public testing_support::BoundDomainTest<native_test::NativeAndroidTest, &orlimet::BindBridges> {
 protected:
  void PickerAnswers(const std::string& imagePath) {
    JavaDoubles::ReplyWith("PhotoPickerManager.PickImage", "NativePlugins", "PickImageFinished",
                           R"({"image-path":")" + imagePath + R"(","finish-reason":"pick-image-selected"})");
  }
};

TEST_F(BindBridgesAndroidTest, TheScriptReceivesATextureAndFileUrls) {
  const std::string photo = testing_support::WritePng(persistent->str() + "/photo.png", 12, 9, {1, 1, 1, 255});
  PickerAnswers(photo);
  Run(R"(
    got = nil
    Client.NativePlugins.mediaLibrary:PickImageFromALBUM(function(reason, texture)
      got = tostring(reason) .. ' ' .. texture.width .. 'x' .. texture.height
    end))");
  JavaDoubles::AwaitThreads();
  ASSERT_TRUE(testing_support::RunFramesUntil(*player, [&] { return !domain->Execute("return got").IsNil(); }));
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

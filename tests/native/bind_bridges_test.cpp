#include <gtest/gtest.h>

#include "bindings/bindings.h"
#include "native/media_library.h"
#include "native_fixture.h"
#include "support/bound_domain.h"

namespace {

using BindBridgesTest = testing_support::BoundDomainTest<native_test::NativeTest, &orlimet::BindBridges>;

TEST_F(BindBridgesTest, TheScriptPicksThroughThePortableLibrary) {
  EXPECT_EQ(Run(R"(
    local lib = Client.NativePlugins.mediaLibrary
    lib:SetMutiSelectCount(2)
    lib:SetAllowsImageEditing(true)
    lib:SetPopoverPoint(Vector2(3, 4))
    picked = 'none'
    lib:PickImageFromALBUM(function(reason, texture) picked = reason end)
    lib:MultiSlectImage(function(reason, urls) multi = tostring(reason) .. ' ' .. tostring(urls) end)
    return picked)"),
            "none");
  player->SendMessage("NativePlugins", "PickImageFinished", "{}");
  Frames(1);
  const std::string failed = std::to_string(static_cast<int>(orlimet::Client::NativePlugin::ePickImageFinishReason::FAILED));
  EXPECT_EQ(Run("return multi"), failed + " nil");
  EXPECT_EQ(Run("return Client.NativePlugin.ePickImageFinishReason.FAILED"), failed);
}

TEST_F(BindBridgesTest, CallbacksOfAnotherShapeAreRefusedAtTheHandover) {
  EXPECT_EQ(Run(R"(
    local ok, err = pcall(function()
      Client.NativePlugins.mediaLibrary:PickImageFromALBUM(function(a, b, c) end)
    end)
    return tostring(ok))"),
            "false");
}

}  // namespace

#include <gtest/gtest.h>

#include "bindings/bind_native.h"
#include "native_fixture.h"
#include "support/bound_domain.h"

namespace {

using BindNativeTest = testing_support::BoundDomainTest<native_test::NativeTest, &orlimet::BindNative>;

TEST_F(BindNativeTest, TheScriptReachesTheDeviceFallbacks) {
  EXPECT_EQ(Run("return '[' .. Client.NativePlugins.device:GetURLConnection() .. ']'"), "[]");
  EXPECT_EQ(Run("return Client.NativePlugins.device:GetMicAuth()"), "0");
  EXPECT_EQ(Run(R"(
    local called = false
    Client.NativePlugins.device:GetMute(function(v) called = true end)
    return tostring(called))"),
            "false");
  EXPECT_EQ(Lines(), (std::vector<native_test::ShellLine>{{'D', "mobile only"}, {'D', "Mobile Only"}}));
}

TEST_F(BindNativeTest, CallClientFunFromTheScript) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"d:CallClientFun('GetSystemVersion')", R"({"funName":"GetSystemVersion"})"},
      {"d:CallClientFun('GetSystemVersion', nil)", R"({"funName":"GetSystemVersion"})"},
      {"d:CallClientFun('Open', {})", R"({"funName":"Open","params":{}})"},
      {"d:CallClientFun('Open', {b = '2', a = '1', ['名'] = '值'})", R"({"funName":"Open","params":{"a":"1","b":"2","名":"值"}})"},
  };
  for (const auto& [call, text] : cases)
    EXPECT_EQ(Run("local d = Client.NativePlugins.device return " + call), text) << call;
}

TEST_F(BindNativeTest, WithoutJavaTheSpeechFacadeRaisesAScriptError) {
  EXPECT_EQ(Run(R"(
    local ok, err = pcall(function() return Client.NativePlugin.ChivoxEngine.Singleton:GetSerialnumber() end)
    return tostring(ok) .. ' ' .. tostring(string.find(err, 'no Java runtime', 1, true) ~= nil))"),
            "false true");
}

}  // namespace

#include <gtest/gtest.h>

#include "bindings/bind_native.h"
#include "java/java_doubles.h"
#include "native_fixture.h"
#include "support/bound_domain.h"

namespace {

using testing_support::JavaDoubles;
using BindNativeJniTest = testing_support::BoundDomainTest<native_test::NativeAndroidTest, &orlimet::BindNative>;

TEST_F(BindNativeJniTest, DeviceMembersReachJava) {
  JavaDoubles::Answer("Platform.GetMute", "2");
  JavaDoubles::Answer("Platform.GetMicAuth", "1");
  JavaDoubles::Answer("Platform.GetURLConnection", "proxy:3128");
  JavaDoubles::Answer("Platform.ReceiveFromOrb", "29");
  EXPECT_EQ(Run(R"(
    local d = Client.NativePlugins.device
    local mute
    d:GetMute(function(v) mute = v end)
    return mute .. ' ' .. d:GetMicAuth() .. ' ' .. d:GetURLConnection() .. ' ' .. d:CallClientFun('GetSystemVersion'))"),
            "1 1 proxy:3128 29");
  EXPECT_EQ(JavaDoubles::TakeCalls(),
            (std::vector<std::string>{"Platform.getInstance(Activity currentActivity)", "Platform.GetMute()",
                                      "Platform.GetMicAuth()", "Platform.GetURLConnection()",
                                      R"(Platform.ReceiveFromOrb(String {"funName":"GetSystemVersion"}))"}));
}

TEST_F(BindNativeJniTest, SpeechEvaluationRoundTripThroughTheScript) {
  JavaDoubles::ReplyWith("AIEngineHelper.ChivoxNew", "NativePlugins", "OnChivoxInitComplete", "1");
  JavaDoubles::ReplyWith("AIEngineHelper.ChivoxStart", "NativePlugins", "OnChivoxMessageReceived", "{\"overall\":88}");
  JavaDoubles::Answer("AIEngineHelper.IsRecording", "1");
  Run(R"(
    local device = Client.NativePlugins.device   -- the speech messages reach the facade through it
    local engine = Client.NativePlugin.ChivoxEngine.Singleton
    Results = {}
    engine:ChivoxNew('{"appKey":"k"}', function(ok) Results[#Results + 1] = 'started ' .. tostring(ok) end)
    engine:ChivoxStart('{"refText":"苹果"}', function(r) Results[#Results + 1] = r end)
    Recording = engine:IsRecording())");
  JavaDoubles::AwaitThreads();
  Frames(1);
  // Each answer comes from a Java thread of its own, so they may arrive in either order.
  EXPECT_EQ(Run("table.sort(Results) return table.concat(Results, '|') .. ' ' .. tostring(Recording)"),
            R"(started true|{"overall":88} true)");
  EXPECT_EQ(Run("local e = Client.NativePlugin.ChivoxEngine.Singleton return e:GetSerialnumber() .. ' ' .. e:GetDeviceID()"),
            "serial_number device_id");
}

}  // namespace

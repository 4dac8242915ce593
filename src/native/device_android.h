#pragma once
// The device service on Android: eleven operations go to the maker's Platform class.

#include <string>

#include "native/device.h"
#include "native/java_class_static_agent.h"
#include "platform/java/java_value.h"

namespace orlimet::Client::NativePlugin {

class DeviceAndroid : public Device {
 public:
  static constexpr std::string_view kFullName = "Client.NativePlugin.DeviceAndroid";

  class AndroidGlobalPlatform : public Android::JavaClassStaticAgent<AndroidGlobalPlatform> {
   public:
    std::string mJavaClassName() const override { return "com.quorvel.common.device.Platform"; }
  };

  // Fetches the Platform instance for the host Activity; without one, every Java call of
  // this component raises platform::java::JavaNullReference.
  DeviceAndroid();

  std::string GetURLConnection() override;
  std::string GetChannel() override;
  void GetMute(std::function<void(const std::string&)> action) override;
  int GetCamAuth() override;
  int GetMicAuth() override;
  bool HasInstallWechat() override;
  bool HasInstallTerravin() override;
  bool OpenTerravin() override;
  void TelPhone(const std::string& phoneNumber) override;
  std::string GetFriendApp() override;
  std::string CallClientFun(const std::string& funName, const std::optional<ClientFunArgs>& args) override;
  std::string TypeName() const override { return "Client.NativePlugin.DeviceAndroid"; }

  AndroidGlobalPlatform& Plugin;

 private:
  const platform::java::JavaObject& PluginPlatform() const { return mPluginPlatform; }
  platform::java::JavaObject mPluginPlatform;
};

}  // namespace orlimet::Client::NativePlugin

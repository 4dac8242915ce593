#pragma once
// Device services and host-app messaging: a portable component with a fallback for every
// operation; DeviceAndroid forwards most of them to the maker's Java class.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/object.h"

namespace orlimet::Client::NativePlugin {

// The entries of a host-app call's "params", in the order they are written.
using ClientFunArgs = std::vector<std::pair<std::string, std::string>>;

class Device : public platform::engine::Component {
 public:
  static constexpr std::string_view kFullName = "Client.NativePlugin.Device";

  virtual std::string GetURLConnection();
  virtual std::string GetChannel();
  virtual std::string GetDeviceName();
  virtual std::string GetIdentifier();
  virtual std::string GetTotalMemory();
  virtual void OpenAppStore(const std::string& url);
  virtual void GetMute(std::function<void(const std::string&)> action);
  virtual int GetCamAuth();
  virtual int GetMicAuth();
  virtual bool HasInstallWechat();
  virtual bool HasInstallTerravin();
  virtual bool OpenTerravin();
  virtual void TelPhone(const std::string& phoneNumber);
  virtual void SystemMute(const std::string& code);
  virtual void OpenSystemSetting();
  virtual std::string GetFriendApp();
  // The message {"funName":...,"params":{...}} for the host app; "params" only when args is
  // given. On Android the host app's answer to it.
  virtual std::string CallClientFun(const std::string& funName, const std::optional<ClientFunArgs>& args);

  // Quits when the app runs stand-alone; inside a native host it asks the host to take the
  // user back and keeps running.
  void QuitApp();

  // Receivers of the speech engine's Java messages.
  void OnChivoxMessageReceived(const std::string& message);
  void OnChivoxInitComplete(const std::string& str);

  bool AcceptsMessage(std::string_view method) const override;
  void OnMessage(std::string_view method, const std::string& argument) override;
  std::string TypeName() const override { return "Client.NativePlugin.Device"; }
};

}  // namespace orlimet::Client::NativePlugin

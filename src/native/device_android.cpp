/*
 * Forwards device operations to one Java Platform instance, which the constructor fetches and the
 * component keeps for its whole life. Operations without an override here keep the results of
 * Device. Answers come back synchronously as return values, except that GetMute hands its answer
 * to a callback.
 */
#include "native/device_android.h"

#include "native/vesta_player.h"
#include "platform/java/java_runtime.h"

namespace orlimet::Client::NativePlugin {

DeviceAndroid::DeviceAndroid() : Plugin(AndroidGlobalPlatform::Singleton()) {
  // The agent logs a failing getInstance and returns an empty object, so that failure does not
  // stop construction and shows only in later calls.
  mPluginPlatform = Plugin.CallStatic<platform::java::JavaObject>("getInstance", Android::VestaPlayer::CurrentActivity());
}

std::string DeviceAndroid::GetURLConnection() { return PluginPlatform().Call<std::string>("GetURLConnection"); }

std::string DeviceAndroid::GetChannel() { return PluginPlatform().Call<std::string>("GetChannel"); }

void DeviceAndroid::GetMute(std::function<void(const std::string&)> action) {
  const int mute = PluginPlatform().Call<int>("GetMute");
  // The action runs before GetMute returns, and any nonzero answer becomes "1".
  if (action) action(mute != 0 ? "1" : "0");
}

int DeviceAndroid::GetCamAuth() { return PluginPlatform().Call<int>("GetCameraAuth"); }

int DeviceAndroid::GetMicAuth() { return PluginPlatform().Call<int>("GetMicAuth"); }

// Java methods are found by name, so this spelling is part of the call.
bool DeviceAndroid::HasInstallWechat() { return PluginPlatform().Call<bool>("isWeixinAvilable"); }

bool DeviceAndroid::HasInstallTerravin() { return PluginPlatform().Call<bool>("HasInstallTerravin"); }

bool DeviceAndroid::OpenTerravin() { return PluginPlatform().Call<bool>("OpenTerravin"); }

// The Java side dials on its own; the number is not passed.
void DeviceAndroid::TelPhone(const std::string&) { PluginPlatform().Call("TelPhone"); }

std::string DeviceAndroid::GetFriendApp() { return PluginPlatform().Call<std::string>("GetFriendApp"); }

std::string DeviceAndroid::CallClientFun(const std::string& funName, const std::optional<ClientFunArgs>& args) {
  // The qualified call runs the base version, which builds the JSON; an unqualified one would call
  // this override again without end.
  return PluginPlatform().Call<std::string>("ReceiveFromOrb", Device::CallClientFun(funName, args));
}

}  // namespace orlimet::Client::NativePlugin

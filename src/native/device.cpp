/*
 * Answers device questions from the engine's settings or with fixed values, and logs a line for
 * most operations that have no portable form. CallClientFun only builds the JSON text here;
 * QuitApp calls it virtually, so a subclass that overrides it can deliver the message.
 * Speech-engine messages arrive by name through OnMessage and go on to ChivoxEngine.
 */
#include "native/device.h"

#include "config/game_config.h"
#include "foundation/log_utils.h"
#include "foundation/string_utils.h"
#include "native/chivox_engine.h"
#include "platform/engine/application.h"
#include "platform/json/json.h"

namespace orlimet::Client::NativePlugin {

using platform::engine::Application;

std::string Device::GetURLConnection() {
  LogUtils::Log("mobile only");
  return "";
}

std::string Device::GetChannel() { return "Android"; }

std::string Device::GetDeviceName() { return Application::Settings().deviceName; }

std::string Device::GetIdentifier() { return Application::Settings().deviceUniqueIdentifier; }

std::string Device::GetTotalMemory() {
  return StringUtils::LinkText({std::to_string(Application::Settings().systemMemorySize), "MB"});
}

void Device::OpenAppStore(const std::string&) { LogUtils::Log("ios only!"); }

// The action is dropped without being run, so a caller gets no answer through it here.
void Device::GetMute(std::function<void(const std::string&)>) { LogUtils::Log("Mobile Only"); }

int Device::GetCamAuth() { return 0; }

int Device::GetMicAuth() { return 0; }

bool Device::HasInstallWechat() {
  LogUtils::Log("mobole only");
  return false;
}

bool Device::HasInstallTerravin() {
  LogUtils::Log("mobole only");
  return false;
}

bool Device::OpenTerravin() {
  LogUtils::Log("mobole Only");
  return false;
}

void Device::TelPhone(const std::string&) { LogUtils::Log("mobole onley"); }

void Device::SystemMute(const std::string&) { LogUtils::Log("iOS Only"); }

void Device::OpenSystemSetting() { LogUtils::Log("iOS Only"); }

std::string Device::GetFriendApp() {
  LogUtils::Log("mobile only");
  return "";
}

std::string Device::CallClientFun(const std::string& funName, const std::optional<ClientFunArgs>& args) {
  platform::json::Value message = platform::json::Value::object();
  message["funName"] = funName;
  // No args leaves "params" out, as in {"funName":"backToNative"}; an empty list still writes
  // "params" as an empty object.
  if (args) {
    platform::json::Value params = platform::json::Value::object();
    // Assigning by key means that a key given twice keeps its last value.
    for (const auto& [key, value] : *args) params[key] = value;
    message["params"] = std::move(params);
  }
  return platform::json::Dump(message);
}

void Device::QuitApp() {
  auto config = GameConfig::Singleton();
  // Without the config there is no telling whether to quit or to ask the host, so neither is done
  // and the caller gets the error.
  if (!config) throw InvalidOperationError("QuitApp needs the registered GameConfig to know how the app runs");
  if (config->GetModel() == GameModel::Vesta) {
    Application::Quit();
    return;
  }
  // Inside a native host the host decides when to leave; its answer is not needed.
  CallClientFun("backToNative", std::nullopt);
}

void Device::OnChivoxMessageReceived(const std::string& message) { ChivoxEngine::Singleton().OnCallBack(message); }

void Device::OnChivoxInitComplete(const std::string& str) {
  // An empty text is ignored and the stored completion does not run. Otherwise the number decides:
  // 1 reports success, any other number reports failure.
  if (str.empty()) return;
  ChivoxEngine::Singleton().OnChivoxInitComplete(StringUtils::StringToInt(str) == 1);
}

bool Device::AcceptsMessage(std::string_view method) const {
  // These names have to match the branches of OnMessage: a name added only here would be accepted
  // and then dropped without a trace.
  return method == "OnChivoxInitComplete" || method == "OnChivoxMessageReceived";
}

void Device::OnMessage(std::string_view method, const std::string& argument) {
  if (method == "OnChivoxInitComplete") OnChivoxInitComplete(argument);
  else if (method == "OnChivoxMessageReceived") OnChivoxMessageReceived(argument);
}

}  // namespace orlimet::Client::NativePlugin

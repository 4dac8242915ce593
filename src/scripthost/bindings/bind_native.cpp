#include "scripthost/bindings/bind_native.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "native/chivox_engine.h"
#include "native/device.h"
#include "native/native_plugins.h"

namespace orlimet {

namespace {

using Client::NativePlugin::ChivoxEngine;
using Client::NativePlugin::ClientFunArgs;
using Client::NativePlugin::Device;
using StringAction = std::function<void(const std::string&)>;

// A script table has no order of its own: its entries are written in key order, so the same
// table always gives the same text.
std::optional<ClientFunArgs> ArgsOf(const std::optional<std::map<std::string, std::string>>& table) {
  if (!table) return std::nullopt;
  return ClientFunArgs(table->begin(), table->end());
}

}  // namespace

void BindNative(platform::script::ScriptDomain& d) {
  d.Class<Client::NativePlugins>("Client.NativePlugins").StaticProperty("device", [] {
    return Client::NativePlugins::device();
  });

  d.Class<Device>("Client.NativePlugin.Device")
      .Method("GetURLConnection", &Device::GetURLConnection)
      .Method("CallClientFun", [](Device& self, const std::string& funName) {
        return self.CallClientFun(funName, std::nullopt);
      })
      .Method("CallClientFun",
              [](Device& self, const std::string& funName, std::optional<std::map<std::string, std::string>> args) {
                return self.CallClientFun(funName, ArgsOf(args));
              })
      .Method("QuitApp", &Device::QuitApp)
      .Method("GetMute", [](Device& self, StringAction action) { self.GetMute(std::move(action)); })
      .Method("GetMicAuth", &Device::GetMicAuth);

  d.Class<ChivoxEngine>("Client.NativePlugin.ChivoxEngine")
      .StaticProperty("Singleton", [] { return ChivoxEngine::SharedSingleton(); })
      .Method("ChivoxNew", [](ChivoxEngine& self, const std::string& jsonConfig, std::function<void(bool)> complete) {
        self.ChivoxNew(jsonConfig, std::move(complete));
      })
      .Method("ChivoxStart", [](ChivoxEngine& self, const std::string& jsonParam, StringAction callback) {
        return self.ChivoxStart(jsonParam, std::move(callback));
      })
      .Method("ChivoxStop", &ChivoxEngine::ChivoxStop)
      .Method("ChivoxDelete", &ChivoxEngine::ChivoxDelete)
      .Method("IsRecording", &ChivoxEngine::IsRecording)
      .Method("PutbackAudio", &ChivoxEngine::PutbackAudio)
      .Method("GetSerialnumber", &ChivoxEngine::GetSerialnumber)
      .Method("GetDeviceID", &ChivoxEngine::GetDeviceID)
      .Method("AiengineOpt", &ChivoxEngine::AiengineOpt)
      .Method("GetRecordFile", &ChivoxEngine::GetRecordFile);
}

}  // namespace orlimet

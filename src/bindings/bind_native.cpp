/*
 * Exposes the device services, the speech engine and the web view facade to scripts. BindNative
 * registers the first two itself and leaves the web view, with the manager types it builds on, to
 * BindWebView. Most members are bound directly as member pointers; lambdas step in where an
 * optional table has to be converted or where a call should return its own object. The script is
 * on both sides of the web view: it calls the facade and also supplies the adapter behind it.
 */
#include "bindings/bind_native.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "foundation/i_manager.h"
#include "foundation/manager_center.h"
#include "native/chivox_engine.h"
#include "native/device.h"
#include "native/native_plugins.h"
#include "native/native_web_view.h"
#include "platform/engine/math_types.h"
#include "platform/script/binder.h"

namespace orlimet {

namespace {

using Client::NativePlugin::ChivoxEngine;
using Client::NativePlugin::ClientFunArgs;
using Client::NativePlugin::Device;
using platform::script::Pick;

// A script table has no order of its own: its entries are written in key order, so the same
// table always gives the same text.
std::optional<ClientFunArgs> ArgsOf(const std::optional<std::map<std::string, std::string>>& table) {
  // Nil stays nullopt and an empty table becomes an empty list, so CallClientFun can tell "no
  // arguments" from "none given in the table".
  if (!table) return std::nullopt;
  // std::map orders its keys as plain strings, not as numbers: "10" comes before "9", and "B"
  // before "a".
  return ClientFunArgs(table->begin(), table->end());
}

// The script provides the web view: it makes the facade, registers it, sets its own class as
// the back end (INativeWebViewAdapter, through its cross-binding adaptor) and calls the
// operations.
void BindWebView(platform::script::ScriptDomain& d) {
  using platform::engine::GameObject;
  using platform::engine::Handle;
  using platform::engine::Vector2;
  // NativeWebView names IManager as its base further down, and ManagerCenter's Add is how the
  // script registers the facade it has made.
  d.Class<IManager>("IManager").Method("UnInit", &IManager::UnInit);
  // The registry lives for the process, longer than any domain.
  d.Class<ManagerCenter>("ManagerCenter")
      .StaticProperty("Singleton", &ManagerCenter::Singleton)
      .Method("Add", &ManagerCenter::Add);
  // Bound without members: the script does not call the adapter through this class, but SetAdapter
  // needs the type to be known by name.
  d.Class<INativeWebViewAdapter>("INativeWebViewAdapter");
  // Init has two forms, without arguments and with a scene object and a point; Pick selects each
  // by signature, and both share one script name. Names such as Destory are the script's interface
  // and must match its calls.
  d.Class<NativeWebView>("NativeWebView")
      .Base<IManager>()
      .Constructor<>()
      .StaticProperty("Singleton", &NativeWebView::Singleton)
      .Field("mWebView", &NativeWebView::mWebView)
      .Method("SetAdapter",
              [](std::shared_ptr<NativeWebView> self, std::shared_ptr<INativeWebViewAdapter> webView) {
                // Returning self lets the script chain the next call, for example SetAdapter
                // followed by Init. Taking self as a shared_ptr means the returned value shares
                // ownership with the caller's.
                self->SetAdapter(std::move(webView));
                return self;
              })
      .Method("Init", Pick<void()>(&NativeWebView::Init))
      .Method("Init", Pick<void(Handle<GameObject>, Vector2)>(&NativeWebView::Init))
      .Method("Load", &NativeWebView::Load)
      .Method("LoadHtml", &NativeWebView::LoadHtml)
      .Method("RegisterFunction", &NativeWebView::RegisterFunction)
      .Method("Hide", &NativeWebView::Hide)
      .Method("Destory", &NativeWebView::Destory)
      .Method("SetUserAgent", &NativeWebView::SetUserAgent)
      .Method("CallFunction", &NativeWebView::CallFunction)
      .Method("GoBack", &NativeWebView::GoBack)
      .Method("GoForward", &NativeWebView::GoForward)
      .Method("Reload", &NativeWebView::Reload)
      .Method("CleanCache", &NativeWebView::CleanCache)
      .Method("UnInit", &NativeWebView::UnInit);
}

}  // namespace

void BindNative(platform::script::ScriptDomain& d) {
  // BindBridges opens the same class name to add mediaLibrary, so the two properties of
  // Client.NativePlugins are bound in separate places.
  d.Class<Client::NativePlugins>("Client.NativePlugins").StaticProperty("device", &Client::NativePlugins::device);

  d.Class<Device>("Client.NativePlugin.Device")
      .Method("GetURLConnection", &Device::GetURLConnection)
      .Method("CallClientFun", [](Device& self, const std::string& funName) {
        // The one-argument form sends nullopt, the same value that a nil table gives in the
        // two-argument form.
        return self.CallClientFun(funName, std::nullopt);
      })
      .Method("CallClientFun",
              [](Device& self, const std::string& funName, std::optional<std::map<std::string, std::string>> args) {
                return self.CallClientFun(funName, ArgsOf(args));
              })
      .Method("QuitApp", &Device::QuitApp)
      .Method("GetMute", &Device::GetMute)
      .Method("GetMicAuth", &Device::GetMicAuth);

  d.Class<ChivoxEngine>("Client.NativePlugin.ChivoxEngine")
      .StaticProperty("Singleton", &ChivoxEngine::SharedSingleton)
      .Method("ChivoxNew", &ChivoxEngine::ChivoxNew)
      .Method("ChivoxStart", &ChivoxEngine::ChivoxStart)
      .Method("ChivoxStop", &ChivoxEngine::ChivoxStop)
      .Method("ChivoxDelete", &ChivoxEngine::ChivoxDelete)
      .Method("IsRecording", &ChivoxEngine::IsRecording)
      .Method("PutbackAudio", &ChivoxEngine::PutbackAudio)
      .Method("GetSerialnumber", &ChivoxEngine::GetSerialnumber)
      .Method("GetDeviceID", &ChivoxEngine::GetDeviceID)
      .Method("AiengineOpt", &ChivoxEngine::AiengineOpt)
      .Method("GetRecordFile", &ChivoxEngine::GetRecordFile);

  BindWebView(d);
}

}  // namespace orlimet

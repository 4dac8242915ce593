// The script's way to the network: the HTTP request facade, the requests it builds, and the
// version check's entries.

#include <memory>
#include <optional>
#include <string>

#include "bindings/bindings.h"
#include "platform/http/http_request.h"
#include "platform/script/binder.h"
#include "scripthost/net_work_manager.h"
#include "startup/update_data.h"
#include "startup/version_upgrade_manager.h"

namespace orlimet {

using platform::http::HTTPMethods;
using platform::http::HTTPRequest;
using platform::http::HTTPRequestStates;
using platform::script::Defaults;
using platform::script::ScriptDomain;
using platform::script::ScriptFunction;
using platform::script::ToCallback;

namespace {

using TextAction = std::function<void(const std::string&)>;

// The two forms of CreateMessage take the same arguments; the failure callback's declared
// parameters tell which one the script means.
std::shared_ptr<HTTPRequest> CreateMessage(HTTPMethods method, const std::string& url, const ScriptFunction& success,
                                           const ScriptFunction& failure) {
  // The success callback has a single form, taking text, so it is converted once and used by both
  // branches.
  auto onSuccess = ToCallback<TextAction>(success);
  // The function is tested before its parameters are counted, so a missing failure callback goes
  // to the text form below. A function declared without parameters counts 0 and is bound as
  // void(); function(msg) counts 1 and receives the text.
  if (failure && failure.ParameterCount() == 0)
    return NetWorkManager::CreateMessage(method, url, onSuccess, ToCallback<std::function<void()>>(failure));
  return NetWorkManager::CreateMessage(method, url, onSuccess, ToCallback<TextAction>(failure));
}

// The enums registered here are the types behind CreateMessage's first argument and, by name, the
// request's MethodType and State.
void BindRequests(ScriptDomain& d) {
  d.Enum<HTTPMethods>("HTTPMethods", {{"Get", HTTPMethods::Get},
                                      {"Head", HTTPMethods::Head},
                                      {"Post", HTTPMethods::Post},
                                      {"Put", HTTPMethods::Put},
                                      {"Delete", HTTPMethods::Delete},
                                      {"Patch", HTTPMethods::Patch},
                                      {"Merge", HTTPMethods::Merge},
                                      {"Options", HTTPMethods::Options}});
  // The state names come from the table in the HTTP layer, so there is no second list to keep in
  // step with the enum, unlike the methods above.
  d.Enum<HTTPRequestStates>("HTTPRequestStates", platform::http::kHTTPRequestStateNames);
  // Uri is handed over as its absolute text, so the script needs no binding for the address type.
  // RawData has a setter, while Uri, MethodType and State can only be read. AddBinaryData may be
  // called without its last two arguments, which then become an empty string and kDefaultMimeType.
  d.Class<HTTPRequest>("HTTPRequest")
      .Property("Uri", [](const HTTPRequest& r) { return r.GetUri().AbsoluteUri(); })
      .Property("MethodType", &HTTPRequest::MethodType)
      .Property("State", &HTTPRequest::State)
      .Property("RawData", &HTTPRequest::RawData, &HTTPRequest::SetRawData)
      .Method("AddHeader", &HTTPRequest::AddHeader)
      .Method("SetHeader", &HTTPRequest::SetHeader)
      .Method("AddField", [](HTTPRequest& r, const std::string& name, const std::string& value) { r.AddField(name, value); })
      .Method("AddBinaryData", &HTTPRequest::AddBinaryData, Defaults(std::string(), HTTPRequest::kDefaultMimeType))
      .Method("Send", &HTTPRequest::Send)
      .Method("Abort", &HTTPRequest::Abort);
}

// CreateMessage is bound to the local function above, not to NetWorkManager's own overloads: the
// script sees one name, and the choice between the two forms is made there.
void BindFacade(ScriptDomain& d) {
  d.Class<NetWorkManager>("NetWorkManager")
      .StaticFunction("CreateMessage", &CreateMessage)
      .Method("SetProxy", &NetWorkManager::SetProxy)
      .Method("SetSystemProxy", &NetWorkManager::SetSystemProxy)
      .Method("Clear", &NetWorkManager::Clear);
}

// UpdateData is bound through plain fields, while HaveNewVersion has a getter and no setter, so
// the script can read that result but not assign it.
void BindVersionCheck(ScriptDomain& d) {
  d.Class<UpdateData>("UpdateData")
      .Field("version", &UpdateData::version)
      .Field("dec", &UpdateData::dec)
      .Field("setupUrl", &UpdateData::setupUrl);
  d.Class<VersionUpgradeManager>("VersionUpgradeManager")
      .StaticProperty("Singleton", &VersionUpgradeManager::Singleton)
      .Method("GetUpdate", &VersionUpgradeManager::GetUpdate)
      .Property("HaveNewVersion", &VersionUpgradeManager::HaveNewVersion);
}

}  // namespace

// The three groups write into the same domain and share no other state. BindRequests comes first,
// so the request and method types are registered before the facade whose CreateMessage uses them.
void BindNetwork(ScriptDomain& d) {
  BindRequests(d);
  BindFacade(d);
  BindVersionCheck(d);
}

}  // namespace orlimet

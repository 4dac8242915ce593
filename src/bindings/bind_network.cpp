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
using platform::script::ScriptDomain;
using platform::script::ScriptFunction;
using platform::script::ToCallback;

namespace {

using TextAction = std::function<void(const std::string&)>;

// The two forms of CreateMessage take the same arguments; the failure callback's declared
// parameters tell which one the script means.
std::shared_ptr<HTTPRequest> CreateMessage(HTTPMethods method, const std::string& url, const ScriptFunction& success,
                                           const ScriptFunction& failure) {
  auto onSuccess = ToCallback<TextAction>(success);
  if (failure && failure.ParameterCount() == 0)
    return NetWorkManager::CreateMessage(method, url, onSuccess, ToCallback<std::function<void()>>(failure));
  return NetWorkManager::CreateMessage(method, url, onSuccess, ToCallback<TextAction>(failure));
}

void BindRequests(ScriptDomain& d) {
  d.Enum<HTTPMethods>("HTTPMethods", {{"Get", HTTPMethods::Get},
                                      {"Head", HTTPMethods::Head},
                                      {"Post", HTTPMethods::Post},
                                      {"Put", HTTPMethods::Put},
                                      {"Delete", HTTPMethods::Delete},
                                      {"Patch", HTTPMethods::Patch},
                                      {"Merge", HTTPMethods::Merge},
                                      {"Options", HTTPMethods::Options}});
  d.Enum<HTTPRequestStates>("HTTPRequestStates", platform::http::kHTTPRequestStateNames);
  d.Class<HTTPRequest>("HTTPRequest")
      .Property("Uri", [](const HTTPRequest& r) { return r.GetUri().AbsoluteUri(); })
      .Property("MethodType", [](const HTTPRequest& r) { return r.MethodType(); })
      .Property("State", [](const HTTPRequest& r) { return r.State(); })
      .Property(
          "RawData", [](const HTTPRequest& r) { return r.RawData(); },
          [](HTTPRequest& r, const std::string& bytes) { r.SetRawData(bytes); })
      .Method("AddHeader", [](HTTPRequest& r, const std::string& name, const std::string& value) { r.AddHeader(name, value); })
      .Method("SetHeader", [](HTTPRequest& r, const std::string& name, const std::string& value) { r.SetHeader(name, value); })
      .Method("AddField", [](HTTPRequest& r, const std::string& name, const std::string& value) { r.AddField(name, value); })
      .Method("AddBinaryData", [](HTTPRequest& r, const std::string& field, const std::string& content) {
        r.AddBinaryData(field, content);
      })
      .Method("AddBinaryData", [](HTTPRequest& r, const std::string& field, const std::string& content,
                                  const std::string& fileName) { r.AddBinaryData(field, content, fileName); })
      .Method("AddBinaryData", [](HTTPRequest& r, const std::string& field, const std::string& content,
                                  const std::string& fileName, const std::string& mimeType) {
        r.AddBinaryData(field, content, fileName, mimeType);
      })
      .Method("Send", [](HTTPRequest& r) { return r.Send(); })
      .Method("Abort", [](HTTPRequest& r) { r.Abort(); });
}

void BindFacade(ScriptDomain& d) {
  d.Class<NetWorkManager>("NetWorkManager")
      .StaticFunction("CreateMessage", &CreateMessage)
      .Method("SetProxy", [](NetWorkManager& n, std::optional<std::string> url) { n.SetProxy(url); })
      .Method("SetSystemProxy", [](NetWorkManager& n) { n.SetSystemProxy(); })
      .Method("Clear", [](NetWorkManager& n) { n.Clear(); });
}

void BindVersionCheck(ScriptDomain& d) {
  d.Class<UpdateData>("UpdateData")
      .Field("version", &UpdateData::version)
      .Field("dec", &UpdateData::dec)
      .Field("setupUrl", &UpdateData::setupUrl);
  d.Class<VersionUpgradeManager>("VersionUpgradeManager")
      .StaticProperty("Singleton", [] { return VersionUpgradeManager::Singleton(); })
      .Method("GetUpdate", [](VersionUpgradeManager& m, bool hotfix) { return m.GetUpdate(hotfix); })
      .Property("HaveNewVersion", [](const VersionUpgradeManager& m) { return m.HaveNewVersion(); });
}

}  // namespace

void BindNetwork(ScriptDomain& d) {
  BindRequests(d);
  BindFacade(d);
  BindVersionCheck(d);
}

}  // namespace orlimet

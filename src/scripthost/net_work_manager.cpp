#include "scripthost/net_work_manager.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

#include "foundation/log_text.h"
#include "foundation/log_utils.h"
#include "foundation/string_utils.h"
#include "native/device.h"
#include "native/native_plugins.h"
#include "platform/http/http_manager.h"
#include "platform/text/uri.h"

namespace orlimet {

namespace {

using platform::http::HTTPManager;
using platform::http::HTTPRequest;
using platform::http::HTTPRequestStates;
using platform::http::HTTPResponse;

bool IsCredentialName(std::string_view escapedName) {
  static constexpr std::array<std::string_view, 7> kNames = {"ak",        "token",      "key",   "sign",
                                                             "signature", "access_key", "secret"};
  std::string name = platform::text::UnescapeDataString(escapedName);
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
  return std::find(kNames.begin(), kNames.end(), name) != kNames.end();
}

// The URL as diagnostics show it: the values of query parameters that carry keys or tokens
// read "***", so that no credential reaches a log line or a failure text.
std::string ShownUrl(std::string_view url) {
  const std::size_t end = std::min(url.find('#'), url.size());
  const std::size_t query = url.substr(0, end).find('?');
  if (query == std::string_view::npos) return std::string(url);
  std::string shown(url.substr(0, query + 1));
  std::size_t at = query + 1;
  while (true) {
    const std::size_t next = std::min(url.find('&', at), end);
    const std::string_view param = url.substr(at, next - at);
    const std::size_t eq = param.find('=');
    if (eq != std::string_view::npos && IsCredentialName(param.substr(0, eq))) {
      shown.append(param.substr(0, eq + 1)).append("***");
    } else {
      shown.append(param);
    }
    if (next >= end) break;
    shown.push_back('&');
    at = next + 1;
  }
  shown.append(url.substr(end));
  return shown;
}

std::string ErrorText(const HTTPRequest& req) {
  if (!req.Exception()) return "No Exception";
  return StringUtils::LinkText({req.Exception()->message, "\n", req.Exception()->stackTrace});
}

// Turns every outcome of req into one call of onSuccess or onFailure.
void Complete(HTTPRequest& req, HTTPResponse* res, const NetWorkManager::SuccessAction& onSuccess,
              const std::function<void(const std::string&)>& onFailure) {
  if (!req.IsDone()) return;  // a streamed batch: only the completion counts
  if (res && req.State() == HTTPRequestStates::Finished && res->StatusCode() == 200) {
    if (onSuccess) onSuccess(res->DataAsText());
    return;
  }
  const std::string uri = ShownUrl(req.GetUri().AbsoluteUri());
  const std::string status = res ? std::to_string(res->StatusCode()) : std::string("res is nil");
  const std::string text = StringUtils::LinkText({"Req Error, StatusCode : ", status, " req.State: ",
                                                  platform::http::StateName(req.State()), ErrorText(req), " req is ",
                                                  uri, "  error  =  ", res ? ClipForLog(res->DataAsText()) : std::string("No error")});
  LogUtils::LogError(text);
  if (onFailure) onFailure(text);
  switch (req.State()) {
    case HTTPRequestStates::Error:
      LogUtils::LogError(StringUtils::LinkText({"Request Finished with Error! ", ErrorText(req), " req is ", uri}));
      break;
    case HTTPRequestStates::Aborted:
      LogUtils::LogWarning(StringUtils::LinkText({"Request Aborted! req is ", uri}));
      break;
    case HTTPRequestStates::ConnectionTimedOut:
      LogUtils::LogError(StringUtils::LinkText({"Connection Timed Out! req is ", uri}));
      break;
    case HTTPRequestStates::TimedOut:
      LogUtils::LogError(StringUtils::LinkText({"Processing the request Timed Out! req is ", uri}));
      break;
    default:
      break;
  }
}

std::shared_ptr<HTTPRequest> Build(NetWorkManager::HTTPMethods method, const std::string& url,
                                   NetWorkManager::SuccessAction callback,
                                   std::function<void(const std::string&)> failure) {
  auto req = HTTPRequest::Create(url, method,
                                 [callback = std::move(callback), failure = std::move(failure)](
                                     HTTPRequest& r, HTTPResponse* res) { Complete(r, res, callback, failure); });
  req->SetKeepAlive(false);
  req->SetDisableCache(true);
  return req;
}

}  // namespace

void NetWorkManager::Init(const std::shared_ptr<platform::script::ScriptDomain>& appDomain, const std::string&) {
  if (!appDomain) {
    LogUtils::LogError("Init MessageFactory Error! appDomain is null!");
    return;
  }
  SetProxy(std::string());
}

void NetWorkManager::SetProxy(const std::optional<std::string>& url) {
  if (!url || url->empty()) {
    HTTPManager::SetProxy(std::nullopt);
    return;
  }
  HTTPManager::SetProxy(platform::http::HTTPProxy{platform::http::Uri::Parse(*url), std::nullopt, std::nullopt});
}

void NetWorkManager::Clear() { SetProxy(std::string()); }

void NetWorkManager::SetSystemProxy() {
  std::string url;
  if (auto device = Client::NativePlugins::device()) url = device->GetURLConnection();
  SetProxy(url);
}

std::shared_ptr<platform::http::HTTPRequest> NetWorkManager::CreateMessage(HTTPMethods method, const std::string& url,
                                                                           SuccessAction callback,
                                                                           FailedTextAction failedaction) {
  return Build(method, url, std::move(callback), std::move(failedaction));
}

std::shared_ptr<platform::http::HTTPRequest> NetWorkManager::CreateMessage(HTTPMethods method, const std::string& url,
                                                                           SuccessAction callback,
                                                                           FailedAction failedaction) {
  std::function<void(const std::string&)> failure;
  if (failedaction) failure = [failedaction = std::move(failedaction)](const std::string&) { failedaction(); };
  return Build(method, url, std::move(callback), std::move(failure));
}

void NetWorkManager::SendMessage(HTTPMethods method, const std::string& url, const std::optional<FieldList>& param,
                                 SuccessAction callback, FailedTextAction failedaction) {
  SendMessage(method, url, param, std::nullopt, std::move(callback), std::move(failedaction));
}

void NetWorkManager::SendMessage(HTTPMethods method, const std::string& url, const std::optional<FieldList>& param,
                                 const std::optional<BinaryList>& binaryParam, SuccessAction callback,
                                 FailedTextAction failedaction) {
  auto req = CreateMessage(method, url, std::move(callback), std::move(failedaction));
  if (param)
    for (const auto& [name, value] : *param) req->AddField(name, value);
  if (binaryParam)
    for (const auto& [name, part] : *binaryParam) req->AddBinaryData(name, part.bytes, part.fileName);
  req->Send();
}

void NetWorkManager::SendMessage(HTTPMethods method, const std::string& url, const std::string& jsonParam,
                                 SuccessAction callback, FailedTextAction failedaction) {
  auto req = CreateMessage(method, url, std::move(callback), std::move(failedaction));
  req->SetHeader("Content-Type", "application/json");
  if (!jsonParam.empty()) req->SetRawData(jsonParam);
  req->Send();
}

}  // namespace orlimet

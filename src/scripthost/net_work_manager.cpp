/*
 * Builds and sends HTTP requests and reduces their outcomes to a success or a failure callback.
 * SendMessage gets a request from CreateMessage, adds its body and sends it; both CreateMessage
 * overloads go through Build, which wires the HTTP client's completion to Complete. Build also
 * enters the request in a process-wide list with a shared switch, which DropRequests uses to
 * silence and abort what is outstanding. The proxy calls stand apart and end in SetProxy, which
 * changes the client's global setting.
 */
#include "scripthost/net_work_manager.h"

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

std::string ErrorText(const HTTPRequest& req) {
  if (!req.Exception()) return "No Exception";
  return StringUtils::LinkText({req.Exception()->message, "\n", req.Exception()->stackTrace});
}

// Turns every outcome of req into one call of onSuccess or onFailure.
void Complete(HTTPRequest& req, HTTPResponse* res, const NetWorkManager::SuccessAction& onSuccess,
              const std::function<void(const std::string&)>& onFailure) {
  if (!req.IsDone()) return;  // a streamed batch: only the completion counts
  // Only status 200 counts as success: a finished 204 or 404 goes on to the failure path, as does
  // a request that ended without a response.
  if (res && req.State() == HTTPRequestStates::Finished && res->StatusCode() == 200) {
    if (onSuccess) onSuccess(res->DataAsText());
    return;
  }
  // Lines and texts pass the mask whole: the request's address and any address in the
  // answer or the transport's error keep no credential.
  using platform::text::MaskUrl;
  const std::string& uri = req.GetUri().AbsoluteUri();
  const std::string status = res ? std::to_string(res->StatusCode()) : std::string("res is nil");
  const std::string text = MaskUrl(StringUtils::LinkText({"Req Error, StatusCode : ", status, " req.State: ",
                                                          platform::http::StateName(req.State()), ErrorText(req),
                                                          " req is ", uri, "  error  =  ",
                                                          res ? ClipForLog(res->DataAsText()) : std::string("No error")}));
  LogUtils::LogError(text);
  if (onFailure) onFailure(text);
  // Adds a second log line for a transport failure. A Finished request with status 404 matches no
  // case, so the composed text above stays its only line.
  switch (req.State()) {
    case HTTPRequestStates::Error:
      LogUtils::LogError(
          MaskUrl(StringUtils::LinkText({"Request Finished with Error! ", ErrorText(req), " req is ", uri})));
      break;
    case HTTPRequestStates::Aborted:
      LogUtils::LogWarning(MaskUrl(StringUtils::LinkText({"Request Aborted! req is ", uri})));
      break;
    case HTTPRequestStates::ConnectionTimedOut:
      LogUtils::LogError(MaskUrl(StringUtils::LinkText({"Connection Timed Out! req is ", uri})));
      break;
    case HTTPRequestStates::TimedOut:
      LogUtils::LogError(MaskUrl(StringUtils::LinkText({"Processing the request Timed Out! req is ", uri})));
      break;
    default:
      break;
  }
}

// The requests built so far whose completion may still come, and the switch their
// completions look at: DropRequests turns it off for them and starts a fresh one.
struct Issued {
  // Each completion holds this same pointer, so one write through it silences the whole batch.
  std::shared_ptr<bool> live = std::make_shared<bool>(true);
  // Weak, so the list doesn't keep a finished request alive.
  std::vector<std::weak_ptr<HTTPRequest>> requests;
};

Issued& IssuedRequests() {
  static Issued issued;
  return issued;
}

std::shared_ptr<HTTPRequest> Build(NetWorkManager::HTTPMethods method, const std::string& url,
                                   NetWorkManager::SuccessAction callback,
                                   std::function<void(const std::string&)> failure) {
  auto& issued = IssuedRequests();
  auto req = HTTPRequest::Create(url, method,
                                 [callback = std::move(callback), failure = std::move(failure), live = issued.live](
                                     HTTPRequest& r, HTTPResponse* res) {
                                   // The switch is read when the completion runs, not when the
                                   // request is built, so a drop in between takes effect.
                                   if (*live) Complete(r, res, callback, failure);
                                 });
  req->SetKeepAlive(false);
  req->SetDisableCache(true);
  // Forgets requests that are gone, or the list would grow with each one built.
  std::erase_if(issued.requests, [](const std::weak_ptr<HTTPRequest>& r) { return r.expired(); });
  issued.requests.push_back(req);
  return req;
}

}  // namespace

// The domain is only checked for null, not kept, and the second argument is unused.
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
  // Parse runs first, so when it throws, the earlier proxy stays in force.
  HTTPManager::SetProxy(platform::http::HTTPProxy{platform::http::Uri::Parse(*url), std::nullopt, std::nullopt});
}

void NetWorkManager::Clear() { SetProxy(std::string()); }

void NetWorkManager::DropRequests() {
  // The switch goes off before any Abort, so a completion that an abort brings about finds it off
  // and calls nothing back.
  auto& issued = IssuedRequests();
  *issued.live = false;
  // With the old pointer, requests built later would stay silent too.
  issued.live = std::make_shared<bool>(true);
  // Taken out of the shared list before the loop, so that a request built while another is being
  // aborted can't disturb the iteration.
  auto requests = std::move(issued.requests);
  issued.requests.clear();
  for (const auto& weak : requests)
    if (auto req = weak.lock()) req->Abort();
}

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
  // Wrapped only when set: a lambda around an empty failedaction would look callable to Complete
  // and throw std::bad_function_call when run.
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
  // For a url that is not an absolute URI this throws, so nothing is sent and neither callback
  // runs.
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
  // jsonParam is sent as given, without a check that it is JSON. When it is empty the request goes
  // out with the header but no raw data.
  if (!jsonParam.empty()) req->SetRawData(jsonParam);
  req->Send();
}

}  // namespace orlimet

#pragma once
// The shell's one way of making HTTP requests with uniform outcomes: every request built by
// CreateMessage ends in exactly one of its success callback (the response text of a request
// that finished with status 200) and its failure callback (a composed diagnostic text, also
// logged). It also sets the HTTP client's process-wide proxy.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/http/http_request.h"

namespace platform::script {
class ScriptDomain;
}

namespace orlimet {

class NetWorkManager {
 public:
  using HTTPMethods = platform::http::HTTPMethods;
  using HTTPRequest = platform::http::HTTPRequest;
  using SuccessAction = std::function<void(const std::string& text)>;
  using FailedTextAction = std::function<void(const std::string& diagnostic)>;
  using FailedAction = std::function<void()>;
  // Form fields and binary parts, sent in this order.
  using FieldList = std::vector<std::pair<std::string, std::string>>;
  struct BinaryPart {
    std::string bytes;
    std::string fileName;
  };
  using BinaryList = std::vector<std::pair<std::string, BinaryPart>>;

  // With a domain: no proxy. Without one: an error line and nothing changes.
  void Init(const std::shared_ptr<platform::script::ScriptDomain>& appDomain, const std::string& methodName);
  // Null or empty: no proxy; otherwise a proxy at that URI (UriError when it is not one). It
  // applies to the requests sent from now on.
  void SetProxy(const std::optional<std::string>& url);
  void Clear();
  // Aborts every request built by CreateMessage that has not completed, and silences them:
  // none of their callbacks runs. For the requests of a script domain that is going whole.
  static void DropRequests();
  // The device's proxy, or none when the device has none.
  void SetSystemProxy();

  // A request with keep-alive and the client's cache off and the client's time-outs; not yet
  // sent. UriError when url is not an absolute URI.
  static std::shared_ptr<HTTPRequest> CreateMessage(HTTPMethods method, const std::string& url, SuccessAction callback,
                                                    FailedTextAction failedaction);
  // The same with a failure callback that takes no argument.
  static std::shared_ptr<HTTPRequest> CreateMessage(HTTPMethods method, const std::string& url, SuccessAction callback,
                                                    FailedAction failedaction);

  void SendMessage(HTTPMethods method, const std::string& url, const std::optional<FieldList>& param,
                   SuccessAction callback, FailedTextAction failedaction);
  void SendMessage(HTTPMethods method, const std::string& url, const std::optional<FieldList>& param,
                   const std::optional<BinaryList>& binaryParam, SuccessAction callback, FailedTextAction failedaction);
  void SendMessage(HTTPMethods method, const std::string& url, const std::string& jsonParam, SuccessAction callback,
                   FailedTextAction failedaction);
};

}  // namespace orlimet

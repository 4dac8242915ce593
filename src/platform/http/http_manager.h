#pragma once
// The process-wide HTTP client on libcurl's multi interface. Transfers run on the client's
// own I/O thread, so a download is not paced by frames; what they produce is queued and
// handed to the requests' callbacks on the main thread by Dispatch(), which the player runs
// as its Http frame service.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/http/http_request.h"
#include "platform/http/uri.h"

namespace platform::engine {
class Player;
}

namespace platform::http {

struct HTTPProxy {
  Uri address;
  std::optional<std::string> user;      // credentials, never logged
  std::optional<std::string> password;
};

// Defaults for requests that set no time-outs of their own. No request hangs for ever: the
// connection must be made in time, and a transfer that moves (almost) nothing for a while
// ends as TimedOut.
struct HTTPRequestDefaults {
  std::chrono::milliseconds connectTimeout{20000};
  std::chrono::milliseconds timeout{0};  // whole request; zero: none (large downloads)
  long lowSpeedLimit = 1;                // bytes per second
  std::chrono::milliseconds lowSpeedTime{60000};
  // A body kept in memory (not streamed) that passes this ends the request in Error.
  std::int64_t maxBodyBytes = 64ll << 20;
};

class HTTPManager {
 public:
  // The process-wide proxy for requests sent from now on; nullopt: none, and then the
  // environment's proxy variables are ignored too.
  static void SetProxy(std::optional<HTTPProxy> proxy);
  static std::optional<HTTPProxy> GetProxy();

  // A file of PEM certificates trusted for TLS in addition to the system's (a private CA, a
  // test server); nullopt: the system's only. Verification itself always stays on.
  static void SetExtraTrustedCaFile(std::optional<std::string> path);

  static void SetRequestDefaults(const HTTPRequestDefaults& defaults);
  static HTTPRequestDefaults GetRequestDefaults();

  // Main thread: delivers what the I/O thread has produced. A call from inside a callback
  // returns at once.
  static void Dispatch();
  // Makes Dispatch the player's Http frame service.
  static void RegisterFrameService(engine::Player& player);

  // Requests sent whose completion has not been delivered yet.
  static std::size_t PendingRequests();
  // Response body bytes received by every request of the process so far, as they arrive on
  // the I/O thread: what a transfer-rate display counts.
  static std::int64_t BodyBytesReceived();
  // Aborts every request; their completions come in the next Dispatch.
  static void AbortAll();
  // Aborts every request and forgets it without a completion, resets the proxy, the extra
  // trusted CA file and the defaults: a test starts from a quiet client.
  static void ResetForTests();

 private:
  friend class HTTPRequest;
  static void Submit(const std::shared_ptr<HTTPRequest>& request);
  static void RequestAbort(HTTPRequest& request);
};

}  // namespace platform::http

#pragma once
// What one request's transfer hands from the I/O thread to the main thread. Internal to the
// HTTP client.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/http/http_request.h"

namespace platform::http {

// The part of a channel that Dispatch takes over: the response head, the bytes and the end.
struct HTTPTransferProgress {
  bool started = false;
  bool headReady = false;
  int status = 0;
  std::string reason;
  HeaderList headers;
  bool streamed = false;
  std::vector<std::string> fragments;
  std::int64_t received = 0;
  std::int64_t expected = -1;
  bool done = false;
  HTTPRequestStates finalState = HTTPRequestStates::Finished;
  std::optional<RequestError> error;
  std::string body;
};

struct HTTPChannel {
  HTTPRequest* owner = nullptr;  // main thread only, valid while the request is in flight
  std::atomic<bool> abort{false};
  std::mutex mutex;  // guards everything below
  bool queued = false;  // waiting in the client's ready list
  HTTPTransferProgress progress;
};

}  // namespace platform::http

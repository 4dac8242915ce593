#pragma once
// A small HTTP/1.1 server on 127.0.0.1 with an ephemeral port, for tests and benchmarks.
// Each path is scripted: answer with a status, headers and body, honour or ignore "Range",
// cut the body after some bytes, stall, answer without a length, pace the body. Every
// request is recorded. It runs on its own threads and stops (and joins them) with its
// owner; a stalled connection ends when the server stops.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace testing_support {

struct HttpReply {
  int status = 200;
  std::string reason;  // empty: the usual phrase for the status
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  // For a 200 reply: answer "Range: bytes=..." with 206 and the part, or 416 when the
  // range starts at or after the end. Off: the whole body with 200 whatever was asked.
  bool honourRange = true;
  // Send only this many bytes of the (announced) body, then close the connection.
  std::optional<std::size_t> cutAfter;
  // Read the request and never answer, until the server stops.
  bool stall = false;
  // No Content-Length: the body ends when the connection closes.
  bool noLength = false;
  // Send the body in pieces of paceBytes with a pause after each (0: at once).
  std::size_t paceBytes = 0;
  std::chrono::milliseconds pacePause{0};
};

struct RecordedRequest {
  std::string method;
  std::string target;  // as sent: path and query
  std::string path;
  std::string query;  // without "?"
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  // The first header of that name, ignoring letter case.
  std::optional<std::string> Header(std::string_view name) const;
};

class TestCertificate;

class LoopbackHttpServer {
 public:
  LoopbackHttpServer();
  // The same over TLS with the given certificate (https).
  explicit LoopbackHttpServer(const TestCertificate& certificate);
  ~LoopbackHttpServer();
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  int port() const { return port_; }
  // "http://127.0.0.1:<port>" (or "https://...") followed by pathAndQuery (which starts
  // with "/").
  std::string Url(std::string_view pathAndQuery) const;

  // The reply for requests whose path (without query) is exactly path; replaces an earlier one.
  void Route(const std::string& path, HttpReply reply);
  // The reply for paths without a route; a 404 with body "not found" by default.
  void SetFallback(HttpReply reply);

  std::vector<RecordedRequest> Requests() const;
  std::vector<RecordedRequest> RequestsFor(std::string_view path) const;
  // Waits (bounded) until at least n requests have been recorded.
  bool WaitForRequests(std::size_t n, std::chrono::milliseconds bound = std::chrono::seconds(10)) const;

  // Closes every connection, stalled ones too, and joins the threads.
  void Stop();

 private:
  class Connection;
  void Start();
  void AcceptLoop();
  void Serve(Connection& conn);
  bool SendAll(Connection& conn, std::string_view data, const HttpReply* pace);
  std::shared_ptr<const HttpReply> ReplyFor(const std::string& path) const;

  struct TlsContext;
  std::shared_ptr<TlsContext> tls_;  // none: plain HTTP
  int listenFd_ = -1;
  int stopPipe_[2] = {-1, -1};
  int port_ = 0;
  std::thread acceptThread_;

  mutable std::mutex mutex_;
  mutable std::condition_variable recorded_;
  std::map<std::string, std::shared_ptr<const HttpReply>> routes_;
  std::shared_ptr<const HttpReply> fallback_;
  std::vector<RecordedRequest> requests_;
  std::vector<std::thread> connections_;
  bool stopped_ = false;
};

// A port on 127.0.0.1 whose listener never accepts and whose accept queue is full (a backlog
// of none and one connection waiting in it), so the kernel drops every new connection attempt
// unanswered: for connection time-outs.
class UnansweredPort {
 public:
  UnansweredPort();
  ~UnansweredPort();
  int port() const { return port_; }
  std::string Url(std::string_view pathAndQuery) const;

 private:
  int listenFd_ = -1;
  int filler_ = -1;
  int port_ = 0;
};

}  // namespace testing_support

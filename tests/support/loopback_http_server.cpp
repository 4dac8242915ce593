#include "support/loopback_http_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstring>
#include <stdexcept>

#include "support/test_certificate.h"

namespace testing_support {

namespace {

// No connection lives longer than this, whatever the client does.
constexpr int kIdleLimitMs = 30000;

// The size check comes first because std::equal reads as many characters of b as a has. The casts
// matter because std::tolower is undefined for negative char values.
bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// Gives a copy, so the result outlives the request buffer that Serve erases from.
std::string Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return std::string(s);
}

// A code outside the table still gets a word: 418 without a reason of its own goes out as "418
// Status".
const char* Phrase(int status) {
  switch (status) {
    case 200: return "OK";
    case 204: return "No Content";
    case 206: return "Partial Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 304: return "Not Modified";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 416: return "Range Not Satisfiable";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Status";
  }
}

// The whole text must be a non-negative decimal number: "12" gives 12, while "", "12x", "-3" and a
// value too large for long long give nothing.
std::optional<long long> ParseNumber(std::string_view s) {
  long long v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size() || v < 0) return std::nullopt;
  return v;
}

int MakeListener(int backlog, int* port) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error("loopback server: socket failed");
  int one = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel pick a free port, so the number is known only from getsockname after
  // the bind.
  addr.sin_port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, backlog) != 0) {
    ::close(fd);
    throw std::runtime_error("loopback server: bind/listen failed");
  }
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  *port = ntohs(addr.sin_port);
  return fd;
}

}  // namespace

// Owns the SSL_CTX. SSL_CTX_free accepts null, so the server's constructor may throw before ctx is
// set.
struct LoopbackHttpServer::TlsContext {
  SSL_CTX* ctx = nullptr;
  ~TlsContext() { SSL_CTX_free(ctx); }
};

// One accepted connection, plain or TLS, on a non-blocking socket. Every wait also ends
// when the server stops or the connection idles too long.
class LoopbackHttpServer::Connection {
 public:
  // Takes ownership of ssl (null for plain HTTP) but only borrows fd, which the connection thread
  // closes once this object is gone.
  Connection(int fd, SSL* ssl, int stopFd) : fd_(fd), ssl_(ssl), stopFd_(stopFd) {}
  ~Connection() {
    if (ssl_) SSL_free(ssl_);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  bool Handshake() {
    if (!ssl_) return true;
    for (;;) {
      // On a non-blocking socket SSL_accept returns early whenever it needs the peer, so it is
      // called again after each wait until the handshake is complete.
      const int rc = SSL_accept(ssl_);
      if (rc == 1) return true;
      if (!WaitFor(SSL_get_error(ssl_, rc))) return false;
    }
  }

  // Bytes read (> 0), or 0: closed, stopped, idle or failed.
  std::size_t Read(char* buffer, std::size_t size) {
    for (;;) {
      if (ssl_) {
        const int n = SSL_read(ssl_, buffer, static_cast<int>(std::min<std::size_t>(size, INT_MAX)));
        if (n > 0) return static_cast<std::size_t>(n);
        // The TLS error, not the kind of call, tells which direction to wait for, since a TLS read
        // may need to write first and a write may need to read.
        if (!WaitFor(SSL_get_error(ssl_, n))) return 0;
        continue;
      }
      const ssize_t n = ::recv(fd_, buffer, size, 0);
      if (n > 0) return static_cast<std::size_t>(n);
      if (n == 0) return 0;
      if (errno == EINTR) continue;
      if ((errno != EAGAIN && errno != EWOULDBLOCK) || !Wait(POLLIN)) return 0;
    }
  }

  // Bytes of data written (> 0), or 0 on failure or stop.
  std::size_t Write(std::string_view data) {
    // One call may send only part of data, and the caller advances by the result. data must not be
    // empty, because sending nothing gives 0, which means failure here.
    for (;;) {
      if (ssl_) {
        const int n = SSL_write(ssl_, data.data(), static_cast<int>(std::min<std::size_t>(data.size(), INT_MAX)));
        if (n > 0) return static_cast<std::size_t>(n);
        if (!WaitFor(SSL_get_error(ssl_, n))) return 0;
        continue;
      }
      // Without MSG_NOSIGNAL a send to a peer that has gone would raise SIGPIPE, which by default
      // ends the whole test process.
      const ssize_t n = ::send(fd_, data.data(), data.size(), MSG_NOSIGNAL);
      if (n > 0) return static_cast<std::size_t>(n);
      if (n < 0 && errno == EINTR) continue;
      if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK) || !Wait(POLLOUT)) return 0;
    }
  }

  // Ends the sending side; under TLS the close notice goes first, so that a body that ends
  // with the connection is not taken for a cut one.
  void CloseWrite() {
    while (ssl_) {
      // Only a full send buffer leads to another try. A result of 0 means that the close notice is
      // out and the peer's own has not come yet, which is enough here.
      const int rc = SSL_shutdown(ssl_);
      if (rc >= 0 || SSL_get_error(ssl_, rc) != SSL_ERROR_WANT_WRITE || !Wait(POLLOUT)) break;
    }
    ::shutdown(fd_, SHUT_WR);
  }

 private:
  // Anything but the two "want" errors, such as the peer's close notice or a broken connection, is
  // final.
  bool WaitFor(int sslError) {
    if (sslError == SSL_ERROR_WANT_READ) return Wait(POLLIN);
    if (sslError == SSL_ERROR_WANT_WRITE) return Wait(POLLOUT);
    return false;
  }

  // True when the socket is worth trying again. The idle limit applies to a single wait and starts
  // afresh with the next one.
  bool Wait(short events) const {
    pollfd fds[2] = {{fd_, events, 0}, {stopFd_, POLLIN, 0}};
    for (;;) {
      const int rc = ::poll(fds, 2, kIdleLimitMs);
      if (rc < 0 && errno == EINTR) continue;
      // The stop pipe is checked before the socket, so a busy connection also ends when the server
      // stops.
      if (rc <= 0 || (fds[1].revents & POLLIN)) return false;
      // An error or hang-up ends a wait for writing at once. A wait for reading lets it through,
      // because received bytes may still be there and the read itself reports the end.
      if (events == POLLOUT && (fds[0].revents & (POLLERR | POLLHUP))) return false;
      return true;
    }
  }

  int fd_;
  SSL* ssl_;
  int stopFd_;
};

std::optional<std::string> RecordedRequest::Header(std::string_view name) const {
  for (const auto& [n, v] : headers)
    if (SameName(n, name)) return v;
  return std::nullopt;
}

LoopbackHttpServer::LoopbackHttpServer() { Start(); }

LoopbackHttpServer::LoopbackHttpServer(const TestCertificate& certificate) : tls_(std::make_shared<TlsContext>()) {
  tls_->ctx = SSL_CTX_new(TLS_server_method());
  if (!tls_->ctx) throw std::runtime_error("loopback server: no TLS context");
  const std::string& certPem = certificate.CertificatePem();
  const std::string& keyPem = certificate.KeyPem();
  BIO* certBio = BIO_new_mem_buf(certPem.data(), static_cast<int>(certPem.size()));
  BIO* keyBio = BIO_new_mem_buf(keyPem.data(), static_cast<int>(keyPem.size()));
  X509* cert = PEM_read_bio_X509(certBio, nullptr, nullptr, nullptr);
  EVP_PKEY* key = PEM_read_bio_PrivateKey(keyBio, nullptr, nullptr, nullptr);
  // The context takes its own references to the certificate and key, so the local objects are
  // freed below whether or not loading worked, and before the throw.
  const bool ok = cert && key && SSL_CTX_use_certificate(tls_->ctx, cert) == 1 &&
                  SSL_CTX_use_PrivateKey(tls_->ctx, key) == 1;
  X509_free(cert);
  EVP_PKEY_free(key);
  BIO_free(certBio);
  BIO_free(keyBio);
  if (!ok) throw std::runtime_error("loopback server: the certificate does not load");
  // Partial writes let SSL_write return after a single record, so Write can report progress on a
  // large body piece by piece.
  SSL_CTX_set_mode(tls_->ctx, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
  Start();
}

// Both constructors end here. The fallback, listener and pipe must be ready before the thread
// starts, because AcceptLoop uses the descriptors without taking the lock.
void LoopbackHttpServer::Start() {
  HttpReply notFound;
  notFound.status = 404;
  notFound.body = "not found";
  fallback_ = std::make_shared<const HttpReply>(std::move(notFound));
  listenFd_ = MakeListener(64, &port_);
  // A constructor that throws gets no destructor call, so the listener has to be closed here.
  if (::pipe2(stopPipe_, O_CLOEXEC) != 0) {
    ::close(listenFd_);
    throw std::runtime_error("loopback server: pipe failed");
  }
  acceptThread_ = std::thread([this] { AcceptLoop(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
  // The threads poll the pipe until they are joined, so its ends may be closed only after Stop.
  Stop();
  ::close(stopPipe_[0]);
  ::close(stopPipe_[1]);
}

void LoopbackHttpServer::Stop() {
  {
    std::lock_guard lock(mutex_);
    // Later calls do nothing, so a test may stop the server itself before the destructor does.
    if (stopped_) return;
    stopped_ = true;
  }
  char c = 'x';
  [[maybe_unused]] auto w = ::write(stopPipe_[1], &c, 1);
  // The accepting thread is the only one that adds connection threads, so once it is joined the
  // list can no longer grow.
  if (acceptThread_.joinable()) acceptThread_.join();
  std::vector<std::thread> threads;
  {
    std::lock_guard lock(mutex_);
    // The threads are moved out and joined without the lock, since a connection thread may itself
    // need it to look up a reply or record a request; joining under the lock could deadlock.
    threads.swap(connections_);
  }
  for (auto& t : threads) t.join();
  ::close(listenFd_);
}

std::string LoopbackHttpServer::Url(std::string_view pathAndQuery) const {
  return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) + std::string(pathAndQuery);
}

void LoopbackHttpServer::Route(const std::string& path, HttpReply reply) {
  std::lock_guard lock(mutex_);
  // The stored reply is replaced, never changed, so a connection already sending the earlier one
  // keeps it alive and finishes with it.
  routes_[path] = std::make_shared<const HttpReply>(std::move(reply));
}

void LoopbackHttpServer::SetFallback(HttpReply reply) {
  std::lock_guard lock(mutex_);
  fallback_ = std::make_shared<const HttpReply>(std::move(reply));
}

std::shared_ptr<const HttpReply> LoopbackHttpServer::ReplyFor(const std::string& path) const {
  std::lock_guard lock(mutex_);
  auto it = routes_.find(path);
  return it != routes_.end() ? it->second : fallback_;
}

std::vector<RecordedRequest> LoopbackHttpServer::Requests() const {
  std::lock_guard lock(mutex_);
  // Gives a copy, which the caller can read while connection threads go on recording.
  return requests_;
}

std::vector<RecordedRequest> LoopbackHttpServer::RequestsFor(std::string_view path) const {
  std::lock_guard lock(mutex_);
  std::vector<RecordedRequest> out;
  for (const auto& r : requests_)
    if (r.path == path) out.push_back(r);
  return out;
}

bool LoopbackHttpServer::WaitForRequests(std::size_t n, std::chrono::milliseconds bound) const {
  std::unique_lock lock(mutex_);
  // Counts the requests for all paths since the server started. The condition is tested before
  // waiting, so requests already recorded count, and the result is false if the bound passes
  // first.
  return recorded_.wait_for(lock, bound, [&] { return requests_.size() >= n; });
}

void LoopbackHttpServer::AcceptLoop() {
  for (;;) {
    pollfd fds[2] = {{listenFd_, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
    int rc = ::poll(fds, 2, -1);
    if (rc < 0 && errno == EINTR) continue;
    if (rc < 0 || (fds[1].revents & POLLIN)) return;
    if (!(fds[0].revents & POLLIN)) continue;
    // The accepted socket is non-blocking because Connection does its waiting in poll, where the
    // stop pipe can interrupt it.
    int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) continue;
    // Head and body go out in separate writes, and paced bodies in small ones; without TCP_NODELAY
    // the kernel could hold a small piece back until earlier data is acknowledged.
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    std::lock_guard lock(mutex_);
    // A connection accepted just as Stop sets the flag is closed here instead of getting a thread.
    if (stopped_) {
      ::close(fd);
      return;
    }
    // Finished threads stay in the list until Stop joins them.
    connections_.emplace_back([this, fd] {
      // A TLS write to a peer that has gone raises SIGPIPE; on this thread it stays blocked.
      sigset_t pipe;
      sigemptyset(&pipe);
      sigaddset(&pipe, SIGPIPE);
      pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
      {
        // This scope ends before the descriptor is closed, so the SSL object is freed while its
        // socket is still open.
        SSL* ssl = tls_ ? SSL_new(tls_->ctx) : nullptr;
        if (ssl) SSL_set_fd(ssl, fd);
        Connection conn(fd, ssl, stopPipe_[0]);
        // If SSL_new failed, nothing is served, so an https server never answers in plain text.
        if (!tls_ || ssl) {
          if (conn.Handshake()) Serve(conn);
        }
      }
      ::close(fd);
    });
  }
}

// With pace, sends pieces of paceBytes and pauses between them: 10 bytes at 4 per piece go out as
// 4, 4 and 2 with two pauses, none after the last. Empty data succeeds at once.
bool LoopbackHttpServer::SendAll(Connection& conn, std::string_view data, const HttpReply* pace) {
  const std::size_t piece = pace && pace->paceBytes > 0 ? pace->paceBytes : data.size();
  while (!data.empty()) {
    std::string_view chunk = data.substr(0, piece);
    while (!chunk.empty()) {
      const std::size_t n = conn.Write(chunk);
      if (n == 0) return false;
      chunk.remove_prefix(n);
      data.remove_prefix(n);
    }
    if (pace && pace->paceBytes > 0 && pace->pacePause.count() > 0 && !data.empty()) {
      pollfd stop = {stopPipe_[0], POLLIN, 0};
      // Polling the stop pipe doubles as the pause: 0 means that the time ran out undisturbed,
      // anything else ends the send.
      if (::poll(&stop, 1, static_cast<int>(pace->pacePause.count())) != 0) return false;
    }
  }
  return true;
}

void LoopbackHttpServer::Serve(Connection& conn) {
  // Kept across requests, because one read may bring bytes of the next request along with the
  // current one.
  std::string buffer;
  char chunk[65536];
  auto readMore = [&]() -> bool {
    const std::size_t n = conn.Read(chunk, sizeof chunk);
    buffer.append(chunk, n);
    return n > 0;
  };

  for (;;) {
    // Request head.
    std::size_t headEnd;
    while ((headEnd = buffer.find("\r\n\r\n")) == std::string::npos)
      if (!readMore()) return;
    RecordedRequest req;
    std::string_view head(buffer.data(), headEnd);
    std::size_t lineEnd = head.find("\r\n");
    std::string_view requestLine = head.substr(0, lineEnd);
    auto sp1 = requestLine.find(' ');
    auto sp2 = requestLine.rfind(' ');
    // A request line needs two separate spaces, or the connection closes unanswered. "GET /a?x=1
    // HTTP/1.1" gives the method "GET", target "/a?x=1", path "/a" and query "x=1".
    if (sp1 == std::string_view::npos || sp2 == sp1) return;
    req.method = std::string(requestLine.substr(0, sp1));
    req.target = std::string(requestLine.substr(sp1 + 1, sp2 - sp1 - 1));
    auto q = req.target.find('?');
    req.path = req.target.substr(0, q);
    if (q != std::string::npos) req.query = req.target.substr(q + 1);
    // The head excludes the blank line that ends it, so a request without headers has no line
    // break at all and the loop below is skipped.
    std::size_t pos = lineEnd == std::string_view::npos ? head.size() : lineEnd + 2;
    while (pos < head.size()) {
      std::size_t e = head.find("\r\n", pos);
      if (e == std::string_view::npos) e = head.size();
      std::string_view line = head.substr(pos, e - pos);
      auto colon = line.find(':');
      if (colon != std::string_view::npos)
        req.headers.emplace_back(Trim(line.substr(0, colon)), Trim(line.substr(colon + 1)));
      pos = e + 2;
    }
    // The string views above point into this buffer and are dead after the erase; req holds
    // copies.
    buffer.erase(0, headEnd + 4);

    // Request body.
    if (auto length = req.Header("Content-Length")) {
      auto n = ParseNumber(*length);
      // A malformed length closes the connection with no reply, and the request is not recorded.
      if (!n) return;
      while (buffer.size() < static_cast<std::size_t>(*n))
        if (!readMore()) return;
      req.body = buffer.substr(0, static_cast<std::size_t>(*n));
      buffer.erase(0, static_cast<std::size_t>(*n));
    } else if (auto te = req.Header("Transfer-Encoding"); te && SameName(*te, "chunked")) {
      for (;;) {
        std::size_t e;
        while ((e = buffer.find("\r\n")) == std::string::npos)
          if (!readMore()) return;
        std::size_t size = 0;
        std::string sizeText = buffer.substr(0, e);
        // Reads the chunk size as hex and stops at the first other character, so "1a;x" gives 26.
        auto [end, ec] = std::from_chars(sizeText.data(), sizeText.data() + sizeText.size(), size, 16);
        if (ec != std::errc()) return;
        buffer.erase(0, e + 2);
        // The 2 extra bytes are the line break after the chunk data. "5", "hello", "0" and an
        // empty line, each ended by a line break, give the body "hello".
        while (buffer.size() < size + 2)
          if (!readMore()) return;
        req.body.append(buffer, 0, size);
        buffer.erase(0, size + 2);
        if (size == 0) break;
      }
    }

    const bool clientCloses = req.Header("Connection") && SameName(*req.Header("Connection"), "close");
    // The method and range are copied because req is moved into the record below.
    const std::string method = req.method;
    const std::optional<std::string> range = req.Header("Range");
    // The reply is chosen before the request is recorded, so a test that waits for this request
    // and then changes the route affects only later ones.
    auto reply = ReplyFor(req.path);
    {
      std::lock_guard lock(mutex_);
      // Recording comes before answering, so a client that has its response can rely on finding
      // the request in Requests().
      requests_.push_back(std::move(req));
    }
    recorded_.notify_all();

    if (reply->stall) {
      // Hold the connection without answering until the server stops.
      pollfd stop = {stopPipe_[0], POLLIN, 0};
      // The wait has no time limit, unlike those in Connection; only an interrupting signal makes
      // it poll again.
      while (::poll(&stop, 1, -1) < 0 && errno == EINTR) {
      }
      return;
    }

    int status = reply->status;
    std::string reason = reply->reason.empty() ? Phrase(status) : reply->reason;
    std::string_view body = reply->body;
    // A copy, since the reply is shared and a range answer adds its own header.
    std::vector<std::pair<std::string, std::string>> headers = reply->headers;
    if (status == 200 && reply->honourRange && range && range->rfind("bytes=", 0) == 0) {
      std::string spec = range->substr(6);
      auto dash = spec.find('-');
      const long long size = static_cast<long long>(body.size());
      std::optional<long long> first, last;
      if (dash != std::string::npos) {
        if (dash > 0) first = ParseNumber(std::string_view(spec).substr(0, dash));
        if (dash + 1 < spec.size()) last = ParseNumber(std::string_view(spec).substr(dash + 1));
        if (dash == 0 && last) {  // a suffix: the last n bytes
          // "-3" was parsed as a last value of 3; with 10 bytes it becomes 7 to 9. A suffix longer
          // than the body starts at 0.
          first = std::max(0LL, size - *last);
          last = size - 1;
        }
      }
      if (first) {
        if (*first >= size) {
          status = 416;
          reason = Phrase(416);
          body = {};
          headers.emplace_back("Content-Range", "bytes */" + std::to_string(size));
        } else {
          // An end past the body is cut to its last byte: "bytes=2-99" of 10 bytes ends at 9.
          long long end = last ? std::min(*last, size - 1) : size - 1;
          status = 206;
          reason = Phrase(206);
          body = body.substr(static_cast<std::size_t>(*first), static_cast<std::size_t>(end - *first + 1));
          headers.emplace_back("Content-Range", "bytes " + std::to_string(*first) + "-" + std::to_string(end) + "/" +
                                                    std::to_string(size));
        }
      }
    }

    // Without a length only the close marks the end of the body, and a cut body never reaches its
    // announced length, so neither connection can be reused.
    const bool closeAfter = clientCloses || reply->noLength || reply->cutAfter.has_value();
    std::string out = "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\n";
    for (const auto& [n, v] : headers) out += n + ": " + v + "\r\n";
    if (!reply->noLength) out += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    if (closeAfter) out += "Connection: close\r\n";
    out += "\r\n";
    // Content-Length above counts the body before this step, so HEAD announces the size without
    // sending it, and a cut after 3 of 10 bytes announces 10 and sends 3.
    std::string_view sent = method == "HEAD" ? std::string_view{} : body;
    if (reply->cutAfter) sent = sent.substr(0, std::min(sent.size(), *reply->cutAfter));
    if (!SendAll(conn, out, nullptr)) return;
    if (!SendAll(conn, sent, reply.get())) return;
    if (closeAfter) {
      conn.CloseWrite();
      return;
    }
  }
}

UnansweredPort::UnansweredPort() {
  // With a backlog of none, the accept queue is full once one connection waits in it.
  listenFd_ = MakeListener(0, &port_);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<uint16_t>(port_));
  // The kernel completes this connection on its own, so the blocking connect returns although
  // nothing ever accepts it.
  filler_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  pollfd queued = {listenFd_, POLLIN, 0};
  // The listener turns readable when the filler's connection has reached its accept queue.
  if (filler_ < 0 || ::connect(filler_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::poll(&queued, 1, 10000) != 1) {
    // The destructor does not run after a throw, so both descriptors are released here.
    if (filler_ >= 0) ::close(filler_);
    ::close(listenFd_);
    throw std::runtime_error("unanswered port: the accept queue did not fill");
  }
}

UnansweredPort::~UnansweredPort() {
  ::close(filler_);
  ::close(listenFd_);
}

std::string UnansweredPort::Url(std::string_view pathAndQuery) const {
  return "http://127.0.0.1:" + std::to_string(port_) + std::string(pathAndQuery);
}

}  // namespace testing_support

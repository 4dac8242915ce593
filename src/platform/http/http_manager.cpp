#include "platform/http/http_manager.h"

#include <curl/curl.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <algorithm>
#include <charconv>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/engine/player.h"
#include "platform/http/http_channel.h"

namespace platform::http {

namespace {

constexpr long kMaxRedirects = 5;

std::string Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) s.remove_suffix(1);
  return std::string(s);
}

long Seconds(std::chrono::milliseconds ms) {
  auto s = (ms.count() + 999) / 1000;
  return static_cast<long>(std::max<std::int64_t>(s, 1));
}

struct SlistDeleter {
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

// The I/O thread's side of one request.
struct IoTransfer {
  CURL* easy = nullptr;
  curl_mime* mime = nullptr;
  std::unique_ptr<curl_slist, SlistDeleter> headers;
  std::string body;
  char errorBuffer[CURL_ERROR_SIZE] = {};
  std::shared_ptr<HTTPChannel> channel;

  bool wantStreaming = false;
  std::size_t fragmentSize = 4096;
  std::string extraCaFile;

  // Head of the response being received (redirects and interim responses replace it).
  int status = 0;
  std::string reason;
  HeaderList responseHeaders;
  bool headPublished = false;
  bool streaming = false;
  std::string current;    // the fragment being filled
  std::string collected;  // a body that is not streamed
  std::int64_t received = 0;
  std::int64_t maxBody = -1;  // negative: no cap
  bool overCap = false;

  ~IoTransfer() {
    if (easy) curl_easy_cleanup(easy);
    if (mime) curl_mime_free(mime);
  }
};

class Core {
 public:
  Core() { curl_global_init(CURL_GLOBAL_DEFAULT); }
  ~Core() { Stop(); }

  // Settings, any thread.
  std::mutex settingsMutex;
  std::optional<HTTPProxy> proxy;
  std::optional<std::string> extraCaFile;
  HTTPRequestDefaults defaults;

  // Any thread.
  std::atomic<std::int64_t> bodyBytesReceived{0};

  // Main thread.
  std::unordered_map<HTTPChannel*, std::shared_ptr<HTTPRequest>> inFlight;
  bool dispatching = false;

  void Enqueue(std::unique_ptr<IoTransfer> t) {
    {
      std::lock_guard lock(commandMutex_);
      if (!started_) {
        multi_ = curl_multi_init();
        io_ = std::thread([this] { Loop(); });
        started_ = true;
      }
      adds_.push_back(std::move(t));
    }
    Wake();
  }

  void Wake() {
    std::lock_guard lock(commandMutex_);
    if (multi_) curl_multi_wakeup(multi_);
  }

  // Any thread: puts the channel on the ready list once.
  void Notify(HTTPChannel& ch, const std::shared_ptr<HTTPChannel>& self) {
    // ch.mutex is held by the caller.
    if (ch.queued) return;
    ch.queued = true;
    std::lock_guard lock(readyMutex_);
    ready_.push_back(self);
  }

  std::vector<std::shared_ptr<HTTPChannel>> TakeReady() {
    std::lock_guard lock(readyMutex_);
    return std::exchange(ready_, {});
  }

  void ClearReady() {
    auto taken = TakeReady();
    for (auto& ch : taken) {
      std::lock_guard lock(ch->mutex);
      ch->queued = false;
    }
  }

 private:
  void Loop();
  void Finish(IoTransfer* t, CURLcode result);
  void Stop() {
    {
      std::lock_guard lock(commandMutex_);
      if (!started_) return;
      stop_ = true;
      curl_multi_wakeup(multi_);
    }
    io_.join();
    std::lock_guard lock(commandMutex_);
    curl_multi_cleanup(multi_);
    multi_ = nullptr;
    started_ = false;
  }

  std::mutex commandMutex_;
  bool started_ = false;
  bool stop_ = false;
  CURLM* multi_ = nullptr;
  std::thread io_;
  std::vector<std::unique_ptr<IoTransfer>> adds_;

  std::mutex readyMutex_;
  std::vector<std::shared_ptr<HTTPChannel>> ready_;
};

Core& TheCore() {
  static Core core;
  return core;
}

// --- I/O thread -------------------------------------------------------------------------

void PublishHead(IoTransfer& t) {
  // t.channel->mutex is held.
  auto& ch = *t.channel;
  if (t.headPublished) return;
  t.headPublished = true;
  ch.headReady = true;
  ch.status = t.status;
  ch.reason = t.reason;
  ch.headers = t.responseHeaders;
  t.streaming = t.wantStreaming && t.status >= 200 && t.status <= 299;
  ch.streamed = t.streaming;
  curl_off_t length = -1;
  if (curl_easy_getinfo(t.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK) length = -1;
  ch.expected = length;
  if (t.streaming) t.current.reserve(t.fragmentSize);
}

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
  auto& t = *static_cast<IoTransfer*>(user);
  std::string_view line(data, size * count);
  if (t.channel->abort.load(std::memory_order_relaxed)) return 0;
  if (line.rfind("HTTP/", 0) == 0) {
    // A new response head: an interim or redirect response is replaced by the next one.
    t.responseHeaders.clear();
    t.reason.clear();
    t.status = 0;
    auto sp = line.find(' ');
    if (sp != std::string_view::npos) {
      auto rest = line.substr(sp + 1);
      int code = 0;
      auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), code);
      if (ec == std::errc()) t.status = code;
      auto sp2 = rest.find(' ');
      if (sp2 != std::string_view::npos) t.reason = Trim(rest.substr(sp2 + 1));
    }
    return line.size();
  }
  if (line == "\r\n" || line == "\n") return line.size();
  if ((line.front() == ' ' || line.front() == '\t') && !t.responseHeaders.empty()) {
    t.responseHeaders.back().second += " " + Trim(line);
    return line.size();
  }
  auto colon = line.find(':');
  if (colon != std::string_view::npos)
    t.responseHeaders.emplace_back(Trim(line.substr(0, colon)), Trim(line.substr(colon + 1)));
  return line.size();
}

size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto& t = *static_cast<IoTransfer*>(user);
  auto& ch = *t.channel;
  const size_t n = size * count;
  if (ch.abort.load(std::memory_order_relaxed)) return 0;
  if (t.maxBody >= 0 && t.received + static_cast<std::int64_t>(n) > t.maxBody) {
    t.overCap = true;
    return 0;  // the transfer ends with a write error
  }
  std::lock_guard lock(ch.mutex);
  PublishHead(t);
  t.received += static_cast<std::int64_t>(n);
  TheCore().bodyBytesReceived.fetch_add(static_cast<std::int64_t>(n), std::memory_order_relaxed);
  if (t.streaming) {
    std::string_view rest(data, n);
    while (!rest.empty()) {
      size_t room = t.fragmentSize - t.current.size();
      size_t take = std::min(room, rest.size());
      t.current.append(rest.data(), take);
      rest.remove_prefix(take);
      if (t.current.size() == t.fragmentSize) {
        ch.fragments.push_back(std::move(t.current));
        t.current = std::string();
        t.current.reserve(t.fragmentSize);
      }
    }
  } else {
    t.collected.append(data, n);
  }
  ch.received = t.received;
  TheCore().Notify(ch, t.channel);
  return n;
}

void Core::Finish(IoTransfer* t, CURLcode result) {
  auto& ch = *t->channel;
  std::lock_guard lock(ch.mutex);
  if (!t->headPublished) {
    long code = 0;
    curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &code);
    if (code > 0) {
      if (t->status == 0) t->status = static_cast<int>(code);
      PublishHead(*t);
    }
  }
  if (t->streaming && !t->current.empty()) ch.fragments.push_back(std::move(t->current));
  ch.body = std::move(t->collected);
  ch.done = true;
  if (ch.abort.load()) {
    ch.finalState = HTTPRequestStates::Aborted;
  } else if (result == CURLE_OK) {
    ch.finalState = HTTPRequestStates::Finished;
  } else {
    std::string message = curl_easy_strerror(result);
    if (t->overCap) message = "the body passed its cap of " + std::to_string(t->maxBody) + " bytes";
    else if (t->errorBuffer[0] != '\0') message += ": " + std::string(t->errorBuffer);
    if (result == CURLE_OPERATION_TIMEDOUT) {
      curl_off_t connected = 0;
      curl_easy_getinfo(t->easy, CURLINFO_CONNECT_TIME_T, &connected);
      ch.finalState = connected > 0 ? HTTPRequestStates::TimedOut : HTTPRequestStates::ConnectionTimedOut;
    } else {
      ch.finalState = HTTPRequestStates::Error;
    }
    ch.error = RequestError{std::move(message), {}};
  }
  Notify(ch, t->channel);
}

void Core::Loop() {
  std::unordered_map<CURL*, std::unique_ptr<IoTransfer>> active;
  for (;;) {
    std::vector<std::unique_ptr<IoTransfer>> adds;
    {
      std::lock_guard lock(commandMutex_);
      if (stop_) break;
      adds.swap(adds_);
    }
    for (auto& t : adds) {
      if (t->channel->abort.load()) {
        Finish(t.get(), CURLE_ABORTED_BY_CALLBACK);
        continue;
      }
      {
        std::lock_guard lock(t->channel->mutex);
        t->channel->started = true;
      }
      if (curl_multi_add_handle(multi_, t->easy) != CURLM_OK) {
        Finish(t.get(), CURLE_FAILED_INIT);
        continue;
      }
      CURL* key = t->easy;
      active.emplace(key, std::move(t));
    }
    for (auto it = active.begin(); it != active.end();) {
      if (it->second->channel->abort.load()) {
        curl_multi_remove_handle(multi_, it->first);
        Finish(it->second.get(), CURLE_ABORTED_BY_CALLBACK);
        it = active.erase(it);
      } else {
        ++it;
      }
    }
    int running = 0;
    curl_multi_perform(multi_, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
      if (msg->msg != CURLMSG_DONE) continue;
      auto it = active.find(msg->easy_handle);
      if (it == active.end()) continue;
      CURLcode result = msg->data.result;
      curl_multi_remove_handle(multi_, it->first);
      Finish(it->second.get(), result);
      active.erase(it);
    }
    curl_multi_poll(multi_, nullptr, 0, 1000, nullptr);
  }
  for (auto& [easy, t] : active) curl_multi_remove_handle(multi_, easy);
}

// Runs once the system's certificates are in the TLS context: adds the extra ones.
CURLcode AddExtraTrustedCa(CURL*, void* sslContext, void* user) {
  const auto& path = static_cast<IoTransfer*>(user)->extraCaFile;
  X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(sslContext));
  if (store == nullptr || X509_STORE_load_file(store, path.c_str()) != 1) {
    ERR_clear_error();
    return CURLE_SSL_CACERT_BADFILE;
  }
  return CURLE_OK;
}

// --- main thread ------------------------------------------------------------------------

std::string EscapeForm(CURL* easy, const std::string& text) {
  char* escaped = curl_easy_escape(easy, text.data(), static_cast<int>(text.size()));
  if (!escaped) throw std::bad_alloc();
  std::string out(escaped);
  curl_free(escaped);
  return out;
}

void Check(CURLcode rc) {
  if (rc != CURLE_OK) throw HTTPRequestUsageError(std::string("cannot set up the request: ") + curl_easy_strerror(rc));
}

}  // namespace

// Builds the transfer on the caller's thread; the I/O thread only runs it.
void HTTPManager::Submit(const std::shared_ptr<HTTPRequest>& request) {
  Core& core = TheCore();
  HTTPRequest& r = *request;
  auto t = std::make_unique<IoTransfer>();
  t->easy = curl_easy_init();
  if (!t->easy) throw std::bad_alloc();
  CURL* e = t->easy;
  std::optional<HTTPProxy> proxy;
  HTTPRequestDefaults defaults;
  {
    std::lock_guard lock(core.settingsMutex);
    proxy = core.proxy;
    defaults = core.defaults;
    if (core.extraCaFile) t->extraCaFile = *core.extraCaFile;
  }

  Check(curl_easy_setopt(e, CURLOPT_URL, r.uri_.TransportUri().c_str()));
  Check(curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https"));
  // Redirects: only a GET follows them (another method would re-send its body to wherever
  // the answer points), never from https down to http, and only a few hops. Any other
  // request gets the redirect itself as its response.
  if (r.method_ == HTTPMethods::Get) {
    Check(curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L));
    Check(curl_easy_setopt(e, CURLOPT_MAXREDIRS, kMaxRedirects));
    Check(curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, r.uri_.Scheme() == "https" ? "https" : "http,https"));
  } else {
    Check(curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L));
  }
  Check(curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L));
  Check(curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L));
  Check(curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L));
  Check(curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorBuffer));
  if (!t->extraCaFile.empty()) {
    // The added certificates go into this transfer's own store: the client's shared cache of
    // the system store is left alone, so later requests do not inherit them.
    Check(curl_easy_setopt(e, CURLOPT_CA_CACHE_TIMEOUT, 0L));
    Check(curl_easy_setopt(e, CURLOPT_SSL_CTX_FUNCTION, &AddExtraTrustedCa));
    Check(curl_easy_setopt(e, CURLOPT_SSL_CTX_DATA, t.get()));
  }
#ifdef CURL_MAX_READ_SIZE
  Check(curl_easy_setopt(e, CURLOPT_BUFFERSIZE, static_cast<long>(CURL_MAX_READ_SIZE)));
#endif
  Check(curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &OnHeader));
  Check(curl_easy_setopt(e, CURLOPT_HEADERDATA, t.get()));
  Check(curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &OnBody));
  Check(curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get()));

  // An empty proxy also keeps the environment's proxy variables out.
  if (proxy) {
    Check(curl_easy_setopt(e, CURLOPT_PROXY, proxy->address.TransportUri().c_str()));
    if (proxy->user) Check(curl_easy_setopt(e, CURLOPT_PROXYUSERNAME, proxy->user->c_str()));
    if (proxy->password) Check(curl_easy_setopt(e, CURLOPT_PROXYPASSWORD, proxy->password->c_str()));
  } else {
    Check(curl_easy_setopt(e, CURLOPT_PROXY, ""));
  }

  const auto connect = r.timeouts_.connect.value_or(defaults.connectTimeout);
  const auto total = r.timeouts_.total.value_or(defaults.timeout);
  const long lowLimit = r.timeouts_.lowSpeedLimit.value_or(defaults.lowSpeedLimit);
  const auto lowTime = r.timeouts_.lowSpeedTime.value_or(defaults.lowSpeedTime);
  t->maxBody = r.timeouts_.maxBodyBytes.value_or(r.useStreaming_ ? -1 : defaults.maxBodyBytes);
  Check(curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(connect.count())));
  Check(curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(total.count())));
  if (lowLimit > 0 && lowTime.count() > 0) {
    Check(curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, lowLimit));
    Check(curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, Seconds(lowTime)));
  }

  // Body.
  bool hasBody = false;
  bool rawBody = false;
  if (r.rawData_) {
    t->body = *r.rawData_;
    hasBody = rawBody = true;
  } else if (!r.fields_.empty()) {
    const bool anyBinary = std::any_of(r.fields_.begin(), r.fields_.end(), [](const auto& f) { return f.binary; });
    const bool multipart = r.formUsage_ == HTTPFormUsage::Multipart ||
                           (r.formUsage_ == HTTPFormUsage::Automatic && anyBinary);
    if (multipart) {
      t->mime = curl_mime_init(e);
      for (const auto& f : r.fields_) {
        curl_mimepart* part = curl_mime_addpart(t->mime);
        curl_mime_name(part, f.name.c_str());
        curl_mime_data(part, f.value.data(), f.value.size());
        if (f.binary) curl_mime_filename(part, f.fileName.empty() ? f.name.c_str() : f.fileName.c_str());
        if (!f.contentType.empty()) curl_mime_type(part, f.contentType.c_str());
      }
      Check(curl_easy_setopt(e, CURLOPT_MIMEPOST, t->mime));
    } else {
      for (const auto& f : r.fields_) {
        if (!t->body.empty()) t->body += '&';
        t->body += EscapeForm(e, f.name) + "=" + EscapeForm(e, f.value);
      }
      hasBody = true;
    }
  }
  if (hasBody) {
    Check(curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t->body.size())));
    Check(curl_easy_setopt(e, CURLOPT_POSTFIELDS, t->body.data()));
  }

  switch (r.method_) {
    case HTTPMethods::Get:
      if (hasBody || t->mime) Check(curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, "GET"));
      else Check(curl_easy_setopt(e, CURLOPT_HTTPGET, 1L));
      break;
    case HTTPMethods::Head:
      Check(curl_easy_setopt(e, CURLOPT_NOBODY, 1L));
      break;
    case HTTPMethods::Post:
      if (!hasBody && !t->mime) {
        Check(curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(0)));
        Check(curl_easy_setopt(e, CURLOPT_POSTFIELDS, ""));
        rawBody = true;
      }
      break;
    default:
      Check(curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, MethodName(r.method_)));
      break;
  }

  // Headers: the caller's, then the client's own unless the caller set them.
  auto add = [&](const std::string& line) {
    curl_slist* head = curl_slist_append(t->headers.get(), line.c_str());
    if (!head) throw std::bad_alloc();
    if (head != t->headers.get()) t->headers.reset(head);  // only the first append makes a head
  };
  auto has = [&](std::string_view name) { return r.GetFirstHeaderValue(name).has_value(); };
  for (const auto& [name, value] : r.headers_) add(value.empty() ? name + ";" : name + ": " + value);
  if (!has("Expect")) add("Expect:");
  if (!r.keepAlive_) {
    Check(curl_easy_setopt(e, CURLOPT_FORBID_REUSE, 1L));
    if (!has("Connection")) add("Connection: close");
  }
  if (r.disableCache_ && !has("Cache-Control")) add("Cache-Control: no-cache");
  if (rawBody && !has("Content-Type")) add("Content-Type:");
  Check(curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers.get()));

  t->wantStreaming = r.useStreaming_;
  t->fragmentSize = r.fragmentSize_;
  t->channel = std::make_shared<HTTPChannel>();
  t->channel->owner = &r;
  r.channel_ = t->channel;
  r.state_ = HTTPRequestStates::Queued;
  core.inFlight.emplace(t->channel.get(), request);
  core.Enqueue(std::move(t));
}

void HTTPManager::RequestAbort(HTTPRequest& request) {
  Core& core = TheCore();
  auto ch = request.channel_;
  if (!ch) return;
  ch->abort.store(true);
  {
    std::lock_guard lock(ch->mutex);
    core.Notify(*ch, ch);
  }
  core.Wake();
}

void HTTPManager::Dispatch() {
  Core& core = TheCore();
  if (core.dispatching) return;
  core.dispatching = true;
  struct Reset {
    Core& c;
    ~Reset() { c.dispatching = false; }
  } reset{core};

  for (auto& ch : core.TakeReady()) {
    // Take what the I/O thread has produced.
    bool started, headReady, done;
    int status = 0;
    std::string reason, body;
    HeaderList headers;
    bool streamed = false;
    std::vector<std::string> fragments;
    std::int64_t received, expected;
    HTTPRequestStates finalState;
    std::optional<RequestError> error;
    {
      std::lock_guard lock(ch->mutex);
      ch->queued = false;
      started = ch->started;
      headReady = ch->headReady;
      if (headReady) {
        status = ch->status;
        reason = ch->reason;
        headers = ch->headers;
        streamed = ch->streamed;
      }
      fragments = std::exchange(ch->fragments, {});
      received = ch->received;
      expected = ch->expected;
      done = ch->done;
      finalState = ch->finalState;
      if (done) {
        error = ch->error;
        body = std::move(ch->body);
      }
    }
    auto it = core.inFlight.find(ch.get());
    if (it == core.inFlight.end()) continue;
    std::shared_ptr<HTTPRequest> request = it->second;
    HTTPRequest& r = *request;
    if (r.done_) continue;

    auto complete = [&](HTTPRequestStates state, std::optional<RequestError> err, bool withResponse) {
      r.state_ = state;
      r.exception_ = std::move(err);
      r.done_ = true;
      core.inFlight.erase(ch.get());
      HTTPResponse* response = withResponse ? r.response_.get() : nullptr;
      if (!withResponse) r.response_.reset();
      // A finished request calls nothing again: its callbacks go, and with them any cycle
      // through what they hold (a script's request object kept by the script's own closure).
      auto callback = std::move(r.callback_);
      r.callback_ = nullptr;
      r.onProgress_ = nullptr;
      if (callback) engine::Guarded([&] { callback(r, response); });
    };

    if (r.abortRequested_) {
      complete(HTTPRequestStates::Aborted, std::nullopt, false);
      continue;
    }
    if (started && r.state_ == HTTPRequestStates::Queued) r.state_ = HTTPRequestStates::Processing;
    if (headReady && !r.response_) {
      r.response_ = std::make_unique<HTTPResponse>();
      r.response_->statusCode_ = status;
      r.response_->message_ = std::move(reason);
      r.response_->headers_ = std::move(headers);
      r.response_->streamed_ = streamed;
    }

    // A transfer that failed still hands over the bytes it got, as a batch of its own.
    if (!fragments.empty() && (!done || finalState != HTTPRequestStates::Finished) && r.response_) {
      r.response_->fragments_ = std::move(fragments);
      if (r.callback_) engine::Guarded([&] { r.callback_(r, r.response_.get()); });
      if (r.abortRequested_) continue;  // its completion follows in the next Dispatch
    }
    if (r.onProgress_ && (received != r.lastReceived_ || expected != r.lastExpected_) && headReady) {
      r.lastReceived_ = received;
      r.lastExpected_ = expected;
      engine::Guarded([&] { r.onProgress_(r, received, expected); });
      if (r.abortRequested_) continue;
    }
    if (done) {
      if (r.response_) {
        r.response_->data_ = std::move(body);
        r.response_->fragments_ = std::move(fragments);
        r.response_->streamingFinished_ = r.response_->streamed_ && finalState == HTTPRequestStates::Finished;
      }
      complete(finalState, std::move(error), r.response_ != nullptr && finalState != HTTPRequestStates::Aborted);
    }
  }
}

void HTTPManager::SetProxy(std::optional<HTTPProxy> proxy) {
  Core& core = TheCore();
  std::lock_guard lock(core.settingsMutex);
  core.proxy = std::move(proxy);
}

std::optional<HTTPProxy> HTTPManager::GetProxy() {
  Core& core = TheCore();
  std::lock_guard lock(core.settingsMutex);
  return core.proxy;
}

void HTTPManager::SetExtraTrustedCaFile(std::optional<std::string> path) {
  Core& core = TheCore();
  std::lock_guard lock(core.settingsMutex);
  core.extraCaFile = path && !path->empty() ? std::move(path) : std::nullopt;
}

void HTTPManager::SetRequestDefaults(const HTTPRequestDefaults& defaults) {
  Core& core = TheCore();
  std::lock_guard lock(core.settingsMutex);
  core.defaults = defaults;
}

HTTPRequestDefaults HTTPManager::GetRequestDefaults() {
  Core& core = TheCore();
  std::lock_guard lock(core.settingsMutex);
  return core.defaults;
}

void HTTPManager::RegisterFrameService(engine::Player& player) {
  player.SetFrameService(engine::FrameService::Http, [] { Dispatch(); });
}

std::size_t HTTPManager::PendingRequests() { return TheCore().inFlight.size(); }

std::int64_t HTTPManager::BodyBytesReceived() {
  return TheCore().bodyBytesReceived.load(std::memory_order_relaxed);
}

void HTTPManager::AbortAll() {
  std::vector<std::shared_ptr<HTTPRequest>> all;
  for (auto& [ch, request] : TheCore().inFlight) all.push_back(request);
  for (auto& request : all) request->Abort();
}

void HTTPManager::ResetForTests() {
  Core& core = TheCore();
  std::vector<std::shared_ptr<HTTPRequest>> forgotten;
  for (auto& [ch, request] : core.inFlight) {
    ch->abort.store(true);
    forgotten.push_back(request);
  }
  core.Wake();
  core.inFlight.clear();
  for (auto& request : forgotten) {
    request->callback_ = nullptr;
    request->onProgress_ = nullptr;
  }
  forgotten.clear();
  core.ClearReady();
  std::lock_guard lock(core.settingsMutex);
  core.proxy.reset();
  core.extraCaFile.reset();
  core.defaults = HTTPRequestDefaults{};
}

}  // namespace platform::http

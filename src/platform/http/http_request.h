#pragma once
// One HTTP request and its response. A request is built and sent on the main thread; the
// network work runs on the client's I/O thread (http_manager.h), and everything the caller
// hears about it (streamed fragments, progress, the one completion) arrives on the main
// thread during HTTPManager::Dispatch, never from inside Send().

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/enum_names.h"
#include "platform/http/uri.h"

namespace platform::http {

// The values are what scripts pass.
enum class HTTPMethods : std::uint8_t { Get = 0, Head = 1, Post = 2, Put = 3, Delete = 4, Patch = 5, Merge = 6, Options = 7 };

enum class HTTPRequestStates : int {
  Initial = 0,      // built, not sent
  Queued = 1,       // sent, waiting for the I/O thread
  Processing = 2,   // on the wire
  Finished = 3,     // a complete response arrived (whatever its status code)
  Error = 4,        // the transfer failed; Exception() says why
  Aborted = 5,      // Abort() was called before the completion was delivered
  ConnectionTimedOut = 6,
  TimedOut = 7,     // connected, but the answer did not come in time (total time or low speed)
};

// The states' names, as logs and the script's HTTPRequestStates show them.
inline constexpr engine::EnumName<HTTPRequestStates> kHTTPRequestStateNames[] = {
    {"Initial", HTTPRequestStates::Initial},
    {"Queued", HTTPRequestStates::Queued},
    {"Processing", HTTPRequestStates::Processing},
    {"Finished", HTTPRequestStates::Finished},
    {"Error", HTTPRequestStates::Error},
    {"Aborted", HTTPRequestStates::Aborted},
    {"ConnectionTimedOut", HTTPRequestStates::ConnectionTimedOut},
    {"TimedOut", HTTPRequestStates::TimedOut},
};
// The state's name from kHTTPRequestStateNames; "Unknown" for a value outside the enum.
const char* StateName(HTTPRequestStates state);
// "GET", "HEAD", ... ("MERGE" is sent as it stands).
const char* MethodName(HTTPMethods method);

// Why a request ended in Error (or a time-out).
struct RequestError {
  std::string message;
  std::string stackTrace;  // the transport gives none; kept for the shape of an error
};

// Misuse of a request, such as changing it after Send().
class HTTPRequestUsageError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// How form fields are encoded.
enum class HTTPFormUsage { Automatic, UrlEncoded, Multipart };

using HeaderList = std::vector<std::pair<std::string, std::string>>;

class HTTPResponse {
 public:
  int StatusCode() const { return statusCode_; }
  const std::string& Message() const { return message_; }  // the reason phrase
  // 200 to 299, or 304.
  bool IsSuccess() const { return (statusCode_ >= 200 && statusCode_ <= 299) || statusCode_ == 304; }
  // Header names as received; look-ups ignore letter case.
  const HeaderList& Headers() const { return headers_; }
  std::optional<std::string> GetFirstHeaderValue(std::string_view name) const;

  // The whole body of a response that was not streamed.
  const std::string& Data() const { return data_; }
  const std::string& DataAsText() const { return data_; }

  // Streaming: only 2xx bodies of requests with streaming on are streamed; other bodies
  // arrive whole in Data().
  bool IsStreamed() const { return streamed_; }
  bool IsStreamingFinished() const { return streamingFinished_; }
  // The fragments that arrived since the previous call of the finished callback; taken by
  // the call. Each has the request's fragment size except the last of the body.
  std::vector<std::string> GetStreamedFragments() { return std::exchange(fragments_, {}); }
  bool HasStreamedFragments() const { return !fragments_.empty(); }

 private:
  friend class HTTPManager;
  int statusCode_ = 0;
  std::string message_;
  HeaderList headers_;
  std::string data_;
  bool streamed_ = false;
  bool streamingFinished_ = false;
  std::vector<std::string> fragments_;
};

struct HTTPChannel;  // shared with the I/O thread

class HTTPRequest : public std::enable_shared_from_this<HTTPRequest> {
 public:
  // Called for every batch of streamed fragments (response not finished; a failed transfer
  // hands over what it got this way too), then once at the end: with the response when one
  // arrived (also for a failed transfer whose head had arrived), without one when there is
  // none or the request was aborted.
  using OnRequestFinished = std::function<void(HTTPRequest& request, HTTPResponse* response)>;
  // Body bytes received so far by this request and the length it expects (-1 unknown).
  using OnDownloadProgress = std::function<void(HTTPRequest& request, std::int64_t received, std::int64_t expected)>;

  static std::shared_ptr<HTTPRequest> Create(Uri uri, HTTPMethods method = HTTPMethods::Get,
                                             OnRequestFinished callback = {});
  // Parses url as an absolute URI first (UriError when it is not one).
  static std::shared_ptr<HTTPRequest> Create(std::string_view url, HTTPMethods method = HTTPMethods::Get,
                                             OnRequestFinished callback = {});
  ~HTTPRequest();
  HTTPRequest(const HTTPRequest&) = delete;
  HTTPRequest& operator=(const HTTPRequest&) = delete;

  const Uri& GetUri() const { return uri_; }
  HTTPMethods MethodType() const { return method_; }

  // Headers. SetHeader replaces every header of that name (any letter case).
  void SetHeader(std::string name, std::string value);
  void AddHeader(std::string name, std::string value);
  void RemoveHeader(std::string_view name);
  std::optional<std::string> GetFirstHeaderValue(std::string_view name) const;
  const HeaderList& Headers() const { return headers_; }
  // "Range: bytes=first-" or "bytes=first-last".
  void SetRangeHeader(std::int64_t first, std::optional<std::int64_t> last = std::nullopt);

  // Body: raw bytes win over form fields. A raw body is sent with only the Content-Type the
  // caller set.
  void SetRawData(std::string bytes);
  const std::optional<std::string>& RawData() const { return rawData_; }
  // Form fields, in the order added. URL-encoded unless a binary part is present or
  // multipart is asked for; contentType labels a text part of a multipart form.
  void AddField(std::string name, std::string value, std::string contentType = {});
  static constexpr const char* kDefaultMimeType = "application/octet-stream";
  void AddBinaryData(std::string fieldName, std::string content, std::string fileName = {},
                     std::string mimeType = kDefaultMimeType);
  void SetFormUsage(HTTPFormUsage usage);

  void SetUseStreaming(bool on);
  bool UseStreaming() const { return useStreaming_; }
  void SetStreamFragmentSize(std::size_t bytes);  // at least 1; default 4096
  std::size_t StreamFragmentSize() const { return fragmentSize_; }

  // Keep-alive on (the default) lets the connection be reused; off closes it afterwards.
  void SetKeepAlive(bool on);
  bool IsKeepAlive() const { return keepAlive_; }
  // The client keeps no response cache; disabling the cache also asks caches on the way
  // not to answer from storage.
  void SetDisableCache(bool on);
  bool DisableCache() const { return disableCache_; }

  // Time-outs of this request; unset ones take the client's defaults (HTTPManager).
  void SetConnectTimeout(std::chrono::milliseconds t);
  void SetTimeout(std::chrono::milliseconds t);  // whole request; zero: none
  // Ends the request as TimedOut when fewer than bytesPerSecond arrive for the duration.
  void SetLowSpeedLimit(long bytesPerSecond, std::chrono::milliseconds duration);

  // The transfer ends in Error as soon as the body passes this many bytes; unset: the
  // client's default for a body kept in memory (HTTPManager), none for a streamed one.
  void SetMaxBodyBytes(std::int64_t bytes);

  // Both are released once the completion has been delivered.
  void SetCallback(OnRequestFinished callback);
  void SetOnDownloadProgress(OnDownloadProgress callback);

  // Hands the request to the I/O thread; the request stays alive until its completion has
  // been delivered, whether or not the caller keeps it. A request is sent once.
  std::shared_ptr<HTTPRequest> Send();
  // After Abort no more fragments or progress are delivered, and the completion (state
  // Aborted, no response) comes in the next Dispatch; once the completion has been
  // delivered, Abort does nothing.
  void Abort();

  HTTPRequestStates State() const { return state_; }
  const std::optional<RequestError>& Exception() const { return exception_; }
  HTTPResponse* Response() { return response_.get(); }
  // The completion has been delivered.
  bool IsDone() const { return done_; }

 private:
  friend class HTTPManager;
  HTTPRequest(Uri uri, HTTPMethods method, OnRequestFinished callback);
  void RequireUnsent() const;

  struct FormField {
    std::string name, value, contentType, fileName;
    bool binary = false;
  };
  struct Timeouts {
    std::optional<std::chrono::milliseconds> connect, total, lowSpeedTime;
    std::optional<long> lowSpeedLimit;
    std::optional<std::int64_t> maxBodyBytes;
  };

  Uri uri_;
  HTTPMethods method_;
  OnRequestFinished callback_;
  OnDownloadProgress onProgress_;
  HeaderList headers_;
  std::optional<std::string> rawData_;
  std::vector<FormField> fields_;
  HTTPFormUsage formUsage_ = HTTPFormUsage::Automatic;
  bool useStreaming_ = false;
  std::size_t fragmentSize_ = 4096;
  bool keepAlive_ = true;
  bool disableCache_ = false;
  Timeouts timeouts_;

  // Main-thread state.
  HTTPRequestStates state_ = HTTPRequestStates::Initial;
  std::optional<RequestError> exception_;
  std::unique_ptr<HTTPResponse> response_;
  bool abortRequested_ = false;
  bool done_ = false;
  std::int64_t lastReceived_ = -1, lastExpected_ = -2;
  std::shared_ptr<HTTPChannel> channel_;
};

}  // namespace platform::http

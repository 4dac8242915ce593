#include "platform/http/http_request.h"

#include <algorithm>

#include "platform/http/http_channel.h"
#include "platform/http/http_manager.h"

namespace platform::http {

namespace {

bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// A header that could smuggle a second header or request line is refused.
void CheckHeader(std::string_view name, std::string_view value) {
  if (name.empty()) throw HTTPRequestUsageError("empty header name");
  for (unsigned char c : name)
    if (c <= 0x20 || c == ':' || c == 0x7f) throw HTTPRequestUsageError("invalid header name");
  for (unsigned char c : value)
    if (c == '\r' || c == '\n' || c == '\0') throw HTTPRequestUsageError("header value contains a line break");
}

std::optional<std::string> FirstHeader(const HeaderList& headers, std::string_view name) {
  for (const auto& [n, v] : headers)
    if (SameName(n, name)) return v;
  return std::nullopt;
}

}  // namespace

const char* StateName(HTTPRequestStates state) {
  // The table's names are literals, so their text ends in a NUL.
  return engine::NameOf(kHTTPRequestStateNames, state, "Unknown").data();
}

const char* MethodName(HTTPMethods method) {
  switch (method) {
    case HTTPMethods::Get: return "GET";
    case HTTPMethods::Head: return "HEAD";
    case HTTPMethods::Post: return "POST";
    case HTTPMethods::Put: return "PUT";
    case HTTPMethods::Delete: return "DELETE";
    case HTTPMethods::Patch: return "PATCH";
    case HTTPMethods::Merge: return "MERGE";
    case HTTPMethods::Options: return "OPTIONS";
  }
  return "GET";
}

std::optional<std::string> HTTPResponse::GetFirstHeaderValue(std::string_view name) const {
  return FirstHeader(headers_, name);
}

HTTPRequest::HTTPRequest(Uri uri, HTTPMethods method, OnRequestFinished callback)
    : uri_(std::move(uri)), method_(method), callback_(std::move(callback)) {}

HTTPRequest::~HTTPRequest() = default;

std::shared_ptr<HTTPRequest> HTTPRequest::Create(Uri uri, HTTPMethods method, OnRequestFinished callback) {
  return std::shared_ptr<HTTPRequest>(new HTTPRequest(std::move(uri), method, std::move(callback)));
}

std::shared_ptr<HTTPRequest> HTTPRequest::Create(std::string_view url, HTTPMethods method, OnRequestFinished callback) {
  return Create(Uri::Parse(url), method, std::move(callback));
}

void HTTPRequest::RequireUnsent() const {
  if (state_ != HTTPRequestStates::Initial) throw HTTPRequestUsageError("the request has already been sent");
}

void HTTPRequest::SetHeader(std::string name, std::string value) {
  RequireUnsent();
  CheckHeader(name, value);
  RemoveHeader(name);
  headers_.emplace_back(std::move(name), std::move(value));
}

void HTTPRequest::AddHeader(std::string name, std::string value) {
  RequireUnsent();
  CheckHeader(name, value);
  headers_.emplace_back(std::move(name), std::move(value));
}

void HTTPRequest::RemoveHeader(std::string_view name) {
  RequireUnsent();
  std::erase_if(headers_, [&](const auto& h) { return SameName(h.first, name); });
}

std::optional<std::string> HTTPRequest::GetFirstHeaderValue(std::string_view name) const {
  return FirstHeader(headers_, name);
}

void HTTPRequest::SetRangeHeader(std::int64_t first, std::optional<std::int64_t> last) {
  if (first < 0 || (last && *last < first)) throw HTTPRequestUsageError("invalid byte range");
  std::string value = "bytes=" + std::to_string(first) + "-";
  if (last) value += std::to_string(*last);
  SetHeader("Range", std::move(value));
}

void HTTPRequest::SetRawData(std::string bytes) {
  RequireUnsent();
  rawData_ = std::move(bytes);
}

void HTTPRequest::AddField(std::string name, std::string value, std::string contentType) {
  RequireUnsent();
  fields_.push_back({std::move(name), std::move(value), std::move(contentType), {}, false});
}

void HTTPRequest::AddBinaryData(std::string fieldName, std::string content, std::string fileName, std::string mimeType) {
  RequireUnsent();
  fields_.push_back({std::move(fieldName), std::move(content), std::move(mimeType), std::move(fileName), true});
}

void HTTPRequest::SetFormUsage(HTTPFormUsage usage) {
  RequireUnsent();
  formUsage_ = usage;
}

void HTTPRequest::SetUseStreaming(bool on) {
  RequireUnsent();
  useStreaming_ = on;
}

void HTTPRequest::SetStreamFragmentSize(std::size_t bytes) {
  RequireUnsent();
  fragmentSize_ = std::max<std::size_t>(bytes, 1);
}

void HTTPRequest::SetKeepAlive(bool on) {
  RequireUnsent();
  keepAlive_ = on;
}

void HTTPRequest::SetDisableCache(bool on) {
  RequireUnsent();
  disableCache_ = on;
}

void HTTPRequest::SetConnectTimeout(std::chrono::milliseconds t) {
  RequireUnsent();
  timeouts_.connect = t;
}

void HTTPRequest::SetTimeout(std::chrono::milliseconds t) {
  RequireUnsent();
  timeouts_.total = t;
}

void HTTPRequest::SetLowSpeedLimit(long bytesPerSecond, std::chrono::milliseconds duration) {
  RequireUnsent();
  timeouts_.lowSpeedLimit = bytesPerSecond;
  timeouts_.lowSpeedTime = duration;
}

void HTTPRequest::SetMaxBodyBytes(std::int64_t bytes) {
  RequireUnsent();
  timeouts_.maxBodyBytes = bytes;
}

void HTTPRequest::SetCallback(OnRequestFinished callback) { callback_ = std::move(callback); }

void HTTPRequest::SetOnDownloadProgress(OnDownloadProgress callback) { onProgress_ = std::move(callback); }

std::shared_ptr<HTTPRequest> HTTPRequest::Send() {
  RequireUnsent();
  auto self = shared_from_this();
  HTTPManager::Submit(self);
  return self;
}

void HTTPRequest::Abort() {
  if (done_ || abortRequested_ || state_ == HTTPRequestStates::Initial) return;
  abortRequested_ = true;
  HTTPManager::RequestAbort(*this);
}

}  // namespace platform::http

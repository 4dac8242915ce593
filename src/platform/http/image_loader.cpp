/*
 * A load runs from Start, which picks a route by scheme, to Finish, which publishes the outcome. A
 * file is read and decoded on a detached thread; an HTTP body is decoded on another one after the
 * request's callback has checked the status. Both routes meet in DecodeAndFinish, and failures
 * found earlier go straight to Finish with a text. The outcome fields are guarded by mutex_, while
 * done_ tells a reader when they are final.
 */
#include "platform/http/image_loader.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <thread>

#include "platform/http/http_request.h"

namespace platform::http {

namespace {

bool HasScheme(std::string_view url, std::string_view scheme) {
  if (url.size() < scheme.size()) return false;
  return std::equal(scheme.begin(), scheme.end(), url.begin(),
                    [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

}  // namespace

std::shared_ptr<ImageLoader> ImageLoader::Load(std::string url) {
  auto load = std::make_shared<ImageLoader>(std::move(url));
  // Start needs the shared_ptr to exist already, because its routes call shared_from_this(); that
  // rules out starting from the constructor.
  load->Start();
  return load;
}

std::shared_ptr<engine::Texture2D> ImageLoader::texture() const {
  std::lock_guard lock(mutex_);
  return texture_;
}

std::optional<std::string> ImageLoader::error() const {
  std::lock_guard lock(mutex_);
  return error_;
}

void ImageLoader::Start() {
  if (HasScheme(url_, "file://")) {
    StartFile(url_.substr(7));
  } else if (HasScheme(url_, "http://") || HasScheme(url_, "https://")) {
    StartHttp();
  } else {
    Finish(nullptr, "the address is not an http, https or file address");
  }
}

void ImageLoader::StartFile(const std::string& path) {
  if (path.empty() || path.front() != '/' || path.find('\0') != std::string::npos) {
    Finish(nullptr, "a file address needs an absolute path");
    return;
  }
  // The captured self keeps the loader alive if the caller drops its handle before the thread
  // ends.
  std::thread([self = shared_from_this(), path] {
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (!std::filesystem::exists(status)) {
      self->Finish(nullptr, "no such file");
      return;
    }
    // Only a regular file: a device or a pipe could block or never end.
    if (!std::filesystem::is_regular_file(status)) {
      self->Finish(nullptr, "not a regular file");
      return;
    }
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A failed open sets failbit without eofbit, so it lands here.
    if (!in && !in.eof()) {
      self->Finish(nullptr, "the file cannot be read");
      return;
    }
    self->DecodeAndFinish(std::move(bytes));
  }).detach();
}

void ImageLoader::StartHttp() {
  std::shared_ptr<HTTPRequest> request;
  try {
    request = HTTPRequest::Create(std::string_view(url_), HTTPMethods::Get,
                                  [self = shared_from_this()](HTTPRequest& req, HTTPResponse* response) {
                                    if (req.State() == HTTPRequestStates::Finished && response) {
                                      if (!response->IsSuccess()) {
                                        self->Finish(nullptr, "HTTP status " + std::to_string(response->StatusCode()));
                                        return;
                                      }
                                      std::string body = response->Data();
                                      // Decoding gets its own thread, so the callback returns
                                      // without waiting for it.
                                      std::thread([self, body = std::move(body)]() mutable {
                                        self->DecodeAndFinish(std::move(body));
                                      }).detach();
                                      return;
                                    }
                                    std::string why = StateName(req.State());
                                    if (req.Exception()) why += ": " + req.Exception()->message;
                                    self->Finish(nullptr, "the request ended in state " + why);
                                  });
  } catch (const std::exception& e) {
    Finish(nullptr, std::string("the address cannot be requested: ") + e.what());
    return;
  }
  request->Send();
}

void ImageLoader::DecodeAndFinish(std::string bytes) {
  try {
    Finish(engine::Texture2D::Decode(bytes), std::nullopt);
  } catch (const std::exception& e) {
    Finish(nullptr, e.what());
  }
}

void ImageLoader::Finish(std::shared_ptr<engine::Texture2D> texture, std::optional<std::string> error) {
  {
    std::lock_guard lock(mutex_);
    texture_ = std::move(texture);
    error_ = std::move(error);
  }
  // Stored after both fields are written: IsDone() loads with acquire, so a reader that sees true
  // also sees the outcome.
  done_.store(true, std::memory_order_release);
}

}  // namespace platform::http

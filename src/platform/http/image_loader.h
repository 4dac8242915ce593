#pragma once
// Reads the image at an address into a texture. "http://" and "https://" addresses go
// through the HTTP client; "file://" names a local file, the rest of the address being its
// path exactly as written (no percent-decoding: the shell makes file addresses by putting
// "file://" before a path). Reading and decoding run off the main thread; the outcome is
// read on the main thread, typically by a routine that waits until IsDone().

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/engine/texture.h"

namespace platform::http {

class ImageLoader : public std::enable_shared_from_this<ImageLoader> {
 public:
  // Starts the load; never throws: a bad address ends the load with an error.
  static std::shared_ptr<ImageLoader> Load(std::string url);

  const std::string& url() const { return url_; }
  bool IsDone() const { return done_.load(std::memory_order_acquire); }
  // Once done: the texture, or null when the load failed.
  std::shared_ptr<engine::Texture2D> texture() const;
  // Once done: why the load failed, or nullopt when it succeeded. Never holds the image bytes.
  std::optional<std::string> error() const;

  explicit ImageLoader(std::string url) : url_(std::move(url)) {}

 private:
  void Start();
  void StartFile(const std::string& path);
  void StartHttp();
  // Runs on a worker thread.
  void DecodeAndFinish(std::string bytes);
  void Finish(std::shared_ptr<engine::Texture2D> texture, std::optional<std::string> error);

  const std::string url_;
  mutable std::mutex mutex_;
  std::shared_ptr<engine::Texture2D> texture_;
  std::optional<std::string> error_;
  std::atomic<bool> done_{false};
};

}  // namespace platform::http

#pragma once
// Told when a download starts, completes or fails.

#include <string>

namespace orlimet {

class IDownLoadManagerLog {
 public:
  virtual ~IDownLoadManagerLog() = default;
  virtual void LogDownloadComplete(const std::string& url) = 0;
  virtual void LogDownloadStarted(const std::string& url) = 0;
  virtual void LogDownloadFail(const std::string& url) = 0;
};

}  // namespace orlimet

#pragma once
// The downloader's log: one line into the engine's log per started, completed or failed
// download (not through LogUtils, so the debug-log switch does not hide them).

#include <string>

#include "startup/i_down_load_manager_log.h"

namespace orlimet {

class DownloaderManagerLog : public IDownLoadManagerLog {
 public:
  // Captures the platform, the app version (its first read builds the cached version), the
  // OS text and the device model.
  DownloaderManagerLog();

  void LogDownloadComplete(const std::string& url) override;
  void LogDownloadStarted(const std::string& url) override;
  void LogDownloadFail(const std::string& url) override;

 private:
  std::string msystem;
  std::string mversion;
  std::string mOSVersion;
  std::string manufacturer;
  std::string model;
};

}  // namespace orlimet

#include "startup/downloader_manager_log.h"

#include "config/game_config.h"
#include "foundation/tools.h"
#include "platform/engine/application.h"
#include "platform/engine/log.h"
#include "platform/text/uri.h"

namespace orlimet {

DownloaderManagerLog::DownloaderManagerLog()
    : msystem(Tools::GetPlatformDefines()),
      mOSVersion(platform::engine::Application::Settings().operatingSystem),
      manufacturer(platform::engine::Application::Settings().deviceModel),
      model(platform::engine::Application::Settings().deviceModel) {
  if (auto config = GameConfig::Singleton()) mversion = config->Version();
}

void DownloaderManagerLog::LogDownloadComplete(const std::string& url) {
  platform::engine::Debug::Log("LogDownloadComplete: " + platform::text::MaskUrl(url));
}

void DownloaderManagerLog::LogDownloadStarted(const std::string& url) {
  platform::engine::Debug::Log("LogDownloadStarted: " + platform::text::MaskUrl(url));
}

void DownloaderManagerLog::LogDownloadFail(const std::string& url) {
  platform::engine::Debug::Log("LogDownloadFail: " + platform::text::MaskUrl(url));
}

}  // namespace orlimet

#include "config/game_config.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <vector>

#include "foundation/file_utils.h"
#include "platform/engine/file_io.h"
#include "foundation/log_utils.h"
#include "foundation/manager_center.h"
#include "foundation/path_utils.h"
#include "foundation/show_log.h"
#include "foundation/string_utils.h"

namespace orlimet {

namespace {

constexpr std::string_view kProductCodeName = "Orlimet";

bool IsBlank(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
           return std::tolower(x) == std::tolower(y);
         });
}

}  // namespace

GameConfig::GameConfig(std::string productCodeName) : mProductCodeName(std::move(productCodeName)) {
  const std::string path =
      PathUtils::CombinePath(PathUtils::StreamingAssetsWWWPath(), mProductCodeName, "Config", "game.json");
  try {
    const std::string text = FileUtils::ReadAllText(path);
    // Nothing to read maps to no record, like the JSON literal null.
    if (!IsBlank(text)) mConfigData = platform::json::FromJson<ConfigData>(text);
    if (!mConfigData) LogUtils::LogError("Load GameConfig Error!!");
  } catch (const std::exception& e) {
    mConfigData.reset();
    LogUtils::LogException(e);
  }
  // Every reader of the configuration relies on it: the start-up stops here.
  if (!mConfigData) throw GameConfigError("the packaged configuration " + path + " could not be loaded");

  const bool showLog = ShowLogFlag();
  LogUtils::showLogFlag = showLog;
  if (showLog)
    if (auto console = ShowLog::Singleton()) console->Create();
}

std::shared_ptr<GameConfig> GameConfig::Singleton() { return ManagerCenter::Singleton().Get<GameConfig>(); }

std::string GameConfig::methodName() { return std::string(kProductCodeName); }

std::string GameConfig::LocalVersion() const { return mConfigData ? mConfigData->version : std::string(); }

std::string GameConfig::ApiURL() const { return mConfigData ? mConfigData->apiUrl : std::string(); }

bool GameConfig::ShowLogFlag() const { return mConfigData && StringUtils::StringToBool(mConfigData->showLogFlag); }

std::string GameConfig::Environment() const { return mEnvironment.empty() ? LocalEnvironment() : mEnvironment; }

std::string GameConfig::LocalEnvironment() const { return mConfigData ? mConfigData->env : std::string(); }

GameModel GameConfig::GetModel() const {
  return mConfigData && EqualsIgnoringCase(mConfigData->model, "native") ? GameModel::Native : GameModel::Vesta;
}

std::int64_t GameConfig::GetMainVersion(std::optional<std::string_view> version) {
  if (!version) return -1;
  const auto parts = StringUtils::StringSplit(*version, ".");
  if (parts.size() < 2) return -1;
  const std::int64_t a = StringUtils::StringToInt(parts[0]);
  const std::int64_t b = StringUtils::StringToInt(parts[1]);
  if (a == -1 || b == -1) return -1;
  return a * 10 + b;  // in 64 bits: two 32-bit parts cannot overflow it
}

bool GameConfig::CheckMainVersion(std::optional<std::string_view> version) const {
  const auto main = GetMainVersion(version);
  return main != -1 && main == GetMainVersion(LocalVersion());
}

std::string GameConfig::VersionFilePath() const {
  return PathUtils::CombinePath(PathUtils::ArchivePath(), mProductCodeName, LocalVersion(), kVersionFileName);
}

std::string GameConfig::Version() {
  if (!mVersions) {
    const auto parts = StringUtils::StringSplit(LocalVersion(), ".");
    if (!mConfigData || parts.size() < 2) {
      LogUtils::LogError("version error !");
      return {};
    }
    std::array<std::string, 4> versions{parts[0], parts[1], "0", "0"};
    try {
      const auto text = FileUtils::ReadFileByBytesFromLocal(VersionFilePath());
      if (text && !text->empty()) {
        const auto last = StringUtils::StringSplit(*text, ".");
        if (last.size() >= 2) {
          versions[2] = last[last.size() - 2];
          versions[3] = last[last.size() - 1];
        }
      }
    } catch (const std::exception& e) {
      // An unreadable file counts as none.
      LogUtils::LogException(e);
    }
    mVersions = std::move(versions);
  }
  const auto& v = *mVersions;
  return StringUtils::LinkText({v[0], ".", v[1], ".", v[2], ".", v[3]});
}

void GameConfig::UpdateVersion(std::optional<std::string_view> serverVersion) {
  if (!serverVersion || serverVersion->empty()) return;
  const auto parts = StringUtils::StringSplit(*serverVersion, ".");
  if (parts.size() < 2) return;
  // The parts A and B come from the first read; without a valid V there is nothing to write.
  if (!mVersions && Version().empty()) return;
  auto& v = *mVersions;
  v[2] = parts[parts.size() - 2];
  v[3] = parts[parts.size() - 1];
  // A start reads it to know which content is installed: old or new after a power cut.
  platform::engine::WriteFileDurably(VersionFilePath(),
                                     StringUtils::LinkText({v[0], ".", v[1], ".", v[2], ".", v[3]}));
}

void RegisterGameConfig(TypeRegistry& registry) {
  registry.RegisterStaticProperty("GameConfig", "methodName",
                                  []() -> std::optional<std::string> { return GameConfig::methodName(); });
}

}  // namespace orlimet

#pragma once
// The registered manager holding the packaged configuration "game.json" and the four-part
// app version A.B.C.D: A.B from the configuration's version, C.D from the small file
// "serverVersion" in the resource folder. Main thread only.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "config/config_data.h"
#include "config/game_model.h"
#include "foundation/i_manager.h"
#include "foundation/type_registry.h"

namespace orlimet {

// The packaged configuration could not be loaded; the start-up cannot go on without it.
class GameConfigError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class GameConfig : public IManager {
 public:
  // Reads the packaged configuration of the product code name (the method manager's,
  // "Orlimet"): packaged folder / productCodeName / "Config" / "game.json". Sets the log
  // switch and, when it is on, creates the in-app log console hidden. A configuration that
  // cannot be read or is not a valid record is logged ("Load GameConfig Error!!" or the
  // exception) and then raised as GameConfigError.
  explicit GameConfig(std::string productCodeName);

  // The registered configuration, or null before the start-up registers it.
  static std::shared_ptr<GameConfig> Singleton();
  // The product code name, "Orlimet".
  static std::string methodName();

  // The configuration version V.
  std::string LocalVersion() const;
  // A.B.C.D; "" after the error line "version error !" when V has fewer than two parts.
  std::string Version();
  std::string ApiURL() const;
  bool ShowLogFlag() const;
  // The override when it is not empty, else the configuration's "env".
  std::string Environment() const;
  void SetEnvironment(std::string environment) { mEnvironment = std::move(environment); }
  std::string LocalEnvironment() const;
  GameModel GetModel() const;
  // True when the version's main version (first part x 10 + second part) is valid and equals
  // that of V.
  bool CheckMainVersion(std::optional<std::string_view> version) const;
  // Takes C.D from the last two parts of a server version and writes A.B.C.D to the app
  // version file (atomically). Null, empty or one-part text does nothing.
  void UpdateVersion(std::optional<std::string_view> serverVersion);
  void UnInit() override {}

  // The app version file's name in the resource folder.
  static constexpr const char* kVersionFileName = "serverVersion";

 private:
  // The app version file: archive / productCodeName / V / kVersionFileName.
  std::string VersionFilePath() const;
  // -1 when invalid.
  static std::int64_t GetMainVersion(std::optional<std::string_view> version);

  std::string mProductCodeName;
  std::optional<ConfigData> mConfigData;
  std::optional<std::array<std::string, 4>> mVersions;
  std::string mEnvironment;
};

// Makes GameConfig::methodName readable by name ("GameConfig", "methodName"), which is how
// Global::strMethodName finds the product code name.
void RegisterGameConfig(TypeRegistry& registry);

}  // namespace orlimet

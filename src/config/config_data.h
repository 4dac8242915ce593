#pragma once
// The packaged configuration "game.json": five text members, the JSON keys being the field
// names.

#include <string>

#include "platform/json/json.h"

namespace orlimet {

struct ConfigData {
  std::string version;      // A.B (more parts allowed); names the resource folder
  std::string apiUrl;       // base URL of the version server
  std::string showLogFlag;  // "true" or "false"
  std::string env;          // environment name, free text
  std::string model;        // "Native" (any letter case) inside a native host app
  ORLIMET_JSON_FIELDS(ConfigData, version, apiUrl, showLogFlag, env, model)
};

}  // namespace orlimet

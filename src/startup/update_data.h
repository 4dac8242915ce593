#pragma once
// The version server's answer: its envelope and one entry of it.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/json/json.h"

namespace orlimet {

struct UpdateData {
  std::int32_t updateType = 0;  // 1 or 2: new installable version; 3: hot-fix
  std::int32_t launchType = 0;  // 1: forced
  std::string version;
  std::string setupUrl;
  std::string resourceUrl;
  std::string dec;

  ORLIMET_JSON_FIELDS(UpdateData, updateType, launchType, version, setupUrl, resourceUrl, dec)
};

struct UpdateDatas {
  std::int32_t code = 0;
  std::string msg;
  std::string requestId;
  // Shared: the script holds entries and reads and writes their fields.
  std::vector<std::shared_ptr<UpdateData>> data;

  ORLIMET_JSON_FIELDS(UpdateDatas, code, msg, requestId, data)
};

}  // namespace orlimet

/*
 * Mirrors the nesting of the reply for the JSON reader; a reader of the result must test each
 * optional level before going deeper, as OnReply does.
 */
#pragma once
// The zone-query reply. Members are the reply's keys; an absent member reads as null.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/json/json.h"

namespace orlimet::Skyvault {

using HostNames = std::optional<std::vector<std::string>>;

struct UpDomain {
  HostNames main;
  HostNames backup;
  std::optional<std::string> info;
  ORLIMET_JSON_FIELDS(UpDomain, main, backup, info)
};

// A usable zone needs both acc and src: their main lists become CdnUpHosts and SrcUpHosts.
struct Up {
  std::optional<UpDomain> acc;
  std::optional<UpDomain> oldacc;
  std::optional<UpDomain> src;
  std::optional<UpDomain> oldsrc;
  ORLIMET_JSON_FIELDS(Up, acc, oldacc, src, oldsrc)
};

struct Src {
  HostNames main;
  ORLIMET_JSON_FIELDS(Src, main)
};

struct Io {
  std::optional<Src> src;
  ORLIMET_JSON_FIELDS(Io, src)
};

struct ZoneInfo {
  std::int32_t ttl = 0;
  std::optional<Io> io;
  std::optional<Up> up;
  ORLIMET_JSON_FIELDS(ZoneInfo, ttl, io, up)
};

}  // namespace orlimet::Skyvault

/*
 * Answers a zone query from a per-process cache or over HTTP. On a miss the reply goes to OnReply,
 * which checks the parsed ZoneInfo, takes the upload and download hosts from it and the other
 * hosts from the build settings, stores the zone and runs the action. An unusable reply, a failed
 * request or an exception while sending ends in Query::Fail and stores nothing, so a later call
 * asks again.
 */
#include "upload/zone_helper.h"

#include <exception>
#include <map>
#include <memory>
#include <utility>

#include "build_settings.h"
#include "foundation/log_utils.h"
#include "foundation/string_utils.h"
#include "platform/json/json.h"
#include "platform/text/uri.h"
#include "scripthost/net_work_manager.h"
#include "upload/endpoints.h"
#include "upload/zone_info.h"

namespace orlimet::Skyvault {

namespace {

using platform::http::HTTPMethods;

// Built on first use. It has no lock, so queries belong on the main thread, where the replies fill
// it.
std::map<std::string, Zone>& zoneCache() {
  static std::map<std::string, Zone> cache;
  return cache;
}

struct RegionHosts {
  const char* code;  // found in the region's download host
  const char* api;
  const char* rs;
  const char* rsf;
};

namespace bs = build_settings;

// Tested in this order; the region without a code when none matches.
constexpr RegionHosts kCodedRegions[] = {
    {"z1", bs::kSkyvaultCnNorthApiHost, bs::kSkyvaultCnNorthRsHost, bs::kSkyvaultCnNorthRsfHost},
    {"z2", bs::kSkyvaultCnSouthApiHost, bs::kSkyvaultCnSouthRsHost, bs::kSkyvaultCnSouthRsfHost},
    {"na0", bs::kSkyvaultUsNorthApiHost, bs::kSkyvaultUsNorthRsHost, bs::kSkyvaultUsNorthRsfHost},
    {"as0", bs::kSkyvaultAsSingaporeApiHost, bs::kSkyvaultAsSingaporeRsHost, bs::kSkyvaultAsSingaporeRsfHost},
};
// Its code is not tested: RegionOf returns this row once the whole table has failed to match.
constexpr RegionHosts kUncodedRegion = {"", bs::kSkyvaultCnEastApiHost, bs::kSkyvaultCnEastRsHost,
                                        bs::kSkyvaultCnEastRsfHost};

// The code may stand anywhere in the host: "iovip-z2" gives the z2 row. The result refers to a
// constant, so it stays valid.
const RegionHosts& RegionOf(const std::string& downloadHost) {
  for (const auto& region : kCodedRegions)
    if (downloadHost.find(region.code) != std::string::npos) return region;
  return kUncodedRegion;
}

// What one query needs until its reply: the cache key and the callbacks.
struct Query {
  std::string key;
  ZoneHelper::ZoneAction action;
  ZoneHelper::FailedAction onFailed;

  void Fail() const {
    if (onFailed) onFailed();
  }
};

void Unusable(const Query& q, std::string_view why) {
  LogUtils::LogException(StringUtils::LinkText({"ZoneHelper: the zone reply is unusable: ", why}));
  q.Fail();
}

void OnReply(const Query& q, const std::string& text) {
  std::optional<ZoneInfo> info;
  try {
    info = platform::json::FromJson<ZoneInfo>(text);
  } catch (const platform::json::JsonError& e) {
    Unusable(q, e.what());
    return;
  }
  if (!info) {  // the JSON literal null
    q.Fail();
    return;
  }
  // The checks run from the outside in, as each one makes the next dereference valid.
  if (!info->up) return Unusable(q, "no up");
  if (!info->up->src) return Unusable(q, "no up.src");
  if (!info->up->acc) return Unusable(q, "no up.acc");
  if (!info->io) return Unusable(q, "no io");
  if (!info->io->src) return Unusable(q, "no io.src");
  if (!info->io->src->main || info->io->src->main->empty()) return Unusable(q, "no io.src.main host");

  Zone zone;
  // Either main list may be null here; the zone then carries the null on to its user.
  zone.SrcUpHosts = info->up->src->main;
  zone.CdnUpHosts = info->up->acc->main;
  zone.IovipHost = info->io->src->main->front();
  const RegionHosts& region = RegionOf(zone.IovipHost);
  zone.ApiHost = region.api;
  zone.RsHost = region.rs;
  zone.RsfHost = region.rsf;
  // Stored before the action runs, so an action that asks for the same bucket again is answered
  // from the cache.
  zoneCache()[q.key] = zone;
  if (q.action) q.action(zone);
}

}  // namespace

void ZoneHelper::QueryZone(const std::string& accessKey, const std::string& bucket, ZoneAction action) {
  QueryZone(accessKey, bucket, std::move(action), nullptr);
}

void ZoneHelper::QueryZone(const std::string& accessKey, const std::string& bucket, ZoneAction action,
                           FailedAction onFailed) {
  const std::string key = StringUtils::LinkText({accessKey, ":", bucket});
  if (auto it = zoneCache().find(key); it != zoneCache().end()) {
    const Zone zone = it->second;  // the action may query again and change the cache
    if (action) action(zone);
    return;
  }
  // Both values come from the script: escaped, neither can add to or end the query.
  const std::string url =
      StringUtils::LinkText({"https://", Endpoints::ZoneQueryHost(), "/v2/query?ak=",
                             platform::text::EscapeDataString(accessKey), "&bucket=",
                             platform::text::EscapeDataString(bucket)});
  // Shared because both callbacks and the catch below need it, and the callbacks can run after
  // this call has returned.
  auto query = std::make_shared<Query>(Query{key, std::move(action), std::move(onFailed)});
  try {
    // The facade's diagnostic lines show the access key masked.
    auto req = NetWorkManager::CreateMessage(
        HTTPMethods::Get, url, [query](const std::string& text) { OnReply(*query, text); },
        NetWorkManager::FailedAction([query] {
          LogUtils::LogError("ZoneHelper Error!");
          query->Fail();
        }));
    req->Send();
  } catch (const std::exception& e) {
    LogUtils::LogException(e);
    query->Fail();
  }
}

// A query still under way is not cancelled: a usable reply puts its zone back.
void ZoneHelper::ClearCacheForTests() { zoneCache().clear(); }

}  // namespace orlimet::Skyvault

#pragma once
// Finds the region of a bucket through the vendor's zone query, once per access key and
// bucket: the zone is kept for the rest of the process.

#include <functional>
#include <string>

#include "upload/zone.h"

namespace orlimet::Skyvault {

class ZoneHelper {
 public:
  using ZoneAction = std::function<void(const Zone& zone)>;
  using FailedAction = std::function<void()>;

  // Hands the bucket's zone to action: within the call when it is cached, otherwise when the
  // query's reply arrives (on the main thread). Failures are logged, never raised.
  static void QueryZone(const std::string& accessKey, const std::string& bucket, ZoneAction action);
  // The same; onFailed runs instead of action when no zone comes of the query.
  static void QueryZone(const std::string& accessKey, const std::string& bucket, ZoneAction action,
                        FailedAction onFailed);

  // Empties the zone cache: a test starts without zones.
  static void ClearCacheForTests();
};

}  // namespace orlimet::Skyvault

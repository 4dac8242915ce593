#pragma once
// The bounds of the update flow's network work, in one place. Every request ends: the version
// check and the resource lists within a whole-request deadline (the fail-open hand-over comes
// within seconds), files when they move slower than a minimum rate (their sizes vary too much
// for a fixed total). Answers read into memory have a byte cap far above any real answer.

#include <chrono>
#include <cstdint>

namespace orlimet {

inline constexpr std::chrono::milliseconds kLaunchDeadline{30000};

struct UpdateLimits {
  std::chrono::milliseconds checkConnectTimeout{5000};
  std::chrono::milliseconds checkTimeout{10000};
  std::int64_t checkMaxBytes = 4ll << 20;

  std::chrono::milliseconds listConnectTimeout{5000};
  std::chrono::milliseconds listTimeout{30000};
  std::int64_t listMaxBytes = 64ll << 20;  // a 100,000-entry list is about 8.4 MB

  std::chrono::milliseconds fileConnectTimeout{10000};
  long fileMinBytesPerSecond = 1024;
  std::chrono::milliseconds fileLowSpeedTime{20000};
  // A file is handed over in memory once it is complete: no file of a set may pass this.
  // The listed size bounds nothing (lists understate or omit it); the digest decides.
  std::int64_t fileMaxBytes = 512ll << 20;

  std::int64_t assetMapMaxBytes = 64ll << 20;

  // The hand-over of a set that has not started yet (its chunk, its entry's Awake and Start)
  // ends by then; script code still running fails it, and the set before it starts instead.
  std::chrono::milliseconds launchDeadline{kLaunchDeadline};

  // The bounds in force; tests shorten them.
  static UpdateLimits& Current() {
    static UpdateLimits limits;
    return limits;
  }
};

}  // namespace orlimet

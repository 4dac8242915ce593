#include "platform/engine/wall_clock.h"

#include <atomic>
#include <cstdint>

namespace platform::engine {

namespace {
std::atomic<bool> gPinned{false};
std::atomic<std::int64_t> gPinnedTicks{0};
}  // namespace

WallClock::time_point WallClock::Now() {
  if (gPinned.load(std::memory_order_acquire))
    return time_point(time_point::duration(gPinnedTicks.load(std::memory_order_relaxed)));
  return std::chrono::system_clock::now();
}

void WallClock::SetForTests(std::optional<time_point> fixed) {
  if (fixed) {
    gPinnedTicks.store(fixed->time_since_epoch().count(), std::memory_order_relaxed);
    gPinned.store(true, std::memory_order_release);
  } else {
    gPinned.store(false, std::memory_order_release);
  }
}

}  // namespace platform::engine

#pragma once
// The one source of the current date and time (as opposed to frame time). Tests pin it so
// that texts carrying the time can be compared exactly.

#include <chrono>
#include <optional>

namespace platform::engine {

class WallClock {
 public:
  using time_point = std::chrono::system_clock::time_point;

  static time_point Now();
  // A pinned time that Now() returns until it is cleared with nullopt.
  static void SetForTests(std::optional<time_point> fixed);
};

}  // namespace platform::engine

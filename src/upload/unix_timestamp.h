#pragma once
// Unix-time conversions that date upload policies. Date-times are local wall-clock values;
// a timestamp is true Unix seconds whatever the device's zone: a local value is turned into
// UTC with the zone's offset at that moment, not with the offset the zone had in 1970.

#include <chrono>
#include <cstdint>
#include <string_view>

namespace orlimet::Skyvault {

class UnixTimestamp {
 public:
  static constexpr std::int64_t TICK_BASE = 10'000'000;  // 100-nanosecond ticks per second
  using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, TICK_BASE>>;
  // A local wall-clock date and time, in the range of years 1 to 9999.
  using DateTime = std::chrono::local_time<Ticks>;

  // The Unix epoch as local wall-clock time.
  static DateTime dtBase();
  // The local date and time now (the shell's wall clock).
  static DateTime Now();

  // Unix seconds secondsAfterNow from now.
  static std::int64_t GetUnixTimestamp(std::int64_t secondsAfterNow);
  // Unix seconds of the local date-time dt, truncated toward zero.
  static std::int64_t ConvertToTimestamp(DateTime dt);
  // The local date-time of a Unix second; ArgumentOutOfRangeError outside the date-time range.
  static DateTime ConvertToDateTime(std::int64_t timestamp);
  // The same from a signed decimal integer; FormatError for text that is not one.
  static DateTime ConvertToDateTime(std::string_view timestamp);
  // False for 0; otherwise whether expiredAt lies less than a day ahead or has passed.
  static bool IsContextExpired(std::int64_t expiredAt);
};

}  // namespace orlimet::Skyvault

#pragma once
// Unix-time conversions that date upload policies. Date-times are local wall-clock values;
// every conversion measures against dtBase, the Unix epoch as the device's local wall-clock
// time of that date, so it carries the UTC offset the device's zone had in 1970.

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

  static DateTime dtBase();
  // The local date and time now (the shell's wall clock).
  static DateTime Now();

  // Seconds from dtBase to the local time secondsAfterNow from now.
  static std::int64_t GetUnixTimestamp(std::int64_t secondsAfterNow);
  // Seconds from dtBase to dt, truncated toward zero.
  static std::int64_t ConvertToTimestamp(DateTime dt);
  // dtBase plus timestamp seconds; ArgumentOutOfRangeError outside the date-time range.
  static DateTime ConvertToDateTime(std::int64_t timestamp);
  // The same from a signed decimal integer; FormatError for text that is not one.
  static DateTime ConvertToDateTime(std::string_view timestamp);
  // False for 0; otherwise whether expiredAt lies less than a day ahead or has passed.
  static bool IsContextExpired(std::int64_t expiredAt);
};

}  // namespace orlimet::Skyvault

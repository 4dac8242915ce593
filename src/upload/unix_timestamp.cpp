#include "upload/unix_timestamp.h"

#include <charconv>
#include <ctime>

#include "platform/engine/wall_clock.h"
#include "upload/upload_errors.h"

namespace orlimet::Skyvault {

namespace {

using Ticks = UnixTimestamp::Ticks;
using DateTime = UnixTimestamp::DateTime;

// The device zone's UTC offset at a Unix second, in seconds.
std::int64_t OffsetAt(std::time_t unixSeconds) {
  std::tm local{};
  localtime_r(&unixSeconds, &local);
  return local.tm_gmtoff;
}

constexpr std::int64_t kMinTicks =
    DateTime(std::chrono::local_days(std::chrono::year(1) / 1 / 1)).time_since_epoch().count();
constexpr std::int64_t kMaxTicks =
    DateTime(std::chrono::local_days(std::chrono::year(10000) / 1 / 1)).time_since_epoch().count() - 1;

DateTime FromTicks(__int128 ticks) {
  if (ticks < kMinTicks || ticks > kMaxTicks) throw ArgumentOutOfRangeError("the date lies outside years 1 to 9999");
  return DateTime(Ticks(static_cast<std::int64_t>(ticks)));
}

__int128 TicksOf(DateTime dt) { return dt.time_since_epoch().count(); }

}  // namespace

DateTime UnixTimestamp::dtBase() {
  static const DateTime base(Ticks(OffsetAt(0) * TICK_BASE));
  return base;
}

DateTime UnixTimestamp::Now() {
  const auto now = platform::engine::WallClock::Now();
  const auto sinceEpoch = std::chrono::duration_cast<Ticks>(now.time_since_epoch());
  const auto seconds = std::chrono::floor<std::chrono::seconds>(now.time_since_epoch()).count();
  return FromTicks(static_cast<__int128>(sinceEpoch.count()) + static_cast<__int128>(OffsetAt(seconds)) * TICK_BASE);
}

std::int64_t UnixTimestamp::GetUnixTimestamp(std::int64_t secondsAfterNow) {
  const DateTime then = FromTicks(TicksOf(Now()) + static_cast<__int128>(secondsAfterNow) * TICK_BASE);
  return ConvertToTimestamp(then);
}

std::int64_t UnixTimestamp::ConvertToTimestamp(DateTime dt) {
  // Integer division truncates toward zero, also before the base.
  return (dt - dtBase()).count() / TICK_BASE;
}

DateTime UnixTimestamp::ConvertToDateTime(std::int64_t timestamp) {
  return FromTicks(TicksOf(dtBase()) + static_cast<__int128>(timestamp) * TICK_BASE);
}

DateTime UnixTimestamp::ConvertToDateTime(std::string_view timestamp) {
  std::string_view digits = timestamp;
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  std::int64_t value = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size() ||
      (digits.size() != timestamp.size() && digits.front() == '-'))
    throw FormatError("the timestamp is not a signed 64-bit decimal integer");
  return ConvertToDateTime(value);
}

bool UnixTimestamp::IsContextExpired(std::int64_t expiredAt) {
  if (expiredAt == 0) return false;
  const DateTime dayAhead = FromTicks(TicksOf(Now()) + static_cast<__int128>(24 * 60 * 60) * TICK_BASE);
  return expiredAt < ConvertToTimestamp(dayAhead);
}

}  // namespace orlimet::Skyvault

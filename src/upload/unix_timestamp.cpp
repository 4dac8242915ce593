#include "upload/unix_timestamp.h"

#include <charconv>
#include <cstdint>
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

// Unix seconds of a local wall-clock second, with the zone's offset at that moment (a time
// out of the zone's range reads offset 0).
std::int64_t UnixOfLocal(std::int64_t localSeconds) {
  const std::int64_t guess = localSeconds - OffsetAt(localSeconds);
  return localSeconds - OffsetAt(guess);
}

}  // namespace

DateTime UnixTimestamp::dtBase() { return ConvertToDateTime(0); }

DateTime UnixTimestamp::Now() {
  const auto sinceEpoch = std::chrono::duration_cast<Ticks>(platform::engine::WallClock::Now().time_since_epoch());
  const auto seconds = std::chrono::floor<std::chrono::seconds>(sinceEpoch).count();
  return FromTicks(static_cast<__int128>(sinceEpoch.count()) + static_cast<__int128>(OffsetAt(seconds)) * TICK_BASE);
}

std::int64_t UnixTimestamp::GetUnixTimestamp(std::int64_t secondsAfterNow) {
  const auto now = std::chrono::floor<std::chrono::seconds>(platform::engine::WallClock::Now().time_since_epoch());
  return now.count() + secondsAfterNow;
}

std::int64_t UnixTimestamp::ConvertToTimestamp(DateTime dt) {
  const __int128 ticks = TicksOf(dt);
  // Whole local seconds toward minus infinity for the zone look-up; the fraction is added
  // back so that the result still truncates toward zero.
  std::int64_t seconds = static_cast<std::int64_t>(ticks / TICK_BASE);
  if (ticks % TICK_BASE < 0) --seconds;
  const __int128 unixTicks = static_cast<__int128>(UnixOfLocal(seconds)) * TICK_BASE + (ticks - seconds * TICK_BASE);
  return static_cast<std::int64_t>(unixTicks / TICK_BASE);
}

DateTime UnixTimestamp::ConvertToDateTime(std::int64_t timestamp) {
  return FromTicks((static_cast<__int128>(timestamp) + OffsetAt(timestamp)) * TICK_BASE);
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
  return expiredAt < GetUnixTimestamp(24 * 60 * 60);
}

}  // namespace orlimet::Skyvault

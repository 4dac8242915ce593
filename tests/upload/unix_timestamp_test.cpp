/*
 * Checks the conversions between Unix seconds and the local date type, the reading of timestamps
 * from text, the expiry rule for contexts and the deadlines put into policies. Most tests pin the
 * wall clock to one instant. The zone test instead changes the process's TZ and also uses the real
 * clock, so it must put both back before other tests run.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "platform/engine/wall_clock.h"
#include "upload/put_policy.h"
#include "upload/unix_timestamp.h"
#include "upload/upload_errors.h"

using namespace orlimet::Skyvault;
using platform::engine::WallClock;
using Ticks = UnixTimestamp::Ticks;

namespace {

constexpr std::int64_t kNow = 1705312800;  // 2024-01-15 10:00:00 UTC

class UnixTimestampTest : public ::testing::Test {
 protected:
  void SetUp() override { WallClock::SetForTests(std::chrono::system_clock::time_point(std::chrono::seconds(kNow))); }
  void TearDown() override { WallClock::SetForTests(std::nullopt); }
};

TEST_F(UnixTimestampTest, ConversionsMeasureFromTheBase) {
  const auto base = UnixTimestamp::dtBase();
  EXPECT_EQ(UnixTimestamp::ConvertToDateTime(0), base);
  // The last value is two days after the start of year 1, near the lower end of the dates.
  for (std::int64_t t : {std::int64_t{1}, std::int64_t{-1}, kNow, std::int64_t{-62135596800} + 86400 * 2})
    EXPECT_EQ(UnixTimestamp::ConvertToTimestamp(UnixTimestamp::ConvertToDateTime(t)), t) << t;
  // Fractions of a second are cut toward zero on both sides of the base.
  EXPECT_EQ(UnixTimestamp::ConvertToTimestamp(base + Ticks(15'000'000)), 1);
  EXPECT_EQ(UnixTimestamp::ConvertToTimestamp(base - Ticks(15'000'000)), -1);
  EXPECT_EQ(UnixTimestamp::ConvertToTimestamp(base - Ticks(9'999'999)), 0);
  EXPECT_EQ(UnixTimestamp::GetUnixTimestamp(100) - UnixTimestamp::GetUnixTimestamp(0), 100);
  EXPECT_EQ(UnixTimestamp::GetUnixTimestamp(0), UnixTimestamp::ConvertToTimestamp(UnixTimestamp::Now()));
}

TEST_F(UnixTimestampTest, TextTimestampsAreSigned64BitDecimals) {
  EXPECT_EQ(UnixTimestamp::ConvertToDateTime("1705312800"), UnixTimestamp::ConvertToDateTime(kNow));
  EXPECT_EQ(UnixTimestamp::ConvertToDateTime("-5"), UnixTimestamp::ConvertToDateTime(-5));
  EXPECT_EQ(UnixTimestamp::ConvertToDateTime("+5"), UnixTimestamp::ConvertToDateTime(5));
  // The last entry is 2^63, one more than a signed 64-bit integer holds, so it fails as text. The
  // value one lower parses, and is refused only when it is turned into a date.
  for (const char* bad : {"", "-", "+-5", "12a", " 1", "1.5", "0x10", "9223372036854775808"})
    EXPECT_THROW(UnixTimestamp::ConvertToDateTime(bad), FormatError) << bad;
  // An integer whose date lies past year 9999 is refused rather than wrapped.
  EXPECT_THROW(UnixTimestamp::ConvertToDateTime("9223372036854775807"), ArgumentOutOfRangeError);
  // 253402300800 is the start of year 10000 in UTC; the extra day keeps the value past the limit
  // whatever the zone's offset.
  EXPECT_THROW(UnixTimestamp::ConvertToDateTime(std::int64_t{253402300800} + 86400), ArgumentOutOfRangeError);
}

TEST_F(UnixTimestampTest, ContextExpiresWithinADayAhead) {
  const std::int64_t now = UnixTimestamp::GetUnixTimestamp(0);
  // A context counts as expired once less than a full day is left: exactly 86400 seconds ahead is
  // still good, 86399 is not. Zero is an exception and is not expired, although -1 is.
  const std::pair<std::int64_t, bool> cases[] = {
      {0, false},
      {now + 2 * 86400, false},
      {now + 86400, false},
      {now + 86399, true},
      {now + 3600, true},
      {now - 1, true},
      {-1, true},
  };
  for (const auto& [expiredAt, expired] : cases)
    EXPECT_EQ(UnixTimestamp::IsContextExpired(expiredAt), expired) << expiredAt;
}

// Sets TZ for the life of the object and puts the old value back.
class ScopedZone {
 public:
  explicit ScopedZone(const char* tz) {
    // The old value is copied before setenv, which may change the string getenv points to. tzset
    // then makes the C library read the new zone.
    if (const char* old = std::getenv("TZ")) old_ = old;
    setenv("TZ", tz, 1);
    tzset();
  }
  ~ScopedZone() {
    // A variable that was unset is removed again, since an empty TZ is not the same as none.
    if (old_) setenv("TZ", old_->c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }

 private:
  std::optional<std::string> old_;
};

std::int64_t UnixNow() {
  return std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// A deadline is true Unix time whatever the zone: London (which kept UTC+1 all through
// 1970), zones with and without summer time, half-hour and far-east offsets; in winter, in
// summer and on the real clock.
TEST(UnixTimestampZones, DeadlinesAreUnixSecondsInEveryZone) {
  // In POSIX zone strings the sign is reversed: "CST-8" is eight hours ahead of UTC and "<-10>10"
  // is ten behind.
  const char* zones[] = {"UTC0", "Europe/London", "GMT0BST,M3.5.0/1,M10.5.0", "EST5EDT,M3.2.0,M11.1.0",
                         "CST-8", "<+0530>-5:30", "<+1245>-12:45<+1345>,M9.5.0/2:45,M4.1.0/3:45", "<-10>10"};
  const std::optional<std::int64_t> clocks[] = {kNow, 1721037600 /* 2024-07-15 10:00 UTC */, std::nullopt};
  for (const char* tz : zones) {
    ScopedZone zone(tz);
    for (const auto& pinned : clocks) {
      SCOPED_TRACE(std::string(tz) + (pinned ? " at " + std::to_string(*pinned) : std::string(" real clock")));
      WallClock::SetForTests(pinned ? std::optional(WallClock::time_point(std::chrono::seconds(*pinned)))
                                    : std::nullopt);
      // The real clock moves while the values are taken, so each must lie between before and
      // after. With a pinned clock the two are equal and the range checks demand the exact second.
      const std::int64_t before = pinned.value_or(UnixNow());
      PutPolicy policy;
      policy.SetExpires(3600);
      const std::int64_t stamp = UnixTimestamp::GetUnixTimestamp(3600);
      const std::int64_t after = pinned.value_or(UnixNow());
      EXPECT_GE(policy.deadline(), before + 3600);
      EXPECT_LE(policy.deadline(), after + 3600);
      EXPECT_GE(stamp, before + 3600);
      EXPECT_LE(stamp, after + 3600);
      // The local wall-clock conversions agree with it.
      const std::int64_t now = UnixTimestamp::ConvertToTimestamp(UnixTimestamp::Now());
      EXPECT_GE(now, before);
      EXPECT_LE(now, after);
      EXPECT_EQ(UnixTimestamp::ConvertToTimestamp(UnixTimestamp::ConvertToDateTime(before)), before);
      EXPECT_EQ(UnixTimestamp::ConvertToDateTime(0), UnixTimestamp::dtBase());
      // An hour ahead is inside the one-day margin and two days ahead is outside it, so seconds
      // passing on the real clock cannot change either answer.
      EXPECT_TRUE(UnixTimestamp::IsContextExpired(before + 3600));
      EXPECT_FALSE(UnixTimestamp::IsContextExpired(after + 2 * 86400));
    }
  }
  // This test has no fixture to release the clock for it.
  WallClock::SetForTests(std::nullopt);
}

TEST_F(UnixTimestampTest, DeadlinesPast2038StayPositive) {
  // Replaces the fixture's pinned time with one beyond 2147483647, the last second a signed 32-bit
  // integer holds; cut to 32 bits, the deadline 4102448400 would become -192518896.
  WallClock::SetForTests(WallClock::time_point(std::chrono::seconds(4102444800)));  // 2100-01-01 UTC
  PutPolicy policy;
  policy.scope = "b:k";
  policy.SetExpires(3600);
  EXPECT_EQ(policy.deadline(), 4102444800 + 3600);
  EXPECT_EQ(policy.ToJsonString(), R"({"scope":"b:k","deadline":4102448400})");
}

}  // namespace

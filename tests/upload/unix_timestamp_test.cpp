#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>

#include "platform/engine/wall_clock.h"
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
  for (const char* bad : {"", "-", "+-5", "12a", " 1", "1.5", "0x10", "9223372036854775808"})
    EXPECT_THROW(UnixTimestamp::ConvertToDateTime(bad), FormatError) << bad;
  // An integer whose date lies past year 9999 is refused rather than wrapped.
  EXPECT_THROW(UnixTimestamp::ConvertToDateTime("9223372036854775807"), ArgumentOutOfRangeError);
  EXPECT_THROW(UnixTimestamp::ConvertToDateTime(std::int64_t{253402300800} + 86400), ArgumentOutOfRangeError);
}

TEST_F(UnixTimestampTest, ContextExpiresWithinADayAhead) {
  const std::int64_t now = UnixTimestamp::GetUnixTimestamp(0);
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

// A zone whose offset in 1970 differs from today's: London kept UTC+1 all year in 1970. The
// base is fixed once per process, so this runs in a fresh one.
TEST(UnixTimestampDeathTest, TheBaseCarriesTheZonesOffsetOf1970) {
  if (!std::filesystem::exists("/usr/share/zoneinfo/Europe/London")) GTEST_SKIP() << "no time zone data";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        setenv("TZ", "Europe/London", 1);
        tzset();
        WallClock::SetForTests(std::chrono::system_clock::time_point(std::chrono::seconds(kNow)));
        const bool ok = UnixTimestamp::GetUnixTimestamp(0) == kNow - 3600 &&
                        UnixTimestamp::GetUnixTimestamp(60) == kNow - 3600 + 60;
        std::exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace

/*
 * Follows a log message from LogUtils or Debug through the engine's log stream to its two
 * consumers, the console receiver and the per-type log files. Init installs the tap on that
 * stream, so before it nothing reaches console or files. Time, zone, log state and crash agent are
 * process-wide; the fixture pins or resets them around each test, which makes exact line texts and
 * file names predictable. Later tests cover rotation by size, failing writes and writers on
 * several threads.
 */
#include "foundation/log_utils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "foundation/default_log_adapter.h"
#include "foundation/orlimet_log_adapter.h"
#include "platform/crash/crash_report_agent.h"
#include "platform/engine/wall_clock.h"
#include "support/engine_fixture.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono;
using orlimet::ConsoleLogData;
using orlimet::DefaultLogAdapter;
using orlimet::LogUtils;
using orlimet::OrlimetLogAdapter;
using platform::crash::CrashReportAgent;
using platform::engine::Application;
using platform::engine::Debug;
using platform::engine::LogStream;
using platform::engine::LogType;
using platform::engine::WallClock;

// 2024-03-05 07:08:09.250 UTC
const WallClock::time_point kPinned = sys_days{year{2024} / March / 5} + hours{7} + minutes{8} +
                                      seconds{9} + milliseconds{250};
// The same instant as kPinned, in Unix milliseconds. Expected names of rotated files are computed
// from it, so kPinned, this number and kTime have to change together.
constexpr long long kPinnedUnixMs = 1709622489250;
// The pinned instant as the log prints it in UTC: month first, with the 250 milliseconds dropped.
constexpr const char* kTime = "03/05/2024 07:08:09";

// A missing file reads as an empty string, so a search in it simply finds nothing.
std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Passing null removes TZ. The C library takes over the changed variable only through tzset, so
// local times would otherwise stay in the old zone.
void SetZone(const char* tz) {
  if (tz)
    setenv("TZ", tz, 1);
  else
    unsetenv("TZ");
  tzset();
}

class LogTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Saved before the zone is overwritten, so that TearDown can put it back.
    if (const char* tz = std::getenv("TZ")) savedZone_ = tz;
    SetZone("UTC0");
    WallClock::SetForTests(kPinned);
    LogUtils::ResetForTests();
    CrashReportAgent::ResetForTests();
  }
  void TearDown() override {
    // Log state is reset while the persistent folder still exists; the base TearDown comes last.
    LogUtils::ResetForTests();
    CrashReportAgent::ResetForTests();
    WallClock::SetForTests(std::nullopt);
    SetZone(savedZone_ ? savedZone_->c_str() : nullptr);
    EngineTest::TearDown();
  }

  fs::path LogDir() const { return persistent->path() / "log"; }
  fs::path LogFile(const std::string& type) const { return LogDir() / (type + ".log"); }
  // Directory iteration has no fixed order, so the names are sorted for exact comparison. A log
  // folder that does not exist gives an empty list.
  std::vector<std::string> LogDirNames() const {
    std::vector<std::string> names;
    if (fs::exists(LogDir()))
      for (const auto& e : fs::directory_iterator(LogDir())) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  void InitProduct() { LogUtils::Init(std::make_shared<OrlimetLogAdapter>()); }

  // Empty when TZ was not set, in which case TearDown unsets it again.
  std::optional<std::string> savedZone_;
};

// ---- lines ----

TEST_F(LogTest, LinesCarryTagTimeAndMessageAndDebugLinesNeedTheFlag) {
  // Log and LogWarning are gated by showLogFlag; errors and exceptions pass whatever its value.
  // Exception lines also get an "Exception: " prefix in front of the tag.
  struct Case {
    bool flag;
    void (*write)(std::string_view);
    std::optional<std::string> condition;  // nullopt: nothing reaches the engine's log
    LogType type;
  };
  const std::string t = kTime;
  const std::vector<Case> cases = {
      {false, &LogUtils::Log, std::nullopt, LogType::Log},
      {false, &LogUtils::LogWarning, std::nullopt, LogType::Warning},
      {false, &LogUtils::LogError, "E/[ClientLog]:" + t + ":hello", LogType::Error},
      {false, &LogUtils::LogException, "Exception: FAULT/[ClientLog]:" + t + ":hello", LogType::Exception},
      {true, &LogUtils::Log, "D/[ClientLog]:" + t + ":hello", LogType::Log},
      {true, &LogUtils::LogWarning, "W/[ClientLog]:" + t + ":hello", LogType::Warning},
      {true, &LogUtils::LogError, "E/[ClientLog]:" + t + ":hello", LogType::Error},
      {true, &LogUtils::LogException, "Exception: FAULT/[ClientLog]:" + t + ":hello", LogType::Exception},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    log->Clear();
    LogUtils::showLogFlag = cases[i].flag;
    cases[i].write("hello");
    if (!cases[i].condition) {
      EXPECT_TRUE(log->lines().empty());
      continue;
    }
    ASSERT_EQ(log->lines().size(), 1u);
    EXPECT_EQ(log->lines()[0].condition, *cases[i].condition);
    EXPECT_EQ(log->lines()[0].type, cases[i].type);
  }
}

TEST_F(LogTest, LocalTimeFollowsTheDeviceZone) {
  // POSIX zone strings count hours west of Greenwich as positive, so -2 lies east and 07:08:09
  // becomes 09:08:09.
  SetZone("XST-2");  // two hours east of UTC
  LogUtils::LogError("x");
  ASSERT_EQ(log->lines().size(), 1u);
  EXPECT_EQ(log->lines()[0].condition, "E/[ClientLog]:03/05/2024 09:08:09:x");
}

// Stands for a user type that offers a ToString method and no other text form.
struct Shape {
  std::string ToString() const { return "shape!"; }
};

TEST_F(LogTest, AnyObjectIsLoggedByItsTextForm) {
  const std::string prefix = std::string("E/[ClientLog]:") + kTime + ":";
  // Strips the tag and time from the newest line, leaving just the text form of the logged object.
  auto last = [&] { return log->lines().back().condition.substr(prefix.size()); };

  LogUtils::LogError(42);
  EXPECT_EQ(last(), "42");
  LogUtils::LogError(-7LL);
  EXPECT_EQ(last(), "-7");
  LogUtils::LogError(true);
  EXPECT_EQ(last(), "True");
  LogUtils::LogError(2.5);
  EXPECT_EQ(last(), "2.5");
  LogUtils::LogError(std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(last(), "NaN");
  LogUtils::LogError(-std::numeric_limits<float>::infinity());
  EXPECT_EQ(last(), "-Infinity");
  // The text is the shortest one for a float; widened to double first, it would print as
  // 0.10000000149 or similar.
  LogUtils::LogError(0.1f);
  EXPECT_EQ(last(), "0.1");
  LogUtils::LogError(std::string("text"));
  EXPECT_EQ(last(), "text");
  LogUtils::LogError(Shape{});
  EXPECT_EQ(last(), "shape!");
  LogUtils::LogError(std::runtime_error("bad"));
  EXPECT_EQ(last(), "runtime_error: bad");

  // Null in every form gives a line, not a crash.
  LogUtils::LogError(nullptr);
  EXPECT_EQ(last(), "null");
  // The cast gives a null of type const char*, a different argument type from the nullptr above,
  // and building a string from it without a check would be undefined.
  LogUtils::LogError(static_cast<const char*>(nullptr));
  EXPECT_EQ(last(), "null");
  LogUtils::LogError(std::optional<int>{});
  EXPECT_EQ(last(), "null");
  LogUtils::LogError(std::shared_ptr<Shape>{});
  EXPECT_EQ(last(), "null");
  LogUtils::LogError(std::make_shared<Shape>());
  EXPECT_EQ(last(), "shape!");
  LogUtils::LogException(std::exception_ptr{});
  EXPECT_EQ(log->lines().back().condition, std::string("Exception: FAULT/[ClientLog]:") + kTime + ":null");
}

TEST_F(LogTest, ExceptionsAreWrittenInFullTextForm) {
  try {
    try {
      throw std::out_of_range("inner cause");
    } catch (...) {
      // Throws the outer error with the one being handled stored inside it, which is where the
      // "--->" part of the text comes from.
      std::throw_with_nested(std::runtime_error("outer"));
    }
  } catch (const std::exception& e) {
    LogUtils::LogException(e);
  }
  try {
    throw std::logic_error("via pointer");
  } catch (...) {
    // The pointer has to be taken inside the handler; outside it, current_exception returns null.
    LogUtils::LogException(std::current_exception());
  }
  ASSERT_EQ(log->lines().size(), 2u);
  const std::string prefix = std::string("Exception: FAULT/[ClientLog]:") + kTime + ":";
  EXPECT_EQ(log->lines()[0].condition.rfind(prefix, 0), 0u);
  EXPECT_NE(log->lines()[0].condition.find("runtime_error"), std::string::npos);
  EXPECT_NE(log->lines()[0].condition.find(": outer ---> out_of_range: inner cause"), std::string::npos);
  EXPECT_EQ(log->lines()[1].condition, prefix + "logic_error: via pointer");
  EXPECT_EQ(log->lines()[1].type, LogType::Exception);
}

// ---- adapters and the console feed ----

TEST_F(LogTest, BeforeInitNothingFeedsTheConsoleOrTheFiles) {
  std::vector<ConsoleLogData> console;
  LogUtils::SetAddLogInConsoleDelegate([&](const ConsoleLogData& d) { console.push_back(d); });
  LogUtils::Clear();
  LogUtils::LogError("early");
  // The engine's own log works without Init; only the console and the files depend on it.
  EXPECT_EQ(log->lines().size(), 1u);
  EXPECT_TRUE(console.empty());
  EXPECT_FALSE(fs::exists(LogDir()));
}

TEST_F(LogTest, InitWithNullFeedsTheConsoleFromTheStreamButWritesNoFile) {
  LogUtils::Init(nullptr);
  std::vector<ConsoleLogData> console;
  LogUtils::SetAddLogInConsoleDelegate([&](const ConsoleLogData& d) { console.push_back(d); });
  // Writing through Debug and not LogUtils shows that the console is fed from the engine stream,
  // so messages from other code arrive too. Condition and stack trace are joined by a line break.
  Debug::LogWarning("careful", "at Here()");
  ASSERT_EQ(console.size(), 1u);
  EXPECT_EQ(console[0].type, LogType::Warning);
  EXPECT_EQ(console[0].log, "careful\nat Here()");
  EXPECT_FALSE(fs::exists(LogDir()));
  EXPECT_FALSE(CrashReportAgent::IsInitialized());

  // Clear detaches the receiver, so the next warning leaves the count at 1.
  LogUtils::Clear();
  Debug::LogWarning("after clear");
  EXPECT_EQ(console.size(), 1u);
}

TEST_F(LogTest, ProductAdapterFeedsTheConsoleFirstAndTheFilesSecond) {
  InitProduct();
  EXPECT_TRUE(CrashReportAgent::IsInitialized());
  EXPECT_TRUE(CrashReportAgent::ExceptionHandlerEnabled());
  std::vector<ConsoleLogData> console;
  std::vector<bool> fileHadItAlready;
  LogUtils::SetAddLogInConsoleDelegate([&](const ConsoleLogData& d) {
    console.push_back(d);
    // The receiver looks into Error.log while the message is being delivered; false means that the
    // file had not been written at that point.
    fileHadItAlready.push_back(ReadAll(LogFile("Error")).find("order") != std::string::npos);
  });
  Debug::LogError("order", "trace");
  ASSERT_EQ(console.size(), 1u);
  EXPECT_EQ(console[0].log, "order\ntrace");
  EXPECT_FALSE(fileHadItAlready[0]);
  EXPECT_NE(ReadAll(LogFile("Error")).find("order"), std::string::npos);

  // Clear stops the console only; the files go on.
  LogUtils::Clear();
  Debug::LogError("after clear", "");
  EXPECT_EQ(console.size(), 1u);
  EXPECT_NE(ReadAll(LogFile("Error")).find("after clear"), std::string::npos);
}

TEST_F(LogTest, ReplacedConsoleReceiverIsTheOnlyOneFed) {
  InitProduct();
  int first = 0, second = 0;
  LogUtils::SetAddLogInConsoleDelegate([&](const ConsoleLogData&) { ++first; });
  // Setting a receiver replaces the previous one instead of adding to it, and setting null
  // detaches it.
  LogUtils::SetAddLogInConsoleDelegate([&](const ConsoleLogData&) { ++second; });
  Debug::Log("x");
  LogUtils::SetAddLogInConsoleDelegate(nullptr);
  Debug::Log("y");
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
}

// ---- log files ----

TEST_F(LogTest, ErrorLineGoesToErrorLogWithTimeTypeAndStackTrace) {
  InitProduct();
  LogUtils::LogError("x");
  Debug::LogError("plain", "at Caller()\nat Main()");
  // An entry is time, type in brackets, condition, line break, stack trace, line break. An empty
  // trace therefore leaves a blank line, as in the first entry.
  EXPECT_EQ(ReadAll(LogFile("Error")), std::string(kTime) + " [Error] E/[ClientLog]:" + kTime + ":x\n\n" +
                                           kTime + " [Error] plain\nat Caller()\nat Main()\n");
}

TEST_F(LogTest, EachTypeHasItsOwnFileAndTypesAbove4AreWrittenNowhere) {
  InitProduct();
  // Emits each numeric type in turn; the names array below gives the matching order from 0, Error,
  // to 4, Exception. The values 5 and -1 fall outside and must create no file.
  for (int t = 0; t <= 4; ++t) LogStream::Instance().Emit("m" + std::to_string(t), "s", static_cast<LogType>(t));
  LogStream::Instance().Emit("unknown", "s", static_cast<LogType>(5));
  LogStream::Instance().Emit("unknown", "s", static_cast<LogType>(-1));
  EXPECT_EQ(LogDirNames(), (std::vector<std::string>{"Assert.log", "Error.log", "Exception.log", "Log.log", "Warning.log"}));
  const char* names[] = {"Error", "Assert", "Warning", "Log", "Exception"};
  for (int t = 0; t <= 4; ++t)
    EXPECT_EQ(ReadAll(LogFile(names[t])), std::string(kTime) + " [" + names[t] + "] m" + std::to_string(t) + "\ns\n");
}

TEST_F(LogTest, PathsAreMadeOnlyOnceThePersistentFolderIsKnown) {
  Application::Settings().persistentDataPath = "";
  InitProduct();
  // With no persistent folder there is nowhere to write, so this entry is dropped and both paths
  // stay empty. Paths are tried again with the next message, which is why "late" is written and
  // "early" is not.
  Debug::LogError("early", "");
  EXPECT_EQ(LogUtils::LogStorePath(), "");
  EXPECT_EQ(LogUtils::LogFilePath(LogType::Error), "");

  Application::Settings().persistentDataPath = persistent->str();
  Debug::LogError("late", "");
  EXPECT_EQ(LogUtils::LogStorePath(), LogDir().string());
  EXPECT_EQ(LogUtils::LogFilePath(LogType::Error), LogFile("Error").string());
  EXPECT_EQ(ReadAll(LogFile("Error")), std::string(kTime) + " [Error] late\n\n");

  // Made once: a later change of the folder does not move the logs.
  testing_support::TempDir other;
  Application::Settings().persistentDataPath = other.str();
  Debug::LogError("later", "");
  // The late path is kept although the setting now points elsewhere, so one run's logs stay in one
  // folder.
  EXPECT_NE(ReadAll(LogFile("Error")).find("later"), std::string::npos);
  EXPECT_FALSE(fs::exists(other.path() / "log"));
}

// An Error entry of condition c with an empty stack trace: time, " [Error] ", c, "\n\n".
std::string ConditionFilling(size_t entryBytes) { return std::string(entryBytes - 30, 'x'); }

TEST_F(LogTest, RotatesOnlyAboveOneMebibyte) {
  struct Case {
    // Size of the whole first entry in bytes, not just of its condition. Time takes 19 bytes, "
    // [Error] " 9 and the two line breaks 2, hence the 30 subtracted in ConditionFilling: 1048576
    // needs a condition of 1048546.
    size_t firstEntry;
    bool rotatedAtOnce;
  };
  for (Case c : {Case{1048576, false}, Case{1048577, true}}) {
    SCOPED_TRACE(c.firstEntry);
    // Each round needs a fresh start: the state of the previous one is dropped before its folder
    // is deleted, and then the adapter is installed again.
    LogUtils::ResetForTests();
    CrashReportAgent::ResetForTests();
    fs::remove_all(LogDir());
    InitProduct();

    Debug::LogError(ConditionFilling(c.firstEntry), "");
    if (!c.rotatedAtOnce) {
      // Exactly 1048576 bytes is still within the limit; rotation needs at least one byte more.
      EXPECT_EQ(fs::file_size(LogFile("Error")), c.firstEntry);
      EXPECT_EQ(LogDirNames(), std::vector<std::string>{"Error.log"});
      Debug::LogError("tip", "");  // the next entry takes it over the limit
    }
    auto names = LogDirNames();
    // Rotation happens right after the write that crosses the limit and renames the file.
    // Error.log is then absent until the next entry creates it.
    ASSERT_EQ(names.size(), 1u);
    EXPECT_NE(names[0], "Error.log");
    Debug::LogError("fresh", "");
    EXPECT_EQ(ReadAll(LogFile("Error")), std::string(kTime) + " [Error] fresh\n\n");
  }
}

TEST_F(LogTest, RotatedNameCountsMillisecondsFromTheLocalEpoch) {
  struct Case {
    const char* zone;
    long long offsetSeconds;  // east of UTC
  };
  for (Case c : {Case{"UTC0", 0}, Case{"XST-2", 7200}, Case{"XST+5", -18000}}) {
    SCOPED_TRACE(c.zone);
    SetZone(c.zone);
    LogUtils::ResetForTests();
    CrashReportAgent::ResetForTests();
    fs::remove_all(LogDir());
    InitProduct();
    Debug::LogError(ConditionFilling(1048577), "");
    // The number falls by the zone's offset east of UTC. For XST-2 it is 1709622489250 - 7200000 =
    // 1709615289250; for XST+5 the offset is negative, so the number grows by 18000000.
    std::string expected = "Error_" + std::to_string(kPinnedUnixMs - c.offsetSeconds * 1000) + ".log";
    EXPECT_EQ(LogDirNames(), std::vector<std::string>{expected});
    EXPECT_EQ(fs::file_size(LogDir() / expected), 1048577u);
  }
}

TEST_F(LogTest, RotationNeverOverwritesAnEarlierRotatedFile) {
  InitProduct();
  // The clock is pinned, so all three rotations get the same number.
  for (char fill : {'a', 'b', 'c'}) Debug::LogError(std::string(1048577 - 30, fill), "");
  std::string base = "Error_" + std::to_string(kPinnedUnixMs);
  EXPECT_EQ(LogDirNames(), (std::vector<std::string>{base + ".log", base + "_1.log", base + "_2.log"}));
  // Time and type tag fill the first 28 bytes, so byte 40 lies in the filler and tells which entry
  // the file holds. The oldest keeps the plain name, and later ones get _1 and _2.
  EXPECT_EQ(ReadAll(LogDir() / (base + ".log"))[40], 'a');
  EXPECT_EQ(ReadAll(LogDir() / (base + "_1.log"))[40], 'b');
  EXPECT_EQ(ReadAll(LogDir() / (base + "_2.log"))[40], 'c');
}

TEST_F(LogTest, AFailingWriteIsReportedOnceAndNotFedBackWithoutBound) {
  // A plain file where the log folder belongs: every write fails, the report's own too.
  WriteFile(LogDir(), "not a folder");
  InitProduct();
  LogUtils::LogError("x");
  // One line is the message itself, the other the report of the failed write. That report passes
  // through the same tap and fails too, but its failure must not be reported, or the two would
  // feed each other endlessly.
  ASSERT_EQ(log->lines().size(), 2u);
  EXPECT_EQ(log->lines()[0].type, LogType::Error);
  EXPECT_EQ(log->lines()[1].type, LogType::Exception);
  EXPECT_NE(log->lines()[1].condition.find("FAULT/[ClientLog]:"), std::string::npos);
  EXPECT_NE(log->lines()[1].condition.find("filesystem"), std::string::npos);

  // The tap keeps working (and failing) message after message.
  LogUtils::LogError("y");
  // Two more lines, again a message and its report: the guard against feedback is released after
  // each message.
  EXPECT_EQ(log->lines().size(), 4u);
}

TEST_F(LogTest, TheReportOfAFailedWriteLandsInTheExceptionLog) {
  // Only Error.log is blocked, so the report can still be written to the Exception file.
  fs::create_directories(LogFile("Error"));  // a folder where Error.log belongs
  InitProduct();
  LogUtils::LogError("lost");
  EXPECT_EQ(log->lines().size(), 2u);
  std::string exceptions = ReadAll(LogFile("Exception"));
  EXPECT_EQ(exceptions.rfind(std::string(kTime) + " [Exception] Exception: FAULT/[ClientLog]:", 0), 0u);
  EXPECT_NE(exceptions.find("Error.log"), std::string::npos);
}

TEST_F(LogTest, EntriesFromManyThreadsStayWholeAcrossRotations) {
  // Must come before the threads start, because the stream would call the recorder from each of
  // them.
  log.reset();  // the recorder is not meant for other threads
  InitProduct();
  constexpr int kThreads = 4, kEach = 150;
  // An entry is about 4070 bytes, so 600 of them make some 2.4 MB. That crosses the limit twice
  // and leaves two rotated files plus the current one, which is what the last check relies on.
  const std::string payload(4000, '#');
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i) LogUtils::LogError("<" + std::to_string(t) + ":" + std::to_string(i) + payload + ">");
    });
  for (auto& th : threads) th.join();

  const std::string prefix = std::string(kTime) + " [Error] E/[ClientLog]:" + kTime + ":<";
  // Holds the "thread:index" part of each entry; reaching 600 distinct ones means that none was
  // lost, including around a rotation.
  std::set<std::string> seen;
  int files = 0;
  for (const auto& name : LogDirNames()) {
    ++files;
    std::string text = ReadAll(LogDir() / name);
    size_t pos = 0;
    while (pos < text.size()) {
      // Each entry must start exactly where the previous one ended, so interleaved or torn writes
      // fail here. ASSERT stops the test, since positions mean nothing after a mismatch.
      ASSERT_EQ(text.compare(pos, prefix.size(), prefix), 0) << name << " at " << pos;
      // The payload is only # characters, so this end mark cannot turn up inside an entry.
      size_t end = text.find(">\n\n", pos);
      ASSERT_NE(end, std::string::npos);
      std::string body = text.substr(pos + prefix.size(), end - pos - prefix.size());
      size_t hash = body.find('#');
      ASSERT_NE(hash, std::string::npos);
      EXPECT_EQ(body.substr(hash), payload);
      seen.insert(body.substr(0, hash));
      // Steps over the closing bracket and the two line breaks.
      pos = end + 3;
    }
  }
  EXPECT_EQ(seen.size(), static_cast<size_t>(kThreads * kEach));
  EXPECT_GT(files, 2);
}

}  // namespace

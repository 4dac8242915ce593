#include "foundation/log_utils.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <locale>
#include <map>
#include <mutex>
#include <system_error>

#include <fmt/format.h>

#include "foundation/default_log_adapter.h"
#include "foundation/string_utils.h"
#include "platform/crash/crash_report_agent.h"
#include "platform/engine/application.h"
#include "platform/engine/wall_clock.h"

namespace orlimet {

namespace fs = std::filesystem;
using platform::engine::Debug;
using platform::engine::LogType;

namespace {

constexpr std::uintmax_t kRotateAboveBytes = 1048576;
constexpr int kLogTypeCount = 5;

struct LogFiles {
  std::string storePath;
  std::array<std::string, kLogTypeCount> filePaths;
};

struct State {
  std::mutex mutex;
  std::shared_ptr<ILogAdapter> mLogAdapter;
  std::optional<LogFiles> files;  // made once the persistent folder is known
  int tapCallback = 0;
};

State& S() {
  // Never destroyed: messages may still arrive while statics are torn down at exit.
  static State* state = new State();
  return *state;
}

// One lock per log file, keyed by the file name without folder.
std::mutex& FileLock(LogType type) {
  static auto* m_sLogFileLocker_ = [] {
    auto* locks = new std::map<std::string, std::mutex>();
    for (int t = 0; t < kLogTypeCount; ++t)
      locks->try_emplace(platform::engine::LogTypeName(static_cast<LogType>(t)) + ".log");
    return locks;
  }();
  return m_sLogFileLocker_->at(platform::engine::LogTypeName(type) + ".log");
}

// The paths, or nullopt while the persistent folder is not known: an empty folder must not
// become the filesystem root.
std::optional<LogFiles> Files() {
  std::lock_guard lock(S().mutex);
  if (!S().files) {
    const std::string& persistent = platform::engine::Application::persistentDataPath();
    if (persistent.empty()) return std::nullopt;
    LogFiles files;
    files.storePath = (fs::path(persistent) / "log").string();
    for (int t = 0; t < kLogTypeCount; ++t)
      files.filePaths[t] = (fs::path(files.storePath) /
                            (platform::engine::LogTypeName(static_cast<LogType>(t)) + ".log"))
                               .string();
    S().files = std::move(files);
  }
  return S().files;
}

// Milliseconds from 1970-01-01 00:00 taken as local time to now: the Unix time in
// milliseconds less the zone's offset at that date.
long long RotationNumber() {
  auto now = platform::engine::WallClock::Now();
  std::time_t epoch = 0;
  std::tm local{};
  localtime_r(&epoch, &local);
  auto unixMs = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch());
  return unixMs.count() - static_cast<long long>(local.tm_gmtoff) * 1000;
}

[[noreturn]] void ThrowErrno(const char* what, const std::string& path) {
  throw fs::filesystem_error(what, fs::path(path), std::error_code(errno, std::generic_category()));
}

void AppendText(const std::string& path, std::string_view text) {
  int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) ThrowErrno("cannot open log file", path);
  while (!text.empty()) {
    ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      int saved = errno;
      ::close(fd);
      errno = saved;
      ThrowErrno("cannot append to log file", path);
    }
    text.remove_prefix(static_cast<size_t>(n));
  }
  if (::close(fd) != 0) ThrowErrno("cannot close log file", path);
}

// Moves without replacing: an earlier rotated file of the same number keeps its content.
void MoveToFreeName(const std::string& source, const std::string& base) {
  for (int n = 0;; ++n) {
    std::string destination = n == 0 ? base + ".log" : base + "_" + std::to_string(n) + ".log";
    if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, destination.c_str(), RENAME_NOREPLACE) == 0)
      return;
    if (errno == EEXIST) continue;
    if (errno != EINVAL && errno != ENOSYS) ThrowErrno("cannot rotate log file", source);
    // A filesystem without RENAME_NOREPLACE: a hard link fails on an existing name too.
    if (::link(source.c_str(), destination.c_str()) == 0) {
      if (::unlink(source.c_str()) != 0) ThrowErrno("cannot rotate log file", source);
      return;
    }
    if (errno == EEXIST) continue;
    ThrowErrno("cannot rotate log file", source);
  }
}

void Rotate(const std::string& path) {
  if (!fs::exists(path)) return;
  fs::path p(path);
  fs::create_directories(p.parent_path());
  auto dot = path.rfind('.');
  std::string stem = dot == std::string::npos ? path : path.substr(0, dot);
  MoveToFreeName(path, fmt::format("{0}_{1}", stem, RotationNumber()));
}

// Set while the tap reports its own failure, so that the report, which comes back through
// the log stream, is written if it can be but never reported again.
thread_local bool tReportingTapFailure = false;

}  // namespace

// ---- text forms ----

namespace log_text_detail {


std::string ExceptionText(const std::exception& e) {
  std::string text = platform::engine::ExceptionText(e);
  try {
    std::rethrow_if_nested(e);
  } catch (const std::exception& inner) {
    text += " ---> " + ExceptionText(inner);
  } catch (...) {
    text += " ---> unknown exception";
  }
  return text;
}

std::string ExceptionText(const std::exception_ptr& e) {
  if (!e) return "null";
  try {
    std::rethrow_exception(e);
  } catch (const std::exception& ex) {
    return ExceptionText(ex);
  } catch (...) {
    return "unknown exception";
  }
}

std::string StreamText(const std::function<void(std::ostream&)>& write) {
  std::ostringstream os;
  os.imbue(std::locale::classic());
  write(os);
  return os.str();
}

}  // namespace log_text_detail

// ---- lines ----

std::string LogUtils::LocalDateTimeText() {
  auto now = platform::engine::WallClock::Now();
  std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  if (std::chrono::system_clock::from_time_t(seconds) > now) --seconds;  // floor before 1970
  std::tm local{};
  localtime_r(&seconds, &local);
  return fmt::format("{:02}/{:02}/{:04} {:02}:{:02}:{:02}", local.tm_mon + 1, local.tm_mday,
                     local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec);
}

std::string LogUtils::FormatLine(std::string_view tag, std::string_view text) {
  std::string time = LocalDateTimeText();
  return StringUtils::LinkText({tag, time, ":", text});
}

void LogUtils::WriteLine(platform::engine::LogType level, std::string_view text) {
  switch (level) {
    case LogType::Log: Debug::Log(FormatLine(kDebugTag, text)); break;
    case LogType::Warning: Debug::LogWarning(FormatLine(kWarningTag, text)); break;
    case LogType::Error: Debug::LogError(FormatLine(kErrorTag, text)); break;
    default: Debug::LogException("Exception", FormatLine(kExceptionTag, text)); break;
  }
}

void LogUtils::Log(std::string_view message) {
  if (!showLogFlag.load(std::memory_order_relaxed)) return;
  WriteLine(LogType::Log, message);
}
void LogUtils::Log(const char* message) {
  if (!showLogFlag.load(std::memory_order_relaxed)) return;
  Log(std::string_view(ToText(message)));
}

void LogUtils::LogWarning(std::string_view message) {
  if (!showLogFlag.load(std::memory_order_relaxed)) return;
  WriteLine(LogType::Warning, message);
}
void LogUtils::LogWarning(const char* message) {
  if (!showLogFlag.load(std::memory_order_relaxed)) return;
  LogWarning(std::string_view(ToText(message)));
}

void LogUtils::LogError(std::string_view message) { WriteLine(LogType::Error, message); }
void LogUtils::LogError(const char* message) { LogError(std::string_view(ToText(message))); }

void LogUtils::LogException(std::string_view message) { WriteLine(LogType::Exception, message); }
void LogUtils::LogException(const char* message) { LogException(std::string_view(ToText(message))); }
void LogUtils::LogException(const std::exception& e) {
  LogException(std::string_view(log_text_detail::ExceptionText(e)));
}
void LogUtils::LogException(const std::exception_ptr& e) {
  LogException(std::string_view(log_text_detail::ExceptionText(e)));
}

// ---- adapter and tap ----

void LogUtils::Init(std::shared_ptr<ILogAdapter> logAdapter) {
  if (!logAdapter) logAdapter = std::make_shared<DefaultLogAdapter>();
  {
    std::lock_guard lock(S().mutex);
    S().mLogAdapter = logAdapter;
  }
  logAdapter->Init();
  std::lock_guard lock(S().mutex);
  // A second Init must not write every entry twice.
  if (!S().tapCallback)
    S().tapCallback = platform::crash::CrashReportAgent::RegisterLogCallback(&LogUtils::OutPutLog);
}

void LogUtils::Clear() {
  std::shared_ptr<ILogAdapter> adapter;
  {
    std::lock_guard lock(S().mutex);
    adapter = S().mLogAdapter;
  }
  if (adapter) adapter->Clear();
}

void LogUtils::SetAddLogInConsoleDelegate(ConsoleLogDelegate dele) {
  std::shared_ptr<ILogAdapter> adapter;
  {
    std::lock_guard lock(S().mutex);
    adapter = S().mLogAdapter;
  }
  if (adapter) adapter->SetAddLogInConsoleDelegate(std::move(dele));
}

std::string LogUtils::LogStorePath() {
  auto files = Files();
  return files ? files->storePath : std::string();
}

std::string LogUtils::LogFilePath(LogType type) {
  int t = static_cast<int>(type);
  if (t < 0 || t >= kLogTypeCount) return {};
  auto files = Files();
  return files ? files->filePaths[t] : std::string();
}

void LogUtils::OutPutLog(const std::string& condition, const std::string& stackTrace, LogType type) {
  int t = static_cast<int>(type);
  if (t < 0 || t >= kLogTypeCount) return;
  auto files = Files();
  if (!files) return;
  std::string entry = fmt::format("{0} [{1}] {2}\n{3}\n", LocalDateTimeText(),
                                  platform::engine::LogTypeName(type), condition, stackTrace);
  const std::string& path = files->filePaths[t];
  try {
    fs::create_directories(files->storePath);
    std::lock_guard lock(FileLock(type));
    AppendText(path, entry);
    if (fs::file_size(path) > kRotateAboveBytes) Rotate(path);
  } catch (const fs::filesystem_error& e) {
    // Reported after the file's lock is released: the report comes back here.
    if (tReportingTapFailure) return;
    tReportingTapFailure = true;
    struct Unset {
      ~Unset() { tReportingTapFailure = false; }
    } unset;
    LogException(e);
  }
}

void LogUtils::ResetForTests() {
  std::shared_ptr<ILogAdapter> adapter;
  int tap;
  {
    std::lock_guard lock(S().mutex);
    adapter = std::move(S().mLogAdapter);
    S().mLogAdapter.reset();
    S().files.reset();
    tap = S().tapCallback;
    S().tapCallback = 0;
  }
  if (adapter) adapter->Clear();
  if (tap) platform::crash::CrashReportAgent::UnregisterLogCallback(tap);
  showLogFlag = false;
}

}  // namespace orlimet

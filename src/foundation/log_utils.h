#pragma once
// The one logging facade of the shell and of the downloaded script: level-tagged lines into
// the engine's log, the console feed through a log adapter, and the per-type log files.

#include <atomic>
#include <concepts>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>

#include "foundation/console_log_data.h"
#include "foundation/i_log_adapter.h"
#include "foundation/string_utils.h"
#include "platform/engine/log.h"

namespace orlimet {

namespace log_text_detail {

template <class T>
concept HasToString = requires(const T& v) {
  { v.ToString() } -> std::convertible_to<std::string>;
};
template <class T>
concept Streamable = requires(std::ostream& os, const T& v) { os << v; };
// Pointers, smart pointers and optionals: null reads "null", otherwise the pointee's text.
template <class T>
concept NullableLike = !std::is_convertible_v<const T&, std::string_view> && requires(const T& v) {
  static_cast<bool>(v);
  *v;
};

template <class T>
inline constexpr bool kAlwaysFalse = false;

std::string ExceptionText(const std::exception& e);
std::string ExceptionText(const std::exception_ptr& e);
std::string StreamText(const std::function<void(std::ostream&)>& write);

}  // namespace log_text_detail

// A message that is not already text: its text form is logged.
template <class T>
concept NonTextMessage = !std::is_convertible_v<const T&, std::string_view>;
template <class T>
concept NonTextNonExceptionMessage =
    NonTextMessage<T> && !std::is_base_of_v<std::exception, std::remove_cvref_t<T>> &&
    !std::is_same_v<std::remove_cvref_t<T>, std::exception_ptr>;

class LogUtils {
 public:
  static constexpr std::string_view kDebugTag = "D/[ClientLog]:";
  static constexpr std::string_view kWarningTag = "W/[ClientLog]:";
  static constexpr std::string_view kErrorTag = "E/[ClientLog]:";
  static constexpr std::string_view kExceptionTag = "FAULT/[ClientLog]:";

  // Lets debug and warning lines through; error and exception lines always pass.
  static inline std::atomic<bool> showLogFlag{false};

  // Debug line, only while showLogFlag is set.
  static void Log(std::string_view message);
  static void Log(const char* message);
  template <NonTextMessage T>
  static void Log(const T& message) {
    if (!showLogFlag.load(std::memory_order_relaxed)) return;  // disabled lines build nothing
    Log(std::string_view(ToText(message)));
  }

  // Warning line, only while showLogFlag is set.
  static void LogWarning(std::string_view message);
  static void LogWarning(const char* message);
  template <NonTextMessage T>
  static void LogWarning(const T& message) {
    if (!showLogFlag.load(std::memory_order_relaxed)) return;
    LogWarning(std::string_view(ToText(message)));
  }

  // Error line, always.
  static void LogError(std::string_view message);
  static void LogError(const char* message);
  template <NonTextMessage T>
  static void LogError(const T& message) {
    LogError(std::string_view(ToText(message)));
  }

  // Exception line, always: the engine's exception log gets a new exception whose message
  // is the whole line. An exception is written in its full text form.
  static void LogException(const std::exception& e);
  static void LogException(std::string_view message);
  static void LogException(const char* message);
  static void LogException(const std::exception_ptr& e);
  template <NonTextNonExceptionMessage T>
  static void LogException(const T& message) {
    LogException(std::string_view(ToText(message)));
  }

  // Installs the adapter (a DefaultLogAdapter when null), starts it and connects the
  // log-file tap to the crash-report agent.
  static void Init(std::shared_ptr<ILogAdapter> logAdapter);
  // Stops the console feed of the installed adapter; the log files go on.
  static void Clear();
  // Passes the console receiver to the installed adapter; does nothing without one.
  static void SetAddLogInConsoleDelegate(ConsoleLogDelegate dele);

  // The line form shared by the facade and the script's redirected calls: tag, the local
  // date and time, ":" and the text.
  static std::string FormatLine(std::string_view tag, std::string_view text);
  // Writes the line of that level (Log, Warning, Error; any other is an exception line)
  // into the engine's log with no flag test: the one writer of the facade's lines and of the
  // script's redirected ones. An exception line goes to the engine's exception log as an
  // exception of type "Exception" whose message is the line.
  static void WriteLine(platform::engine::LogType level, std::string_view text);
  // The current local date and time in its default text form, "MM/dd/yyyy HH:mm:ss".
  static std::string LocalDateTimeText();

  // The text form of any message: text as is, "null" for null (pointers, optionals,
  // nullptr), "True"/"False", decimal numbers in the invariant form, exceptions as type and
  // message, and whatever ToString() or operator<< gives.
  template <class T>
  static std::string ToText(const T& value);

  // The log folder and files, made once the persistent data folder is known; empty before.
  static std::string LogStorePath();
  static std::string LogFilePath(platform::engine::LogType type);

  // Back to the state before first use: no adapter, no tap, flag off, paths unmade.
  static void ResetForTests();

 private:
  static void OutPutLog(const std::string& condition, const std::string& stackTrace,
                        platform::engine::LogType type);
};

template <class T>
std::string LogUtils::ToText(const T& value) {
  using U = std::remove_cvref_t<T>;
  if constexpr (std::is_same_v<U, std::nullptr_t>) {
    return "null";
  } else if constexpr (std::is_same_v<U, bool>) {
    return value ? "True" : "False";
  } else if constexpr (std::is_same_v<U, char>) {
    return std::string(1, value);
  } else if constexpr (std::is_convertible_v<const U&, std::string_view>) {
    if constexpr (std::is_pointer_v<U>)
      if (value == nullptr) return "null";
    return std::string(std::string_view(value));
  } else if constexpr (std::is_enum_v<U>) {
    return ToText(static_cast<std::underlying_type_t<U>>(value));
  } else if constexpr (std::is_integral_v<U> && std::is_signed_v<U>) {
    return std::to_string(static_cast<long long>(value));
  } else if constexpr (std::is_integral_v<U>) {
    return std::to_string(static_cast<unsigned long long>(value));
  } else if constexpr (std::is_floating_point_v<U>) {
    // One invariant number form for the whole shell.
    if constexpr (std::is_same_v<U, float>)
      return StringUtils::ToText(value);
    else
      return StringUtils::ToText(static_cast<double>(value));
  } else if constexpr (std::is_base_of_v<std::exception, U>) {
    return log_text_detail::ExceptionText(static_cast<const std::exception&>(value));
  } else if constexpr (std::is_same_v<U, std::exception_ptr>) {
    return log_text_detail::ExceptionText(value);
  } else if constexpr (log_text_detail::NullableLike<U>) {
    if (!static_cast<bool>(value)) return "null";
    return ToText(*value);
  } else if constexpr (log_text_detail::HasToString<U>) {
    return std::string(value.ToString());
  } else if constexpr (log_text_detail::Streamable<U>) {
    return log_text_detail::StreamText([&value](std::ostream& os) { os << value; });
  } else {
    static_assert(log_text_detail::kAlwaysFalse<U>, "LogUtils: this type has no text form");
  }
}

}  // namespace orlimet

#pragma once
// The engine's log stream: every message with its stack-trace text and log type, fanned
// out to the subscribers in the order they subscribed.

#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace platform::engine {

enum class LogType : int { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

// "Error", "Assert", "Warning", "Log", "Exception"; a number outside 0..4 gives its decimal text.
std::string LogTypeName(LogType type);

using LogCallback =
    std::function<void(const std::string& condition, const std::string& stackTrace, LogType type)>;

class LogStream {
 public:
  static LogStream& Instance();

  // Returns an id for Unsubscribe. Subscribers added during a dispatch see the next message.
  int Subscribe(LogCallback callback);
  void Unsubscribe(int id);
  void Emit(const std::string& condition, const std::string& stackTrace, LogType type);

  // Removes every subscriber (tests start from a clean stream).
  void ResetForTests();

 private:
  struct Entry {
    int id;
    std::shared_ptr<LogCallback> callback;
  };
  std::mutex mutex_;
  std::vector<Entry> entries_;
  int nextId_ = 1;
};

// The engine's log calls.
class Debug {
 public:
  static void Log(std::string_view message, std::string_view stackTrace = {});
  static void LogWarning(std::string_view message, std::string_view stackTrace = {});
  static void LogError(std::string_view message, std::string_view stackTrace = {});
  static void LogAssertion(std::string_view message, std::string_view stackTrace = {});
  // The condition is the exception's text form: its type name, ": " and its message.
  static void LogException(const std::exception& e);
  static void LogException(std::string_view typeName, std::string_view message,
                           std::string_view stackTrace = {});
};

// "<type>: <what()>", the text form an engine gives an exception, the type named as by
// TextTypeName.
std::string ExceptionText(const std::exception& e);
// The C++ name, namespaces and all ("orlimet::Client::NativePlugins"): for lookups, not texts.
std::string DemangledTypeName(const std::type_info& type);
// The name that a text a person reads gives a type: the contract's full name. Implementation
// namespaces are lower-case (orlimet, platform::engine, std) and are dropped; contract
// namespaces and enclosing classes are PascalCase and are kept, joined with dots, also inside
// template arguments: "orlimet::Client::NativePlugins" -> "Client.NativePlugins",
// "orlimet::SingletonTessel<orlimet::ShowLog>" -> "SingletonTessel<ShowLog>".
std::string TextTypeName(const std::type_info& type);
std::string TextTypeName(std::string_view demangledName);

}  // namespace platform::engine

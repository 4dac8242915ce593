/*
 * Keeps one process-wide list of log subscribers, passes messages to them, and turns exceptions
 * and C++ types into readable text. The Debug calls all end in LogStream::Emit, which copies the
 * list and calls the callbacks one by one. Exception text is built from typeid, demangled,
 * shortened by TextTypeName and joined with what(). One mutex guards the list and the id counter,
 * and it is never held while a callback runs.
 */
#include "platform/engine/log.h"

#include <cxxabi.h>

#include <cctype>
#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace platform::engine {

std::string LogTypeName(LogType type) {
  switch (type) {
    case LogType::Error: return "Error";
    case LogType::Assert: return "Assert";
    case LogType::Warning: return "Warning";
    case LogType::Log: return "Log";
    case LogType::Exception: return "Exception";
  }
  return std::to_string(static_cast<int>(type));
}

LogStream& LogStream::Instance() {
  // A function-local static is constructed once, on first use, even when several threads arrive
  // together.
  static LogStream stream;
  return stream;
}

int LogStream::Subscribe(LogCallback callback) {
  std::lock_guard lock(mutex_);
  // Ids only count up, and ResetForTests does not rewind them, so a stale id cannot remove a later
  // subscriber.
  int id = nextId_++;
  // Emit's snapshot shares this pointer, so a callback that unsubscribes itself stays alive until
  // it returns.
  entries_.push_back({id, std::make_shared<LogCallback>(std::move(callback))});
  return id;
}

void LogStream::Unsubscribe(int id) {
  std::lock_guard lock(mutex_);
  std::erase_if(entries_, [id](const Entry& e) { return e.id == id; });
}

void LogStream::Emit(const std::string& condition, const std::string& stackTrace, LogType type) {
  // Callbacks run outside the lock: a subscriber may log, subscribe or unsubscribe.
  std::vector<Entry> snapshot;
  {
    std::lock_guard lock(mutex_);
    snapshot = entries_;
  }
  for (const auto& e : snapshot) {
    {
      // Looked up again before each call, so a subscriber removed by an earlier callback is
      // skipped. The lock ends with this block because the mutex is not recursive. Unsubscribe
      // does not wait for a call already under way.
      std::lock_guard lock(mutex_);
      bool still = false;
      for (const auto& live : entries_) still = still || live.id == e.id;
      if (!still) continue;
    }
    (*e.callback)(condition, stackTrace, type);
  }
}

void LogStream::ResetForTests() {
  std::lock_guard lock(mutex_);
  entries_.clear();
}

void Debug::Log(std::string_view message, std::string_view stackTrace) {
  LogStream::Instance().Emit(std::string(message), std::string(stackTrace), LogType::Log);
}
void Debug::LogWarning(std::string_view message, std::string_view stackTrace) {
  LogStream::Instance().Emit(std::string(message), std::string(stackTrace), LogType::Warning);
}
void Debug::LogError(std::string_view message, std::string_view stackTrace) {
  LogStream::Instance().Emit(std::string(message), std::string(stackTrace), LogType::Error);
}
void Debug::LogAssertion(std::string_view message, std::string_view stackTrace) {
  LogStream::Instance().Emit(std::string(message), std::string(stackTrace), LogType::Assert);
}
void Debug::LogException(const std::exception& e) {
  LogStream::Instance().Emit(ExceptionText(e), "", LogType::Exception);
}
void Debug::LogException(std::string_view typeName, std::string_view message,
                         std::string_view stackTrace) {
  std::string text(typeName);
  text += ": ";
  text += message;
  LogStream::Instance().Emit(text, std::string(stackTrace), LogType::Exception);
}

std::string DemangledTypeName(const std::type_info& type) {
  int status = 0;
  // The demangler returns a malloc'd buffer, hence std::free as deleter. On failure the mangled
  // name is returned instead.
  std::unique_ptr<char, void (*)(void*)> name(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

std::string TextTypeName(std::string_view demangledName) {
  std::string name(demangledName);
  constexpr std::string_view kAnonymous = "(anonymous namespace)::";
  // Removed before the split, because the space inside this marker would otherwise end a
  // component.
  for (auto at = name.find(kAnonymous); at != std::string::npos; at = name.find(kAnonymous))
    name.erase(at, kAnonymous.size());
  std::string out;
  std::string part;  // the current name component, not yet known to be the last
  // The last component is kept even in lower case. "platform::engine::LogStream" drops two parts
  // and gives "LogStream".
  auto endComponent = [&](bool last) {
    const bool implementation = !part.empty() && std::islower(static_cast<unsigned char>(part[0]));
    if (last || !implementation) {
      out += part;
      if (!last) out += '.';
    }
    part.clear();
  };
  for (size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    if (c == ':' && i + 1 < name.size() && name[i + 1] == ':') {
      endComponent(false);
      ++i;
    } else if (c == '<' || c == '>' || c == ',' || c == ' ' || c == '*' || c == '&') {
      // Each template argument is a name of its own.
      endComponent(true);
      out += c;
    } else {
      part += c;
    }
  }
  endComponent(true);
  return out;
}

std::string TextTypeName(const std::type_info& type) { return TextTypeName(DemangledTypeName(type)); }

// typeid of a polymorphic reference gives the dynamic type, so a std::runtime_error passed as
// std::exception starts with "runtime_error: ".
std::string ExceptionText(const std::exception& e) { return TextTypeName(typeid(e)) + ": " + e.what(); }

}  // namespace platform::engine

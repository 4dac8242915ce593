/*
 * Forwards engine log messages to registered callbacks and turns an uncaught exception into one
 * such message before the process ends. InitWithAppId subscribes Dispatch to the log stream;
 * OnTerminate only writes to that stream, so its report reaches the callbacks only if the agent
 * was initialised earlier. All state sits behind one non-recursive mutex, which is released before
 * a callback or the log stream is called.
 */
#include "platform/crash/crash_report_agent.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace platform::crash {

using platform::engine::LogStream;
using platform::engine::LogType;

namespace {

struct Entry {
  int id;
  // Shared, so the snapshot in Dispatch keeps the function alive even when it is unregistered
  // during its own call.
  std::shared_ptr<AgentLogCallback> callback;
};

struct State {
  std::mutex mutex;
  std::vector<Entry> callbacks;
  // Only grows, even across ResetForTests, so an old id cannot remove a newer callback.
  int nextId = 1;
  bool debugMode = false;
  bool initialized = false;
  int streamSubscription = 0;
  std::string appId;  // kept for the service, never written anywhere
  bool handlerEnabled = false;
  std::terminate_handler previousHandler = nullptr;
};

State& S() {
  static State* state = new State();  // outlives static destruction: the handler may run late
  return *state;
}

bool IsAppId(std::string_view id) {
  return id.size() == 10 && std::all_of(id.begin(), id.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

// Iterates over a copy, so a callback may register or unregister others without a deadlock or a
// broken iterator. Each entry is looked up again just before its turn: if callback 1 removes
// callback 2, callback 2 no longer gets this message.
void Dispatch(const std::string& condition, const std::string& stackTrace, LogType type) {
  std::vector<Entry> snapshot;
  {
    std::lock_guard lock(S().mutex);
    snapshot = S().callbacks;
  }
  for (const auto& e : snapshot) {
    {
      std::lock_guard lock(S().mutex);
      bool live = std::any_of(S().callbacks.begin(), S().callbacks.end(),
                              [&](const Entry& l) { return l.id == e.id; });
      if (!live) continue;
    }
    // An exception stops here, so the remaining callbacks still get the message.
    try {
      (*e.callback)(condition, stackTrace, type);
    } catch (const std::exception& ex) {
      // Reporting through the log stream would come straight back here.
      std::fprintf(stderr, "crash-report agent: a log callback failed: %s\n", ex.what());
    } catch (...) {
      std::fprintf(stderr, "crash-report agent: a log callback failed\n");
    }
  }
}

[[noreturn]] void OnTerminate() {
  // If reporting itself ends in terminate on this thread, the second entry skips the report
  // instead of looping.
  static thread_local bool reporting = false;
  std::terminate_handler previous;
  {
    std::lock_guard lock(S().mutex);
    previous = S().previousHandler;
  }
  if (!reporting) {
    reporting = true;
    // Null when terminate was called without an active exception; nothing is logged then.
    if (auto current = std::current_exception()) {
      try {
        std::rethrow_exception(current);
      } catch (const std::exception& ex) {
        platform::engine::Debug::LogException(ex);
      } catch (...) {
        platform::engine::Debug::LogException("UnknownException",
                                               "an uncaught non-standard exception");
      }
    }
  }
  // Abort covers both the lack of an earlier handler and one that returns.
  if (previous) previous();
  std::abort();
}

}  // namespace

void CrashReportAgent::SetDebugMode(bool enabled) {
  std::lock_guard lock(S().mutex);
  S().debugMode = enabled;
}

bool CrashReportAgent::DebugMode() {
  std::lock_guard lock(S().mutex);
  return S().debugMode;
}

int CrashReportAgent::RegisterLogCallback(AgentLogCallback callback) {
  std::lock_guard lock(S().mutex);
  int id = S().nextId++;
  S().callbacks.push_back({id, std::make_shared<AgentLogCallback>(std::move(callback))});
  return id;
}

void CrashReportAgent::UnregisterLogCallback(int id) {
  std::lock_guard lock(S().mutex);
  std::erase_if(S().callbacks, [id](const Entry& e) { return e.id == id; });
}

void CrashReportAgent::InitWithAppId(std::string_view appId) {
  if (!IsAppId(appId))
    throw std::invalid_argument("crash-report app id must be 10 lower-case hexadecimal characters");
  {
    std::lock_guard lock(S().mutex);
    if (S().initialized) return;
    // Set under the lock before subscribing, so of two concurrent calls only one subscribes
    // Dispatch.
    S().initialized = true;
    S().appId = std::string(appId);
  }
  int id = LogStream::Instance().Subscribe(&Dispatch);
  std::lock_guard lock(S().mutex);
  S().streamSubscription = id;
}

bool CrashReportAgent::IsInitialized() {
  std::lock_guard lock(S().mutex);
  return S().initialized;
}

void CrashReportAgent::EnableExceptionHandler() {
  std::lock_guard lock(S().mutex);
  // A second install would store OnTerminate as its own previous handler, and it would then call
  // itself without end.
  if (S().handlerEnabled) return;
  S().handlerEnabled = true;
  S().previousHandler = std::set_terminate(&OnTerminate);
}

bool CrashReportAgent::ExceptionHandlerEnabled() {
  std::lock_guard lock(S().mutex);
  return S().handlerEnabled;
}

void CrashReportAgent::ResetForTests() {
  int subscription;
  {
    std::lock_guard lock(S().mutex);
    subscription = S().streamSubscription;
    S().streamSubscription = 0;
    S().callbacks.clear();
    S().initialized = false;
    S().appId.clear();
    S().debugMode = false;
    if (S().handlerEnabled) {
      std::set_terminate(S().previousHandler);
      S().handlerEnabled = false;
      S().previousHandler = nullptr;
    }
  }
  if (subscription) LogStream::Instance().Unsubscribe(subscription);
}

}  // namespace platform::crash

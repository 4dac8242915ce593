#pragma once
// Stand-in for the crash-report SDK. Once initialised with an application id it receives
// every message of the engine's log stream and hands it to each registered log callback in
// registration order; before that, callbacks receive nothing. Its handler of uncaught
// exceptions writes the exception to the log stream (and so to the callbacks) before the
// process ends. Exceptions that the engine's guard catches already reach the stream.

#include <functional>
#include <string>
#include <string_view>

#include "platform/engine/log.h"

namespace platform::crash {

using AgentLogCallback = std::function<void(const std::string& condition,
                                            const std::string& stackTrace,
                                            platform::engine::LogType type)>;

class CrashReportAgent {
 public:
  static void SetDebugMode(bool enabled);
  static bool DebugMode();

  // Returns an id for UnregisterLogCallback. A callback registered during a dispatch sees
  // the next message.
  static int RegisterLogCallback(AgentLogCallback callback);
  static void UnregisterLogCallback(int id);

  // Starts listening to the engine's log stream. The id is 10 lower-case hexadecimal
  // characters; anything else throws std::invalid_argument. Later calls do nothing.
  static void InitWithAppId(std::string_view appId);
  static bool IsInitialized();

  // Installs the handler of uncaught exceptions (std::terminate). Idempotent.
  static void EnableExceptionHandler();
  static bool ExceptionHandlerEnabled();

  // Uninstalls everything: no callbacks, not initialised, handler removed, debug mode off.
  static void ResetForTests();
};

}  // namespace platform::crash

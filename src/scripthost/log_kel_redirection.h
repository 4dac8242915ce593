#pragma once
// The script's calls of LogUtils' four log functions and of the engine's debug-log functions,
// redirected so that each line carries the script's stack trace. The facade's own lines (host
// code) are untouched.

#include <string_view>

#include "platform/engine/log.h"
#include "platform/script/script_domain.h"

namespace orlimet {

// LogUtils::LogKelRedirection of the script contract, kept on the script-host side so that the
// foundation library knows nothing of the interpreter.
class LogRedirection {
 public:
  // "\n", 59 "-", "\n": between a script line's text and its stack trace.
  static constexpr std::string_view kStackSeparator = "\n-----------------------------------------------------------\n";
  // The script-visible class of the engine's debug-log functions.
  static constexpr std::string_view kEngineDebugClass = "Debug";

  // Registers the eight redirections with the domain, before the bindings run.
  static void LogKelRedirection(platform::script::ScriptDomain& appdomain);

 private:
  static void Log_Redirection(platform::script::CallContext& ctx);
  static void Log_Warning_Redirection(platform::script::CallContext& ctx);
  static void Log_Error_Redirection(platform::script::CallContext& ctx);
  static void Log_Exception_Redirection(platform::script::CallContext& ctx);
  static void _Log_Redirection(platform::script::CallContext& ctx, platform::engine::LogType level);
};

}  // namespace orlimet

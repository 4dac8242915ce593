#include "scripthost/log_kel_redirection.h"

#include "foundation/log_utils.h"
#include "foundation/string_utils.h"
#include "platform/engine/application.h"

namespace orlimet {

using platform::engine::LogType;
using platform::script::CallContext;

void LogRedirection::LogKelRedirection(platform::script::ScriptDomain& appdomain) {
  struct Entry {
    std::string_view cls;
    std::string_view name;
    void (*handler)(CallContext&);
  };
  const Entry table[] = {
      {"LogUtils", "Log", &Log_Redirection},
      {"LogUtils", "LogWarning", &Log_Warning_Redirection},
      {"LogUtils", "LogError", &Log_Error_Redirection},
      {"LogUtils", "LogException", &Log_Exception_Redirection},
      {kEngineDebugClass, "Log", &Log_Redirection},
      {kEngineDebugClass, "LogWarning", &Log_Warning_Redirection},
      {kEngineDebugClass, "LogError", &Log_Error_Redirection},
      {kEngineDebugClass, "LogException", &Log_Exception_Redirection},
  };
  for (const auto& e : table) appdomain.RegisterRedirection(e.cls, e.name, 1, e.handler);
}

void LogRedirection::Log_Redirection(CallContext& ctx) { _Log_Redirection(ctx, LogType::Log); }
void LogRedirection::Log_Warning_Redirection(CallContext& ctx) { _Log_Redirection(ctx, LogType::Warning); }
void LogRedirection::Log_Error_Redirection(CallContext& ctx) { _Log_Redirection(ctx, LogType::Error); }
void LogRedirection::Log_Exception_Redirection(CallContext& ctx) { _Log_Redirection(ctx, LogType::Exception); }

void LogRedirection::_Log_Redirection(CallContext& ctx, LogType level) {
  // Outside a debug build the script's debug and warning calls cost nothing: the argument is
  // not even read.
  if ((level == LogType::Warning || level == LogType::Log) && !platform::engine::Application::isDebugBuild()) return;
  std::string argument = ctx.ArgText(0);
  std::string trace = ctx.StackTrace();
  LogUtils::WriteLine(level, StringUtils::LinkText({argument, kStackSeparator, trace}));
}

}  // namespace orlimet

#include "foundation/orlimet_log_adapter.h"

#include "build_settings.h"
#include "platform/crash/crash_report_agent.h"
#include "platform/engine/application.h"

namespace orlimet {

using platform::crash::CrashReportAgent;
using platform::engine::LogType;

OrlimetLogAdapter::~OrlimetLogAdapter() {
  // The agent holds a callback into this object.
  if (agentCallback_) CrashReportAgent::UnregisterLogCallback(agentCallback_);
}

void OrlimetLogAdapter::Init() {
  // Listens through the agent only: the base's stream subscription would feed twice.
  CrashReportAgent::SetDebugMode(platform::engine::Application::isDebugBuild());
  if (!agentCallback_)
    agentCallback_ = CrashReportAgent::RegisterLogCallback(
        [this](const std::string& condition, const std::string& stackTrace, LogType type) {
          AddLogInConsole(condition, stackTrace, type);
        });
  CrashReportAgent::InitWithAppId(build_settings::kCrashAppId);
  CrashReportAgent::EnableExceptionHandler();
}

void OrlimetLogAdapter::Clear() {
  if (!agentCallback_) return;
  CrashReportAgent::UnregisterLogCallback(agentCallback_);
  agentCallback_ = 0;
}

}  // namespace orlimet

#pragma once
// One message as the in-app log console receives it.

#include <functional>
#include <string>

#include "platform/engine/log.h"

namespace orlimet {

struct ConsoleLogData {
  platform::engine::LogType type = platform::engine::LogType::Log;
  // The message text, "\n" and the stack trace.
  std::string log;
};

// The console's receiver.
using ConsoleLogDelegate = std::function<void(const ConsoleLogData&)>;

}  // namespace orlimet

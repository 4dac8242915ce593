#pragma once
// Connects a source of log messages to the in-app log console.

#include "foundation/console_log_data.h"

namespace orlimet {

class ILogAdapter {
 public:
  virtual ~ILogAdapter() = default;
  // Starts feeding the console receiver.
  virtual void Init() = 0;
  // Stops feeding it.
  virtual void Clear() = 0;
  // Sets the console receiver; an empty one is allowed.
  virtual void SetAddLogInConsoleDelegate(ConsoleLogDelegate dele) = 0;
};

}  // namespace orlimet

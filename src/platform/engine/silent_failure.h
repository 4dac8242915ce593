#pragma once
// A mark for exceptions that end a guarded call without a log line: what failed is already
// gone (a callback of a released script), so nothing is wrong and nothing is worth reporting.

namespace platform::engine {

class SilentFailure {
 public:
  virtual ~SilentFailure() = default;
};

}  // namespace platform::engine

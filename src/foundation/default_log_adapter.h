#pragma once
// The adapter that listens to the engine's log stream itself.

#include <mutex>
#include <string>

#include "foundation/i_log_adapter.h"
#include "platform/engine/log.h"

namespace orlimet {

class DefaultLogAdapter : public ILogAdapter {
 public:
  DefaultLogAdapter() = default;
  ~DefaultLogAdapter() override;
  DefaultLogAdapter(const DefaultLogAdapter&) = delete;
  DefaultLogAdapter& operator=(const DefaultLogAdapter&) = delete;

  void Clear() override;
  void Init() override;
  void SetAddLogInConsoleDelegate(ConsoleLogDelegate dele) final;

 protected:
  // The callback handed to the log source: passes the message to the receiver, if any.
  void AddLogInConsole(const std::string& condition, const std::string& stackTrace,
                       platform::engine::LogType type);

 private:
  std::mutex mutex_;
  ConsoleLogDelegate mAddLogInConsoleDelegate_;
  int streamSubscription_ = 0;
};

}  // namespace orlimet

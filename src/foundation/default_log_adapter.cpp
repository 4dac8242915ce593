#include "foundation/default_log_adapter.h"

namespace orlimet {

using platform::engine::LogStream;
using platform::engine::LogType;

DefaultLogAdapter::~DefaultLogAdapter() {
  // The stream holds a callback into this object.
  if (streamSubscription_) LogStream::Instance().Unsubscribe(streamSubscription_);
}

void DefaultLogAdapter::Init() {
  if (streamSubscription_) return;  // already feeding: a second subscription would feed twice
  streamSubscription_ = LogStream::Instance().Subscribe(
      [this](const std::string& condition, const std::string& stackTrace, LogType type) {
        AddLogInConsole(condition, stackTrace, type);
      });
}

void DefaultLogAdapter::Clear() {
  if (!streamSubscription_) return;
  LogStream::Instance().Unsubscribe(streamSubscription_);
  streamSubscription_ = 0;
}

void DefaultLogAdapter::SetAddLogInConsoleDelegate(ConsoleLogDelegate dele) {
  std::lock_guard lock(mutex_);
  mAddLogInConsoleDelegate_ = std::move(dele);
}

void DefaultLogAdapter::AddLogInConsole(const std::string& condition, const std::string& stackTrace,
                                        LogType type) {
  ConsoleLogDelegate receiver;
  {
    std::lock_guard lock(mutex_);
    receiver = mAddLogInConsoleDelegate_;
  }
  // Called outside the lock: the receiver may log, and that message comes back here.
  if (!receiver) return;
  receiver(ConsoleLogData{type, condition + "\n" + stackTrace});
}

}  // namespace orlimet

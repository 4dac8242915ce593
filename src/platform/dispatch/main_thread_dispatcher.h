#pragma once
// Runs actions on the main thread during a later frame. Any thread may queue; the actions
// run from the player's Dispatcher frame service, in the order they were queued.

#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace platform::engine {
class Player;
}

namespace platform::dispatch {

class MainThreadDispatcher {
 public:
  static MainThreadDispatcher& Instance();

  // Installs the dispatcher as the Dispatcher frame service of the player (the current one
  // when none is given). Calling it again, also for another player, is harmless.
  static void Initialize(platform::engine::Player* player = nullptr);

  // Thread-safe. The action runs during the next service pass; an action queued while a pass
  // is running waits for the next one.
  void Enqueue(std::function<void()> action);
  // Thread-safe. The action runs during the first pass at which at least delaySeconds of real
  // time have gone by since it was queued (queued on another thread: since the next pass, as
  // the frame clock belongs to the main thread).
  void Enqueue(std::function<void()> action, double delaySeconds);

  // The frame service: runs the actions that are due. Each action runs inside the engine's
  // guard, so one failing action does not keep the others from running.
  void RunPending();

  std::size_t PendingCount() const;
  // Drops every queued action (tests start from an empty queue).
  void ResetForTests();

 private:
  struct Entry {
    std::function<void()> action;
    double dueRealtime;  // < 0: as soon as possible
    double delay;        // > 0 with dueRealtime unset: counted from the next pass
    long long sequence;
  };
  mutable std::mutex mutex_;
  std::vector<Entry> queue_;
  std::vector<Entry> running_;  // reused by RunPending
  long long nextSequence_ = 0;
  std::thread::id mainThread_;
};

}  // namespace platform::dispatch

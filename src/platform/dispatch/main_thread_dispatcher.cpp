/*
 * Queues callbacks under a mutex and runs the due ones from a frame service of the player.
 * Initialize records the main thread and registers RunPending. Each pass moves due entries out of
 * the queue while locked, then calls them unlocked.
 */
#include "platform/dispatch/main_thread_dispatcher.h"

#include <algorithm>

#include "platform/engine/player.h"
#include "platform/engine/time.h"

namespace platform::dispatch {

MainThreadDispatcher& MainThreadDispatcher::Instance() {
  static MainThreadDispatcher dispatcher;
  return dispatcher;
}

void MainThreadDispatcher::Initialize(platform::engine::Player* player) {
  if (!player) player = platform::engine::Player::Current();
  if (!player) return;
  {
    std::lock_guard lock(Instance().mutex_);
    // The calling thread becomes the main thread here, and a delayed Enqueue compares against this
    // id to decide whether it may read the frame clock.
    Instance().mainThread_ = std::this_thread::get_id();
  }
  player->SetFrameService(platform::engine::FrameService::Dispatcher, [] { Instance().RunPending(); });
}

void MainThreadDispatcher::Enqueue(std::function<void()> action) {
  if (!action) return;
  std::lock_guard lock(mutex_);
  queue_.push_back({std::move(action), -1.0, 0.0, nextSequence_++});
}

void MainThreadDispatcher::Enqueue(std::function<void()> action, double delaySeconds) {
  if (!action) return;
  // Handed over before locking, because the other overload takes the same non-recursive mutex.
  if (delaySeconds <= 0) return Enqueue(std::move(action));
  std::lock_guard lock(mutex_);
  if (std::this_thread::get_id() == mainThread_) {
    double due = platform::engine::Time::State().realtimeSinceStartup + delaySeconds;
    queue_.push_back({std::move(action), due, 0.0, nextSequence_++});
  } else {
    // The frame clock is the main thread's: the delay starts at the next pass.
    queue_.push_back({std::move(action), -1.0, delaySeconds, nextSequence_++});
  }
}

void MainThreadDispatcher::RunPending() {
  const double now = platform::engine::Time::State().realtimeSinceStartup;
  {
    std::lock_guard lock(mutex_);
    // This must come before the due test, which would take the -1 of a delayed entry for "at
    // once". An entry with delay 2 first met at now = 10 becomes due at 12 and stays queued.
    for (auto& e : queue_)
      if (e.delay > 0) {
        e.dueRealtime = now + e.delay;
        e.delay = 0;
      }
    auto due = [now](const Entry& e) { return e.dueRealtime < 0 || e.dueRealtime <= now; };
    auto split = std::stable_partition(queue_.begin(), queue_.end(), [&](const Entry& e) { return !due(e); });
    running_.insert(running_.end(), std::make_move_iterator(split), std::make_move_iterator(queue_.end()));
    queue_.erase(split, queue_.end());
  }
  std::sort(running_.begin(), running_.end(),
            [](const Entry& a, const Entry& b) { return a.sequence < b.sequence; });
  // Actions run outside the lock: an action may queue more work (it runs next pass).
  auto batch = std::move(running_);
  running_.clear();
  for (auto& e : batch) platform::engine::Guarded([&] { e.action(); });
}

std::size_t MainThreadDispatcher::PendingCount() const {
  std::lock_guard lock(mutex_);
  return queue_.size();
}

void MainThreadDispatcher::ResetForTests() {
  std::lock_guard lock(mutex_);
  queue_.clear();
}

}  // namespace platform::dispatch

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
  player->SetFrameService(platform::engine::FrameService::Dispatcher, [] { Instance().RunPending(); });
}

void MainThreadDispatcher::Enqueue(std::function<void()> action) {
  if (!action) return;
  std::lock_guard lock(mutex_);
  queue_.push_back({std::move(action), -1.0, nextSequence_++});
}

void MainThreadDispatcher::Enqueue(std::function<void()> action, double delaySeconds) {
  if (!action) return;
  // Real time is read on the queuing thread; the player writes it once per frame, so this is
  // the time of the latest frame, which is what "after a delay during a later frame" means.
  double due = platform::engine::Time::State().realtimeSinceStartup + (delaySeconds > 0 ? delaySeconds : 0);
  std::lock_guard lock(mutex_);
  queue_.push_back({std::move(action), delaySeconds > 0 ? due : -1.0, nextSequence_++});
}

void MainThreadDispatcher::RunPending() {
  const double now = platform::engine::Time::State().realtimeSinceStartup;
  {
    std::lock_guard lock(mutex_);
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

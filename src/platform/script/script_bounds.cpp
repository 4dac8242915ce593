// The deadlines of script code and the watchdog that holds them where the interpreter's hook
// cannot: a finaliser runs with hooks off, and host or library code runs inside one call.

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "platform/script/binder.h"
#include "platform/script/domain_internal.h"

namespace platform::script {
namespace detail {
namespace {

using Clock = std::chrono::steady_clock;

std::atomic<std::int64_t> gDeadline{kNoDeadline};
std::atomic<bool> gDeadlineReached{false};

std::int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

std::int64_t ToNs(const std::optional<Clock::time_point>& t) {
  if (!t) return kNoDeadline;
  return std::chrono::duration_cast<std::chrono::nanoseconds>(t->time_since_epoch()).count();
}

Clock::time_point FromNs(std::int64_t ns) { return Clock::time_point(std::chrono::nanoseconds(ns)); }

// Never freed: the watchdog may use it while the process is ending.
struct StopHook {
  std::mutex m;
  std::function<void()> stop;
};
StopHook& TheStopHook() {
  static StopHook* hook = new StopHook();
  return *hook;
}

[[noreturn]] void HardStop() {
  std::function<void()> stop;
  {
    std::lock_guard<std::mutex> lock(TheStopHook().m);
    stop = TheStopHook().stop;
  }
  if (stop) stop();
  std::fflush(nullptr);
  std::_Exit(kHardStopExitStatus);
}

// One thread for the process, made when the first deadline is set. It is never joined: it
// ends with the process, and its state is never freed under it.
class Watchdog {
 public:
  static Watchdog& Instance() {
    static Watchdog* dog = new Watchdog();
    return *dog;
  }

  void Add(const std::shared_ptr<DomainWatch>& w) {
    std::lock_guard<std::mutex> lock(m_);
    watches_.push_back(w);
  }
  void Remove(DomainWatch* w) {
    std::lock_guard<std::mutex> lock(m_);
    for (auto it = watches_.begin(); it != watches_.end(); ++it)
      if (it->get() == w) {
        watches_.erase(it);
        break;
      }
  }
  void Wake() {
    {
      std::lock_guard<std::mutex> lock(m_);
      if (!started_) {
        started_ = true;
        std::thread([this] { Run(); }).detach();
      }
    }
    cv_.notify_all();
  }

 private:
  Watchdog() = default;

  void Run() {
    std::unique_lock<std::mutex> lock(m_);
    for (;;) {
      auto now = Clock::now();
      auto next = Clock::time_point::max();
      std::int64_t global = gDeadline.load();
      if (global != kNoDeadline && now < FromNs(global)) next = FromNs(global);
      for (const auto& w : watches_) {
        std::int64_t d = std::min(global, w->own.load());
        if (d == kNoDeadline || now < FromNs(d)) {
          w->watching = false;
          if (d != kNoDeadline) next = std::min(next, FromNs(d));
          continue;
        }
        // Past the deadline: a call that stays running with no new entry into the script is
        // one the deadline could not stop.
        next = std::min(next, now + kPoll);
        std::lock_guard<std::mutex> guard(w->m);
        if (!w->core || w->core->depth.load() <= 0) {
          w->watching = false;
          continue;
        }
        std::uint32_t entries = w->core->entries.load();
        if (!w->watching || entries != w->seenEntries) {
          w->watching = true;
          w->seenEntries = entries;
          // A call seen at the first look after the deadline has been running since then.
          w->stuckSince = now - FromNs(d) < kPoll * 2 ? FromNs(d) : now;
        } else if (now - w->stuckSince >= kHardStopGrace) {
          HardStop();
        }
      }
      if (next == Clock::time_point::max()) cv_.wait(lock);
      else cv_.wait_until(lock, next);
    }
  }

  static constexpr std::chrono::milliseconds kPoll{20};
  std::mutex m_;
  std::condition_variable cv_;
  std::vector<std::shared_ptr<DomainWatch>> watches_;
  bool started_ = false;
};

// The state's last finaliser: made first, it runs after every other one, as the state closes.
int WatchGc(lua_State* L) {
  auto* slot = static_cast<DomainWatch**>(lua_touserdata(L, 1));
  if (!slot || !*slot) return 0;
  DomainWatch* w = *slot;
  *slot = nullptr;
  {
    std::lock_guard<std::mutex> lock(w->m);
    w->core = nullptr;
  }
  Watchdog::Instance().Remove(w);
  return 0;
}

const char kWatchKey = 0;

}  // namespace

bool DeadlinePassed(lua_State* L) {
  std::int64_t global = gDeadline.load(std::memory_order_relaxed);
  DomainWatch& w = *CoreOf(L).watch;
  std::int64_t own = w.own.load(std::memory_order_relaxed);
  if (global == kNoDeadline && own == kNoDeadline) [[likely]]
    return false;
  std::int64_t now = NowNs();
  if (now >= global) {
    gDeadlineReached.store(true);
    w.reached.store(true);
    return true;
  }
  if (now >= own) {
    w.reached.store(true);
    return true;
  }
  return false;
}

void DeadlineHook(lua_State* L, lua_Debug*) {
  if (!DeadlinePassed(L)) {
    // A deadline lifted after it stopped this thread: back to looking now and then.
    if (lua_gethookcount(L) != kDeadlineCheckInstructions)
      lua_sethook(L, DeadlineHook, LUA_MASKCOUNT, kDeadlineCheckInstructions);
    return;
  }
  lua_sethook(L, DeadlineHook, LUA_MASKCOUNT, 1);
  luaL_error(L, "%s", kDeadlineMessage);
}

int WatchState(lua_State* L) {
  DomainCore& core = CoreOf(L);
  lua_sethook(L, DeadlineHook, LUA_MASKCOUNT, kDeadlineCheckInstructions);
  auto* slot = static_cast<DomainWatch**>(lua_newuserdatauv(L, sizeof(DomainWatch*), 0));
  *slot = nullptr;
  lua_createtable(L, 0, 1);
  lua_pushcfunction(L, WatchGc);
  lua_setfield(L, -2, "__gc");
  lua_setmetatable(L, -2);
  *slot = core.watch.get();
  lua_rawsetp(L, LUA_REGISTRYINDEX, &kWatchKey);
  return 0;
}

void StartWatching(const std::shared_ptr<DomainWatch>& watch) { Watchdog::Instance().Add(watch); }

void DeadlinesChanged() { Watchdog::Instance().Wake(); }

}  // namespace detail

void SetScriptDeadline(std::optional<std::chrono::steady_clock::time_point> deadline) {
  detail::gDeadline.store(detail::ToNs(deadline));
  detail::gDeadlineReached.store(false);
  if (deadline) detail::DeadlinesChanged();
}

bool ScriptDeadlineReached() { return detail::gDeadlineReached.load(); }

void SetScriptHardStop(std::function<void()> stop) {
  std::lock_guard<std::mutex> lock(detail::TheStopHook().m);
  detail::TheStopHook().stop = std::move(stop);
}

void ScriptDomain::SetDeadline(std::optional<std::chrono::steady_clock::time_point> deadline) {
  core_->watch->own.store(detail::ToNs(deadline));
  core_->watch->reached.store(false);
  if (deadline) detail::DeadlinesChanged();
}

bool ScriptDomain::DeadlineReached() const { return core_->watch->reached.load(); }

}  // namespace platform::script

namespace platform::script::detail {

void PushText(lua_State* L, const char* data, std::size_t size) {
  DomainCore& core = CoreOf(L);
  // Only a result the script asked for: host code that feeds the script between calls is
  // outside the cap, as the allocator has it.
  if (core.hostCallDepth > 0) {
    std::size_t left = core.memoryLimit - std::min(core.allocated, core.memoryLimit);
    if (size > left) throw ScriptError("not enough memory");
  }
  lua_pushlstring(L, data, size);
}

}  // namespace platform::script::detail

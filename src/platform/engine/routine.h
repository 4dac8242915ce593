#pragma once
// Routines that resume across frames. C++ routines are C++20 coroutines that co_yield a
// wait; script routines implement RoutineBody themselves.

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

namespace platform::engine {

struct NextFrame {};
struct WaitForSeconds { double seconds; };          // scaled game time
struct WaitForSecondsRealtime { double seconds; };  // real time
struct WaitForEndOfFrame {};
struct WaitUntil { std::function<bool()> condition; };

using RoutineWait = std::variant<NextFrame, WaitForSeconds, WaitForSecondsRealtime, WaitForEndOfFrame, WaitUntil>;

class RoutineBody {
 public:
  virtual ~RoutineBody() = default;
  // Runs to the next wait; nullopt when the routine has finished. May throw.
  virtual std::optional<RoutineWait> Resume() = 0;
};

// Coroutine return type: `Routine Fade() { co_yield WaitForSeconds{1}; ... }`.
class Routine final : public RoutineBody {
 public:
  struct promise_type {
    std::optional<RoutineWait> wait;
    std::exception_ptr error;
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    template <class W>
    std::suspend_always yield_value(W w) {
      wait = RoutineWait(std::move(w));
      return {};
    }
    std::suspend_always yield_value(std::nullptr_t) {
      wait = RoutineWait(NextFrame{});
      return {};
    }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };

  Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
  Routine& operator=(Routine&&) = delete;
  ~Routine() override {
    if (h_) h_.destroy();
  }

  std::optional<RoutineWait> Resume() override {
    if (!h_ || h_.done()) return std::nullopt;
    h_.promise().wait.reset();
    h_.resume();
    if (auto e = h_.promise().error) {
      h_.promise().error = nullptr;
      std::rethrow_exception(e);
    }
    if (h_.done()) return std::nullopt;
    return h_.promise().wait;
  }

 private:
  explicit Routine(std::coroutine_handle<promise_type> h) : h_(h) {}
  std::coroutine_handle<promise_type> h_;
};

struct RoutineState;
// Identifies a started routine; empty once it has finished or been stopped.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::weak_ptr<RoutineState> s) : state_(std::move(s)) {}
  bool Running() const;
  const std::weak_ptr<RoutineState>& State() const { return state_; }

 private:
  std::weak_ptr<RoutineState> state_;
};

}  // namespace platform::engine

#pragma once
// One timer line: a range of values in whole seconds or milliseconds, measured from scaled
// game time or from real time since start-up, with one callback for interval ticks and for
// the end.

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <type_traits>
#include <vector>

namespace orlimet {

class TimeLine;

// Action<TimeLine>. A callback keeps its identity through copies, so that RemoveCallback can
// find the one that was added.
class TimeLineAction {
 public:
  TimeLineAction() = default;
  TimeLineAction(std::nullptr_t) {}
  template <class F>
    requires(!std::is_same_v<std::decay_t<F>, TimeLineAction> && std::is_invocable_v<F&, TimeLine&>)
  TimeLineAction(F f) : fn_(std::make_shared<const std::function<void(TimeLine&)>>(std::move(f))) {}

  explicit operator bool() const { return fn_ && *fn_; }
  void operator()(TimeLine& line) const { (*fn_)(line); }
  friend bool operator==(const TimeLineAction& a, const TimeLineAction& b) { return a.fn_ == b.fn_; }

 private:
  std::shared_ptr<const std::function<void(TimeLine&)>> fn_;
};

class TimeLine : public std::enable_shared_from_this<TimeLine> {
 public:
  TimeLine(std::uint64_t lineId, std::int64_t currentDate, std::int64_t beginDate, std::int64_t duration,
           bool useRealTime, bool useMillisecond, TimeLineAction callback);
  TimeLine(const TimeLine&) = delete;
  TimeLine& operator=(const TimeLine&) = delete;

  // (Re)initialises the line and restarts its clock. The callback is added to those the
  // line already has; the interval is kept.
  void Init(std::uint64_t lineId, std::int64_t currentDate, std::int64_t beginDate, std::int64_t duration,
            bool useRealTime, bool useMillisecond, TimeLineAction callback);

  std::uint64_t LineId() const { return m_LineId; }
  std::int64_t BeginDate() const { return m_BeginDate; }
  std::int64_t Duration() const { return m_Duration; }
  std::int64_t EndDate() const { return m_EndDate; }
  // Seconds elapsed since the last (re)start, as of the last update.
  float ElapseTime() const { return m_ElapseTime; }
  bool Destroyed() const { return m_Destroyed; }
  bool UseRealTime() const { return m_UseRealTime; }
  bool UseMillisecond() const { return m_UseMillisecond; }

  // The value as of the last update, in the line's unit.
  std::int64_t CurrentDate() const {
    if (m_UseMillisecond)
      return WrapAdd(m_CurrentDate, TruncateSaturating<std::int64_t>(static_cast<double>(m_ElapseTime) * 1000.0));
    return WrapAdd(m_CurrentDate, TruncateSaturating<std::int32_t>(m_ElapseTime));
  }
  // Restarts the line's clock at v.
  void SetCurrentDate(std::int64_t v);

  std::int32_t CallbackInterval() const { return m_CallbackInterval; }
  // Stores v (0 if negative), calls back at once and counts the next interval from now.
  void SetCallbackInterval(std::int32_t v);

  // EndDate - current value before the end; 0 at and after it.
  std::int64_t Countdown() const;
  // Current value - BeginDate before the end; Duration at and after it.
  std::int64_t Clockwise() const;
  bool IsEnd() const;

  void Pause() { m_Pause = true; }
  void Resume() { m_Pause = false; }
  // Restarts the clock at the start value, resumes, restarts the interval, re-arms the end
  // callback and calls back at once.
  void Reset();
  // The next tick removes the line without calling it.
  void Destroy() { m_Destroyed = true; }
  void RemoveCallback(const TimeLineAction& callback);

  // Advances the line from its clock; called by the tick.
  void Update();

  // Line values wrap around like the unsigned arithmetic they are made of, so a range that
  // reaches the limits of the type gives a defined value instead of overflow.
  static std::int64_t WrapAdd(std::int64_t a, std::int64_t b) {
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) + static_cast<std::uint64_t>(b));
  }
  static std::int64_t WrapSub(std::int64_t a, std::int64_t b) {
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) - static_cast<std::uint64_t>(b));
  }

 private:
  friend class TimerManager;
  // One clock reading: now and the frame's step.
  struct Clock {
    double now;
    double step;
  };
  void CallBack();
  Clock ReadClock() const;
  // The update itself, from a clock reading the tick takes once for all lines.
  void UpdateAt(const Clock& clock) {
    if (m_Pause) m_RealTime += clock.step;
    m_ElapseTime = static_cast<float>(clock.now - m_RealTime);
    const std::int64_t current = CurrentDate();
    if (current < m_EndDate) {
      if (m_CallbackInterval < 1) return;
      if (WrapSub(current, m_CallbackInterval) >= m_CallbackDate) {
        m_CallbackDate = WrapAdd(m_CallbackDate, m_CallbackInterval);
        CallBack();
      }
    } else if (!m_EndCalled) {
      // Marked before the call, so a callback that re-initialises the line gets a fresh end.
      m_EndCalled = true;
      CallBack();
    }
  }
  // Truncation toward zero that saturates at the limits of T (NaN gives 0).
  template <class T>
  static T TruncateSaturating(double v) {
    if (std::isnan(v)) return 0;
    constexpr double lo = static_cast<double>(std::numeric_limits<T>::min());
    constexpr double hi = -lo;  // 2^(bits-1) exactly; the largest T is one below it
    if (v <= lo) return std::numeric_limits<T>::min();
    if (v >= hi) return std::numeric_limits<T>::max();
    return static_cast<T>(v);
  }

  std::uint64_t m_LineId = 0;
  std::int64_t m_CurrentDate = 0;
  std::int64_t m_BeginDate = 0;
  std::int64_t m_Duration = 0;
  // Immutable once built, so that a callback may add or remove callbacks while the list
  // is being called, and calling it copies nothing.
  std::shared_ptr<const std::vector<TimeLineAction>> m_Callback;
  std::int64_t m_EndDate = 0;
  // Kept in double: a float clock reading loses milliseconds once the app has run for hours.
  double m_RealTime = 0;
  float m_ElapseTime = 0;
  std::int32_t m_CallbackInterval = 0;
  std::int64_t m_CallbackDate = 0;
  bool m_EndCalled = false;
  bool m_UseRealTime = false;
  bool m_UseMillisecond = false;
  bool m_Pause = false;
  bool m_Destroyed = false;
};

}  // namespace orlimet

#include "foundation/time_line.h"

#include <cmath>
#include <exception>
#include <limits>

#include "foundation/log_utils.h"
#include "platform/engine/time.h"

namespace orlimet {

namespace {

// Line values wrap around like the unsigned arithmetic they are made of, so a range that
// reaches the limits of the type gives a defined (if useless) value instead of overflow.
std::int64_t WrapAdd(std::int64_t a, std::int64_t b) {
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) + static_cast<std::uint64_t>(b));
}
std::int64_t WrapSub(std::int64_t a, std::int64_t b) {
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) - static_cast<std::uint64_t>(b));
}

// Truncation toward zero that saturates at the limits of T (NaN gives 0).
template <class T>
T TruncateSaturating(double v) {
  if (std::isnan(v)) return 0;
  constexpr double lo = static_cast<double>(std::numeric_limits<T>::min());
  // 2^(bits-1) exactly; the largest T is one below it.
  constexpr double hi = -lo;
  if (v <= lo) return std::numeric_limits<T>::min();
  if (v >= hi) return std::numeric_limits<T>::max();
  return static_cast<T>(v);
}

}  // namespace

TimeLine::TimeLine(std::uint64_t lineId, std::int64_t currentDate, std::int64_t beginDate, std::int64_t duration,
                   bool useRealTime, bool useMillisecond, TimeLineAction callback) {
  Init(lineId, currentDate, beginDate, duration, useRealTime, useMillisecond, std::move(callback));
}

void TimeLine::Init(std::uint64_t lineId, std::int64_t currentDate, std::int64_t beginDate, std::int64_t duration,
                    bool useRealTime, bool useMillisecond, TimeLineAction callback) {
  m_LineId = lineId;
  m_CurrentDate = currentDate;
  m_BeginDate = beginDate;
  m_Duration = duration;
  if (callback) {
    auto callbacks = m_Callback ? std::make_shared<std::vector<TimeLineAction>>(*m_Callback)
                                : std::make_shared<std::vector<TimeLineAction>>();
    callbacks->push_back(std::move(callback));
    m_Callback = std::move(callbacks);
  }
  m_UseRealTime = useRealTime;
  m_UseMillisecond = useMillisecond;
  m_EndDate = WrapAdd(m_BeginDate, m_Duration);
  m_RealTime = ClockNow();
  m_ElapseTime = 0;
  m_EndCalled = false;
  m_Pause = false;
  m_Destroyed = false;
}

double TimeLine::ClockNow() const {
  const auto& t = platform::engine::Time::State();
  return m_UseRealTime ? t.realtimeSinceStartup : t.time;
}

double TimeLine::ClockStep() const {
  const auto& t = platform::engine::Time::State();
  return m_UseRealTime ? t.unscaledDeltaTime : t.deltaTime;
}

std::int64_t TimeLine::CurrentDate() const {
  if (m_UseMillisecond)
    return WrapAdd(m_CurrentDate, TruncateSaturating<std::int64_t>(static_cast<double>(m_ElapseTime) * 1000.0));
  return WrapAdd(m_CurrentDate, TruncateSaturating<std::int32_t>(m_ElapseTime));
}

void TimeLine::SetCurrentDate(std::int64_t v) {
  m_CurrentDate = v;
  m_RealTime = ClockNow();
  m_ElapseTime = 0;
}

void TimeLine::SetCallbackInterval(std::int32_t v) {
  m_CallbackInterval = v < 0 ? 0 : v;
  CallBack();
  m_CallbackDate = CurrentDate();
}

std::int64_t TimeLine::Countdown() const { return IsEnd() ? 0 : WrapSub(m_EndDate, CurrentDate()); }

std::int64_t TimeLine::Clockwise() const { return IsEnd() ? m_Duration : WrapSub(CurrentDate(), m_BeginDate); }

bool TimeLine::IsEnd() const { return CurrentDate() >= m_EndDate; }

void TimeLine::Reset() {
  SetCurrentDate(m_CurrentDate);
  m_Pause = false;
  m_CallbackDate = m_CurrentDate;
  // A restarted line ends again: its end callback runs once more.
  m_EndCalled = false;
  CallBack();
}

void TimeLine::RemoveCallback(const TimeLineAction& callback) {
  if (!m_Callback || !callback) return;
  // Like removing a delegate: the last occurrence goes.
  for (auto i = m_Callback->size(); i-- > 0;) {
    if ((*m_Callback)[i] == callback) {
      auto callbacks = std::make_shared<std::vector<TimeLineAction>>(*m_Callback);
      callbacks->erase(callbacks->begin() + static_cast<std::ptrdiff_t>(i));
      if (callbacks->empty()) m_Callback.reset();
      else m_Callback = std::move(callbacks);
      return;
    }
  }
}

void TimeLine::CallBack() {
  if (!m_Callback) return;
  auto callbacks = m_Callback;  // the callbacks may change the line's list
  for (const auto& c : *callbacks) {
    try {
      c(*this);
    } catch (const std::exception& e) {
      LogUtils::LogException(e);
    } catch (...) {
      LogUtils::LogException(std::current_exception());
    }
  }
}

void TimeLine::Update() {
  if (m_Pause) m_RealTime += ClockStep();
  m_ElapseTime = static_cast<float>(ClockNow() - m_RealTime);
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

}  // namespace orlimet

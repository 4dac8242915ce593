#include "foundation/time_line.h"

#include <cmath>
#include <exception>
#include <limits>

#include "foundation/log_utils.h"
#include "platform/script/script_error.h"
#include "platform/engine/time.h"

namespace orlimet {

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
  m_RealTime = ReadClock().now;
  m_ElapseTime = 0;
  m_EndCalled = false;
  m_Pause = false;
  m_Destroyed = false;
}

TimeLine::Clock TimeLine::ReadClock() const {
  const auto& t = platform::engine::Time::State();
  return m_UseRealTime ? Clock{t.realtimeSinceStartup, t.unscaledDeltaTime} : Clock{t.time, t.deltaTime};
}

void TimeLine::SetCurrentDate(std::int64_t v) {
  m_CurrentDate = v;
  m_RealTime = ReadClock().now;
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
    } catch (const platform::script::DomainReleasedError&) {
      // Left by a script that is gone: dropped quietly, and the line with its last callback.
      RemoveCallback(c);
      if (!m_Callback) Destroy();
    } catch (const std::exception& e) {
      LogUtils::LogException(e);
    } catch (...) {
      LogUtils::LogException(std::current_exception());
    }
  }
}

void TimeLine::Update() { UpdateAt(ReadClock()); }

}  // namespace orlimet

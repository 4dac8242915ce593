#pragma once
// The timer service: a list of timer lines ticked once per frame by the script entry host.
// It has no thread and no clock of its own. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "foundation/i_manager.h"
#include "foundation/time_line.h"

namespace orlimet {

// Raised by the registration functions when no TimerManager is registered: a line that
// nothing would ever tick must not look registered.
class TimerManagerNotRegistered : public std::logic_error {
 public:
  TimerManagerNotRegistered() : std::logic_error("TimerManager is not registered") {}
};

class TimerManager : public IManager {
 public:
  TimerManager() = default;

  // The registered manager, or null before the start-up registers it.
  static std::shared_ptr<TimerManager> Singleton();

  // Appends the line. A null line, or one already in the list, is left alone: a line is
  // ticked once per frame.
  static void Register(const std::shared_ptr<TimeLine>& timeLine);
  // A new seconds line: id generated, start value 0, begin 0.
  static std::shared_ptr<TimeLine> Register(std::int64_t duration, TimeLineAction callback, bool useRealTime);
  // A new milliseconds line on scaled game time: id generated, start 0, begin 0.
  static std::shared_ptr<TimeLine> RegisterMsec(std::int64_t duration, TimeLineAction callback);
  // A seconds line with duration endDate - beginDate.
  static std::shared_ptr<TimeLine> Register(std::uint64_t lineId, std::int64_t currentDate, std::int64_t beginDate,
                                            std::int64_t endDate, TimeLineAction callback, bool useRealTime);
  // The general form. Id 0 asks for a generated id. When a live line with the id is listed,
  // that line is returned unchanged and nothing is added.
  static std::shared_ptr<TimeLine> Register(std::uint64_t lineId, std::int64_t currentDate, std::int64_t beginDate,
                                            std::int64_t duration, bool useRealTime, bool useMillisecond,
                                            TimeLineAction callback);
  // An endless seconds line on scaled game time that calls back at once and then every
  // interval seconds (only once for an interval of 0). Returns its id.
  static std::uint64_t RegisterPermanent(std::int32_t interval, std::function<void()> callback);

  // Marks a listed line destroyed; the next tick removes it without calling it. A null or
  // unlisted line, or an id no live line has, is ignored.
  static void UnRegister(const std::shared_ptr<TimeLine>& timeLine);
  static void UnRegister(std::uint64_t lineId);
  // The first live line with the id, or null. A line marked destroyed counts as gone.
  static std::shared_ptr<TimeLine> GetTimerLine(std::uint64_t lineId);
  // Empties the list at once: no callbacks, no marks.
  static void Clear();

  // The per-frame tick: walks the list from the last line to the first, updating running
  // lines and removing ended and destroyed ones. Lines added by a callback wait for the next
  // tick; after a Clear from a callback the walk stops.
  void Update();
  void Init() {}
  void UnInit() override {}

  // The listed lines in registration order.
  const std::vector<std::shared_ptr<TimeLine>>& timeLines() const { return timeLines_; }

 private:
  static std::shared_ptr<TimerManager> Required();
  std::shared_ptr<TimeLine> Find(std::uint64_t lineId) const;
  bool Listed(const TimeLine* line) const;
  void Append(std::shared_ptr<TimeLine> line);
  void ClearLines();

  std::vector<std::shared_ptr<TimeLine>> timeLines_;
  // Lines cleared during a tick stay alive here until the tick ends: the walk may be inside
  // one of them.
  std::vector<std::shared_ptr<TimeLine>> retired_;
  std::uint64_t clears_ = 0;
  bool ticking_ = false;
};

// The timer-id hash of a GUID text (ASCII, so each byte is its character code):
// h = 3074457345618258791, then h = (h + c) * 3074457345618258799 for each character c,
// wrapping in 64 bits.
std::uint64_t GuidTextHash(std::string_view guidText);

}  // namespace orlimet

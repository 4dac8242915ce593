#include "foundation/timer_manager.h"

#include <algorithm>
#include <limits>

#include "foundation/manager_center.h"
#include "foundation/tools.h"
#include "platform/crypto/guid.h"
#include "platform/engine/time.h"

namespace orlimet {

std::uint64_t Tools::GetGuidUI64() { return GuidTextHash(platform::crypto::NewGuid()); }

std::uint64_t GuidTextHash(std::string_view guidText) {
  std::uint64_t h = 3074457345618258791ull;
  for (unsigned char c : guidText) h = (h + c) * 3074457345618258799ull;
  return h;
}

std::shared_ptr<TimerManager> TimerManager::Singleton() { return ManagerCenter::Singleton().Get<TimerManager>(); }

std::shared_ptr<TimerManager> TimerManager::Required() {
  auto manager = Singleton();
  if (!manager) throw TimerManagerNotRegistered();
  return manager;
}

bool TimerManager::Listed(const TimeLine* line) const {
  return std::any_of(timeLines_.begin(), timeLines_.end(),
                     [line](const std::shared_ptr<TimeLine>& l) { return l.get() == line; });
}

std::shared_ptr<TimeLine> TimerManager::Find(std::uint64_t lineId) const {
  for (const auto& l : timeLines_)
    if (l && l->LineId() == lineId && !l->Destroyed()) return l;
  return nullptr;
}

void TimerManager::Append(std::shared_ptr<TimeLine> line) { timeLines_.push_back(std::move(line)); }

void TimerManager::ClearLines() {
  if (ticking_) {
    retired_.insert(retired_.end(), std::make_move_iterator(timeLines_.begin()),
                    std::make_move_iterator(timeLines_.end()));
  }
  timeLines_.clear();
  ++clears_;
}

void TimerManager::Register(const std::shared_ptr<TimeLine>& timeLine) {
  auto self = Required();
  if (!timeLine || self->Listed(timeLine.get())) return;
  self->Append(timeLine);
}

std::shared_ptr<TimeLine> TimerManager::Register(std::int64_t duration, TimeLineAction callback, bool useRealTime) {
  return Register(0, 0, 0, duration, useRealTime, false, std::move(callback));
}

std::shared_ptr<TimeLine> TimerManager::RegisterMsec(std::int64_t duration, TimeLineAction callback) {
  return Register(0, 0, 0, duration, false, true, std::move(callback));
}

std::shared_ptr<TimeLine> TimerManager::Register(std::uint64_t lineId, std::int64_t currentDate,
                                                 std::int64_t beginDate, std::int64_t endDate,
                                                 TimeLineAction callback, bool useRealTime) {
  const auto duration =
      static_cast<std::int64_t>(static_cast<std::uint64_t>(endDate) - static_cast<std::uint64_t>(beginDate));
  return Register(lineId, currentDate, beginDate, duration, useRealTime, false, std::move(callback));
}

std::shared_ptr<TimeLine> TimerManager::Register(std::uint64_t lineId, std::int64_t currentDate,
                                                 std::int64_t beginDate, std::int64_t duration, bool useRealTime,
                                                 bool useMillisecond, TimeLineAction callback) {
  auto self = Required();
  if (lineId == 0) lineId = Tools::GetGuidUI64();
  if (auto listed = self->Find(lineId)) return listed;
  auto line =
      std::make_shared<TimeLine>(lineId, currentDate, beginDate, duration, useRealTime, useMillisecond, std::move(callback));
  self->Append(line);
  return line;
}

std::uint64_t TimerManager::RegisterPermanent(std::int32_t interval, std::function<void()> callback) {
  auto self = Required();
  const std::uint64_t id = Tools::GetGuidUI64();
  TimeLineAction action;
  if (callback) action = TimeLineAction([callback = std::move(callback)](TimeLine&) { callback(); });
  auto line = std::make_shared<TimeLine>(id, 0, 0, std::numeric_limits<std::int64_t>::max(), false, false,
                                         std::move(action));
  self->Append(line);
  // The interval is stored without the setter's own call back: the line calls back once here.
  line->m_CallbackInterval = interval < 0 ? 0 : interval;
  line->CallBack();
  line->m_CallbackDate = line->CurrentDate();
  return id;
}

void TimerManager::UnRegister(const std::shared_ptr<TimeLine>& timeLine) {
  auto manager = Singleton();
  if (!manager || !timeLine || !manager->Listed(timeLine.get())) return;
  timeLine->Destroy();
}

void TimerManager::UnRegister(std::uint64_t lineId) {
  auto manager = Singleton();
  if (!manager) return;
  if (auto line = manager->Find(lineId)) line->Destroy();
}

std::shared_ptr<TimeLine> TimerManager::GetTimerLine(std::uint64_t lineId) {
  auto manager = Singleton();
  return manager ? manager->Find(lineId) : nullptr;
}

void TimerManager::Clear() {
  if (auto manager = Singleton()) manager->ClearLines();
}

void TimerManager::Update() {
  if (ticking_) return;  // a callback that ticks again would run lines twice
  ticking_ = true;
  const std::uint64_t clears = clears_;
  bool removed = false;
  const auto& t = platform::engine::Time::State();
  const TimeLine::Clock scaled{t.time, t.deltaTime};
  const TimeLine::Clock real{t.realtimeSinceStartup, t.unscaledDeltaTime};
  for (std::size_t i = timeLines_.size(); i-- > 0;) {
    // Indexing afresh each time: a callback may append and so move the list.
    TimeLine* line = timeLines_[i].get();
    if (line && !line->m_Destroyed && line->CurrentDate() < line->m_EndDate) {
      line->UpdateAt(line->m_UseRealTime ? real : scaled);
    } else {
      if (line && !line->m_Destroyed) line->UpdateAt(line->m_UseRealTime ? real : scaled);
      if (clears_ != clears) break;
      // Emptied now, dropped after the walk: positions below stay where they are.
      timeLines_[i].reset();
      removed = true;
    }
    if (clears_ != clears) break;
  }
  if (removed && clears_ == clears) std::erase(timeLines_, nullptr);
  retired_.clear();
  ticking_ = false;
}

}  // namespace orlimet

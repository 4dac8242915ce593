/*
 * Drives TimerManager and its TimeLine objects frame by frame and checks when callbacks come, how
 * often, and when a line leaves the list. Tick runs one engine frame to move the clock and then
 * calls Update, which walks the lines; Calls records the frame number and end state at every
 * callback. The manager is found through ManagerCenter, so the fixture adds a new one before a
 * test and resets the center afterwards. Lines marked as ended or destroyed usually stay listed
 * until the next tick, which many of the size checks rely on.
 */
#include "foundation/timer_manager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/log_utils.h"
#include "foundation/manager_center.h"
#include "platform/engine/time.h"
#include "support/engine_fixture.h"

namespace {

using orlimet::ManagerCenter;
using orlimet::TimeLine;
using orlimet::TimeLineAction;
using orlimet::TimerManager;
using platform::engine::Time;

constexpr std::int64_t kMax64 = std::numeric_limits<std::int64_t>::max();

class TimerTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    orlimet::LogUtils::ResetForTests();
    ManagerCenter::ResetForTests();
    // The static functions of TimerManager look the manager up in the center, so it must be added
    // before a test registers any line.
    ManagerCenter::Singleton().Add(std::make_shared<TimerManager>());
    timers = TimerManager::Singleton();
  }
  void TearDown() override {
    // Undoes SetUp in reverse: managers and logging are reset while the engine is still up, and
    // the engine goes last.
    ManagerCenter::ResetForTests();
    orlimet::LogUtils::ResetForTests();
    EngineTest::TearDown();
  }
  // One frame, then the tick, as the script entry host runs it.
  void Tick(int n = 1, double dt = 0.25) {
    for (int i = 0; i < n; ++i) {
      player->RunFrame(dt);
      timers->Update();
    }
  }
  std::shared_ptr<TimerManager> timers;
};

// Counts calls and remembers, per call, the frame and whether the line had ended.
struct Calls {
  std::vector<std::int64_t> frames;
  std::vector<bool> ends;
  TimeLineAction action() {
    // The action holds a pointer to this object, so a Calls must stay where it is for as long as a
    // line can still call it.
    return TimeLineAction([this](TimeLine& l) {
      frames.push_back(Time::frameCount());
      ends.push_back(l.IsEnd());
    });
  }
  int count() const { return static_cast<int>(frames.size()); }
};

TEST_F(TimerTest, LinesEndOnceAtTheirDurationAndLeaveAtTheNextTick) {
  struct Case {
    const char* name;
    std::int64_t duration;
    bool millis;
    std::int64_t endFrame;  // frames of 0.25 s
  };
  // The expected frame is the duration divided by 0.25 s: 3 s takes 12 frames and 1500 ms takes 6.
  // A single millisecond is already over after the first frame.
  const Case cases[] = {
      {"seconds 3", 3, false, 12},
      {"seconds 1", 1, false, 4},
      {"milliseconds 1500", 1500, true, 6},
      {"milliseconds 1", 1, true, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Empties the list left by the previous row, so the size checks below see this row's line
    // alone.
    TimerManager::Clear();
    Calls calls;
    auto line = c.millis ? TimerManager::RegisterMsec(c.duration, calls.action())
                         : TimerManager::Register(c.duration, calls.action(), false);
    const auto start = Time::frameCount();
    // Stops at the first callback; the bound of 20 frames is above the longest row's 12 and keeps
    // a line that never fires from hanging the test.
    for (int i = 0; i < 20 && calls.count() == 0; ++i) Tick();
    ASSERT_EQ(calls.count(), 1);
    EXPECT_EQ(calls.frames[0] - start, c.endFrame);
    EXPECT_TRUE(calls.ends[0]);
    // The line has ended but is still listed: an ended line is removed by the tick after its end.
    EXPECT_EQ(timers->timeLines().size(), 1u);
    Tick();
    EXPECT_TRUE(timers->timeLines().empty());
    EXPECT_EQ(calls.count(), 1);
    // The clock goes on, the counters stay at the end.
    EXPECT_EQ(line->Countdown(), 0);
    EXPECT_EQ(line->Clockwise(), c.duration);
  }
}

TEST_F(TimerTest, SecondsLinesMoveInWholeSteps) {
  auto line = TimerManager::Register(3, nullptr, false);
  Tick(1, 2.9);
  // Whole seconds only: 2.9 s elapsed counts as 2, which leaves 1 of the 3.
  EXPECT_EQ(line->Clockwise(), 2);
  EXPECT_EQ(line->Countdown(), 1);
  EXPECT_EQ(line->CurrentDate(), 2);
  EXPECT_FALSE(line->IsEnd());
  auto ms = TimerManager::RegisterMsec(3000, nullptr);
  Tick(1, 0.5);
  // A milliseconds line shows the half second that a seconds line would drop. It was registered
  // after the long frame, so the 2.9 s before it don't count.
  EXPECT_EQ(ms->Clockwise(), 500);
}

TEST_F(TimerTest, ScaledTimeStopsWithTheTimeScaleAndRealTimeDoesNot) {
  Calls scaled, real;
  TimerManager::Register(3, scaled.action(), false);
  TimerManager::Register(3, real.action(), true);
  Time::SetTimeScale(0);
  // Eleven frames are 2.75 s of real time, just short of the end; the next one makes 3 s.
  Tick(11);
  EXPECT_EQ(real.count(), 0);
  Tick();
  EXPECT_EQ(real.count(), 1);
  Tick(100);
  EXPECT_EQ(scaled.count(), 0);
  ASSERT_EQ(timers->timeLines().size(), 1u);
  EXPECT_EQ(timers->timeLines()[0]->Clockwise(), 0);
  Time::SetTimeScale(1);
  // Time at scale zero added nothing to the scaled line, so it still needs its full 12 frames.
  Tick(12);
  EXPECT_EQ(scaled.count(), 1);
}

TEST_F(TimerTest, PausedTimeDoesNotCount) {
  auto line = TimerManager::Register(100, nullptr, false);
  Tick(8);  // 2 s
  line->Pause();
  Tick(20);  // 5 s
  EXPECT_EQ(line->Clockwise(), 2);
  line->Resume();
  Tick(8);
  // 2 s before the pause and 2 s after it; the 5 s in between are left out.
  EXPECT_EQ(line->Clockwise(), 4);
  EXPECT_FLOAT_EQ(line->ElapseTime(), 4.0f);
}

TEST_F(TimerTest, IntervalCallbacksComeOncePerIntervalAtMostOncePerTick) {
  Calls calls;
  auto line = TimerManager::Register(10, calls.action(), false);
  const auto start = Time::frameCount();
  line->SetCallbackInterval(2);
  ASSERT_EQ(calls.count(), 1);  // at once, inside the setter
  EXPECT_EQ(calls.frames[0], start);
  // 44 frames are 11 s, one more than the duration. Calls come every 8 frames, and at frame 40 the
  // fifth interval and the end fall together but give a single call.
  Tick(44);
  ASSERT_EQ(calls.count(), 6);
  const std::vector<std::int64_t> expected = {0, 8, 16, 24, 32, 40};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(calls.frames[i] - start, expected[i]) << i;
  EXPECT_FALSE(calls.ends[4]);
  EXPECT_TRUE(calls.ends[5]);

  // After a long frame the missed intervals follow one per tick.
  Calls late;
  auto slow = TimerManager::Register(100, late.action(), false);
  slow->SetCallbackInterval(1);
  // Three intervals are due after this frame, yet only one call is made, which with the one from
  // the setter makes two.
  Tick(1, 3.0);
  EXPECT_EQ(late.count(), 2);
  // A frame of zero length adds no time, so a call here can only come from the backlog. After two
  // such frames it is used up, and the third brings nothing.
  Tick(1, 0.0);
  EXPECT_EQ(late.count(), 3);
  Tick(1, 0.0);
  EXPECT_EQ(late.count(), 4);
  Tick(1, 0.0);
  EXPECT_EQ(late.count(), 4);

  // A negative interval is stored as 0, which means no interval calls.
  line->SetCallbackInterval(-5);
  EXPECT_EQ(line->CallbackInterval(), 0);
}

TEST_F(TimerTest, DestroyFromItsOwnCallbackStopsTheLine) {
  int calls = 0;
  auto line = TimerManager::Register(10, TimeLineAction([&](TimeLine& l) {
                                       if (++calls == 2) l.Destroy();
                                     }),
                                     false);
  line->SetCallbackInterval(1);
  Tick(4);  // 1 s: the second call destroys it
  EXPECT_EQ(calls, 2);
  // Destroy only marks the line; it is taken off the list by the next tick, not inside its own
  // callback.
  EXPECT_EQ(timers->timeLines().size(), 1u);
  Tick();
  EXPECT_TRUE(timers->timeLines().empty());
  Tick(60);
  EXPECT_EQ(calls, 2);
}

TEST_F(TimerTest, ZeroDurationCallsBackAtTheFirstTickAndLeavesInIt) {
  Calls calls;
  TimerManager::Register(0, calls.action(), false);
  // One tick is enough for both the end callback and the removal, whereas a line with a positive
  // duration stays listed for one more tick.
  Tick();
  EXPECT_EQ(calls.count(), 1);
  EXPECT_TRUE(calls.ends[0]);
  EXPECT_TRUE(timers->timeLines().empty());
}

TEST_F(TimerTest, PermanentLinesCallBackAtOnceAndEveryInterval) {
  int once = 0;
  // With interval 0 the callback runs once during registration and not again, though the line
  // stays listed.
  const auto id = TimerManager::RegisterPermanent(0, [&] { ++once; });
  EXPECT_EQ(once, 1);
  Tick(40);
  EXPECT_EQ(once, 1);
  ASSERT_NE(TimerManager::GetTimerLine(id), nullptr);
  // The duration is the largest 64-bit value, and 40 frames have taken 10 s off it.
  EXPECT_EQ(TimerManager::GetTimerLine(id)->Countdown(), kMax64 - 10);

  int every = 0;
  const auto id2 = TimerManager::RegisterPermanent(2, [&] { ++every; });
  EXPECT_EQ(every, 1);
  Tick(16);  // 4 s
  // One call at registration and one after each 2 s in the 4 s that passed.
  EXPECT_EQ(every, 3);

  TimerManager::UnRegister(id);
  TimerManager::UnRegister(id2);
  // Look-up by id stops finding the line at once, even before the tick that takes it off the list.
  EXPECT_EQ(TimerManager::GetTimerLine(id), nullptr);
  Tick();
  EXPECT_TRUE(timers->timeLines().empty());
  EXPECT_EQ(every, 3);
  EXPECT_EQ(once, 1);

  // A null callback makes a line that calls nothing.
  TimerManager::RegisterPermanent(-3, nullptr);
  Tick(4);
  EXPECT_EQ(timers->timeLines().size(), 1u);
  EXPECT_EQ(timers->timeLines()[0]->CallbackInterval(), 0);
}

TEST_F(TimerTest, AThrowingCallbackIsLoggedAndTheTickGoesOn) {
  orlimet::LogUtils::Init(nullptr);
  Calls other;
  TimerManager::Register(1, other.action(), false);
  int thrown = 0;
  auto bad = TimerManager::Register(2, TimeLineAction([&](TimeLine&) {
                                      ++thrown;
                                      throw std::runtime_error("callback broke");
                                    }),
                                    false);
  // The first throw happens inside this setter and must not reach the test. At 2 s the second
  // interval and the end share one call, which makes three throws in all.
  bad->SetCallbackInterval(1);
  Tick(8);
  EXPECT_EQ(thrown, 3);  // at once, after 1 s, at the end
  // A throw from one line must not keep another line in the same list from reaching its end.
  EXPECT_EQ(other.count(), 1);
  auto faults = log->Containing("callback broke");
  ASSERT_EQ(faults.size(), 3u);
  EXPECT_EQ(faults[0].type, platform::engine::LogType::Exception);
  EXPECT_NE(faults[0].condition.find("FAULT/[ClientLog]:"), std::string::npos);
  Tick();
  EXPECT_TRUE(timers->timeLines().empty());
}

TEST_F(TimerTest, ListedIdsAreReturnedAndDestroyedOnesCountAsGone) {
  auto a = TimerManager::Register(42, 0, 0, 5, false, false, nullptr);
  // Id 42 is still listed, so the existing line comes back and the other arguments are ignored:
  // its duration stays 5.
  auto same = TimerManager::Register(42, 7, 7, 99, true, true, nullptr);
  EXPECT_EQ(same, a);
  EXPECT_EQ(a->Duration(), 5);
  EXPECT_EQ(timers->timeLines().size(), 1u);
  EXPECT_EQ(TimerManager::GetTimerLine(42), a);

  a->Destroy();
  EXPECT_EQ(TimerManager::GetTimerLine(42), nullptr);
  auto b = TimerManager::Register(42, 0, 0, 9, false, false, nullptr);
  EXPECT_NE(b, a);
  EXPECT_EQ(TimerManager::GetTimerLine(42), b);
  // The destroyed line is still waiting for its removal beside the new one with the same id.
  EXPECT_EQ(timers->timeLines().size(), 2u);
  // Unregistering by id reaches the live line, not the destroyed one before it.
  TimerManager::UnRegister(42);
  EXPECT_TRUE(b->Destroyed());
  Tick();
  EXPECT_TRUE(timers->timeLines().empty());

  // Nulls, strangers and unknown ids change nothing.
  auto stranger = std::make_shared<TimeLine>(7, 0, 0, 5, false, false, nullptr);
  TimerManager::UnRegister(stranger);
  TimerManager::UnRegister(nullptr);
  TimerManager::UnRegister(12345);
  EXPECT_FALSE(stranger->Destroyed());

  // The six-argument form takes its duration from the end.
  auto ranged = TimerManager::Register(0, 2, 2, 10, nullptr, false);
  // The fourth argument is an end here, not a duration: 10 - 2 gives 8. The id 0 passed in is
  // replaced by a generated one.
  EXPECT_EQ(ranged->Duration(), 8);
  EXPECT_EQ(ranged->EndDate(), 10);
  EXPECT_NE(ranged->LineId(), 0u);
}

TEST_F(TimerTest, ALineIsTickedOnceEvenWhenRegisteredTwice) {
  int calls = 0;
  auto line = std::make_shared<TimeLine>(1, 0, 0, 1000, false, true, TimeLineAction([&](TimeLine&) { ++calls; }));
  TimerManager::Register(line);
  TimerManager::Register(line);
  line->SetCallbackInterval(1);
  // Discards the call that SetCallbackInterval made at once, leaving only those from ticks to be
  // counted.
  calls = 0;
  Tick(3);
  EXPECT_EQ(timers->timeLines().size(), 1u);
  // The line runs in milliseconds, so 250 intervals pass per frame, but a tick makes one call at
  // most. Three ticks give 3; a line listed twice would give 6.
  EXPECT_EQ(calls, 3);
}

TEST_F(TimerTest, ClearAndRegisterFromACallbackNeitherSkipNorRepeat) {
  // Lines are walked from the last: the middle line's end callback clears the list and
  // registers a new line.
  Calls first, last, added;
  auto lowest = TimerManager::Register(10, first.action(), false);
  std::shared_ptr<TimeLine> fresh;
  bool stillThere = false;
  TimerManager::Register(1, TimeLineAction([&](TimeLine& self) {
                           TimerManager::Clear();
                           fresh = TimerManager::Register(0, added.action(), false);
                           stillThere = self.IsEnd();  // the cleared line is still alive here
                         }),
                         false);
  auto highest = TimerManager::Register(1, last.action(), false);
  Tick(4);
  EXPECT_TRUE(stillThere);
  EXPECT_EQ(last.count(), 1);       // walked before the clear
  EXPECT_EQ(added.count(), 0);      // waits for the next tick
  EXPECT_EQ(first.count(), 0);      // cleared, never touched
  // Three ticks of 0.25 s; the fourth stopped at the middle line, whose callback cleared the list
  // before this one was reached.
  EXPECT_EQ(lowest->ElapseTime(), 0.75f);  // its last update was the tick before
  ASSERT_EQ(timers->timeLines().size(), 1u);
  EXPECT_EQ(timers->timeLines()[0], fresh);
  Tick();
  EXPECT_EQ(added.count(), 1);
  EXPECT_TRUE(timers->timeLines().empty());

  // Registering without a clear: every listed line still runs once in the tick.
  Calls a, b, spawned;
  TimerManager::Register(1, a.action(), false);
  TimerManager::Register(1, TimeLineAction([&](TimeLine&) {
                           for (int i = 0; i < 50; ++i) TimerManager::Register(0, spawned.action(), false);
                         }),
                         false);
  TimerManager::Register(1, b.action(), false);
  Tick(4);
  EXPECT_EQ(a.count(), 1);
  EXPECT_EQ(b.count(), 1);
  EXPECT_EQ(spawned.count(), 0);
  // The three ended lines are still listed beside the 50 new ones, which have not run yet. The
  // next tick removes all of them.
  EXPECT_EQ(timers->timeLines().size(), 53u);
  Tick();
  EXPECT_EQ(spawned.count(), 50);
  EXPECT_TRUE(timers->timeLines().empty());
}

TEST_F(TimerTest, ResetRestartsAndReArmsTheEnd) {
  Calls calls;
  bool resetOnce = false;
  auto line = TimerManager::Register(1, TimeLineAction([&](TimeLine& l) {
                                       calls.frames.push_back(Time::frameCount());
                                       calls.ends.push_back(l.IsEnd());
                                       // The flag allows one restart only; without it the line
                                       // would restart at every end and never leave the list.
                                       if (l.IsEnd() && !resetOnce) {
                                         resetOnce = true;
                                         l.Reset();
                                       }
                                     }),
                                     false);
  line->Pause();
  Tick(4);
  EXPECT_EQ(calls.count(), 0);
  line->Resume();
  Tick(4);
  // The end, then the call of Reset inside it.
  ASSERT_EQ(calls.count(), 2);
  // The first entry was recorded before Reset ran. Reset then called the callback again from
  // inside, with the clock back at the start, so the second entry is not an end.
  EXPECT_TRUE(calls.ends[0]);
  EXPECT_FALSE(calls.ends[1]);
  Tick(4);
  ASSERT_EQ(calls.count(), 3);
  EXPECT_TRUE(calls.ends[2]);
  Tick();
  EXPECT_TRUE(timers->timeLines().empty());

  // Setting the current value restarts the clock there.
  auto other = TimerManager::Register(10, nullptr, false);
  Tick(8);
  other->SetCurrentDate(5);
  // The 2 s that had already passed are forgotten: the line goes on from 5, and one more second
  // makes 6.
  EXPECT_EQ(other->Clockwise(), 5);
  Tick(4);
  EXPECT_EQ(other->Clockwise(), 6);
}

TEST_F(TimerTest, InitAddsCallbacksAndRemoveCallbackTakesOneAway) {
  int a = 0, b = 0;
  TimeLineAction first([&](TimeLine&) { ++a; });
  TimeLineAction second([&](TimeLine&) { ++b; });
  auto line = TimerManager::Register(5, first, false);
  // A second Init on the same line adds its callback to the existing one instead of replacing it,
  // so the Reset below calls both.
  line->Init(line->LineId(), 0, 0, 5, false, false, second);
  line->Reset();
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 1);
  line->RemoveCallback(first);
  line->RemoveCallback(TimeLineAction([](TimeLine&) {}));  // a stranger: nothing
  line->Reset();
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);

  // A callback that removes itself while the callbacks run: the others still run.
  int c = 0;
  // Declared first and assigned afterwards because the lambda refers to the variable itself, by
  // reference, to pass it to RemoveCallback.
  TimeLineAction selfRemoving;
  selfRemoving = TimeLineAction([&](TimeLine& l) {
    ++c;
    l.RemoveCallback(selfRemoving);
  });
  auto l2 = std::make_shared<TimeLine>(9, 0, 0, 5, false, false, selfRemoving);
  l2->Init(9, 0, 0, 5, false, false, first);
  l2->Reset();
  l2->Reset();
  EXPECT_EQ(c, 1);
  // One call from the first line and two from this one: removing a callback during the first Reset
  // must not make the loop skip the next in the list.
  EXPECT_EQ(a, 3);
}

TEST_F(TimerTest, ValuesAtTheLimitsWrapInsteadOfOverflowing) {
  // Begin near the top: the end wraps below the start, so the line has ended at once.
  Calls calls;
  auto top = TimerManager::Register(0, kMax64 - 1, kMax64 - 1, 10, false, false, calls.action());
  // The top value minus 1 plus 10 is nine steps past the top. The first step lands on the smallest
  // value, and eight more give the expected end.
  EXPECT_EQ(top->EndDate(), std::numeric_limits<std::int64_t>::min() + 8);
  EXPECT_TRUE(top->IsEnd());
  EXPECT_EQ(top->Countdown(), 0);
  Tick();
  EXPECT_EQ(calls.count(), 1);

  // A six-argument range wider than the type wraps its duration the same way.
  auto wide = TimerManager::Register(0, 0, std::numeric_limits<std::int64_t>::min(), kMax64, nullptr, false);
  // The distance from the smallest value to the largest is one less than 2 to the power of 64,
  // which as a signed 64-bit number is -1.
  EXPECT_EQ(wide->Duration(), -1);

  // Elapsed seconds beyond 32 bits saturate; a value past the top wraps round.
  auto seconds = TimerManager::Register(kMax64, nullptr, true);
  auto wrapping = std::make_shared<TimeLine>(3, kMax64 - 5, 0, kMax64, true, true, nullptr);
  TimerManager::Register(wrapping);
  Tick(1, 1e10);
  // 1e10 s is more than a 32-bit count holds, so the elapsed seconds stop at 2147483647.
  EXPECT_EQ(seconds->Clockwise(), std::numeric_limits<std::int32_t>::max());
  // 1e10 s is 1e13 ms. Six steps lead from the starting value to the smallest number, which is why
  // 6 is taken off the rest.
  EXPECT_EQ(wrapping->CurrentDate(), std::numeric_limits<std::int64_t>::min() + 10000000000000 - 6);
  EXPECT_FALSE(wrapping->IsEnd());

  // Milliseconds beyond 64 bits saturate.
  auto millis = std::make_shared<TimeLine>(4, 0, 0, kMax64, true, true, nullptr);
  TimerManager::Register(millis);
  // 1e16 s would be 1e19 ms, above the 64-bit limit of about 9.2e18. The elapsed value stays at
  // the top, which is also this line's end.
  Tick(1, 1e16);
  EXPECT_EQ(millis->CurrentDate(), kMax64);
  EXPECT_TRUE(millis->IsEnd());
}

TEST_F(TimerTest, GeneratedIdsHashTheGuidText) {
  // Pins the hash to fixed results for three texts, so a change in the algorithm shows up here.
  // Empty text also has a non-zero hash.
  EXPECT_EQ(orlimet::GuidTextHash(""), 3074457345618258791ull);
  EXPECT_EQ(orlimet::GuidTextHash("00000000-0000-0000-0000-000000000000"), 1820058656627814471ull);
  EXPECT_EQ(orlimet::GuidTextHash("3f2504e0-4f89-41d3-9a0c-0305e82c3301"), 5358179323028463207ull);
  std::set<std::uint64_t> ids;
  for (int i = 0; i < 20; ++i) ids.insert(TimerManager::Register(1, nullptr, false)->LineId());
  EXPECT_EQ(ids.size(), 20u);
  EXPECT_EQ(ids.count(0), 0u);
}

TEST_F(TimerTest, WithoutTheManagerRegistrationIsRefusedAndLookUpsFindNothing) {
  // Takes away the manager that SetUp added. The fixture's own pointer still holds it, but the
  // static functions ask the center and find none.
  ManagerCenter::ResetForTests();
  EXPECT_THROW(TimerManager::Register(1, nullptr, false), orlimet::TimerManagerNotRegistered);
  EXPECT_THROW(TimerManager::RegisterPermanent(1, nullptr), orlimet::TimerManagerNotRegistered);
  EXPECT_EQ(TimerManager::GetTimerLine(1), nullptr);
  // This call and Clear have no result to check; the test would fail if either let an exception
  // out.
  TimerManager::UnRegister(1);
  TimerManager::Clear();
}

}  // namespace

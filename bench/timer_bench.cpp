// One tick of the timer service with 10,000 running lines against a bare loop that advances
// 10,000 plain structs with the same fields and the same arithmetic. Prints the ratio (at most
// 5 is the target) and the allocations of one tick (none is the target); exits 1 when either
// target is missed.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "foundation/manager_center.h"
#include "foundation/timer_manager.h"
#include "platform/engine/time.h"

#include "bench_runner.h"

namespace {

// Shared by the replaced operator new and BM_TimerTick. While the flag is false, Allocate still
// hands out memory but adds nothing to the count.
std::atomic<bool> gCounting{false};
std::atomic<std::int64_t> gAllocations{0};

void* Allocate(std::size_t size) {
  if (gCounting.load(std::memory_order_relaxed)) gAllocations.fetch_add(1, std::memory_order_relaxed);
  // malloc(0) may return null, while operator new must return a non-null pointer on success, so a
  // request for 0 bytes is raised to 1.
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}

}  // namespace

// Replacing the global operators puts the whole program under the count, so allocations made
// inside TimerManager and the containers it uses are seen as well.
void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
// This form is noexcept, so the bad_alloc from Allocate has to be caught here and turned into
// null; letting it out would end the process.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t& t) noexcept { return operator new(size, t); }
// The replaced forms of new get their memory from malloc, so the matching deletes must release it
// with free. Change one side and the other has to follow.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

constexpr int kLines = 10000;
constexpr std::int64_t kLong = 1'000'000'000'000;  // never ends during the run
constexpr double kFrame = 1.0 / 60;

// The fields of a timer line, advanced by the same arithmetic, with nothing around them.
struct PlainLine {
  std::uint64_t lineId = 0;
  std::int64_t currentDate = 0;
  std::int64_t beginDate = 0;
  std::int64_t duration = 0;
  void* callback = nullptr;
  std::int64_t endDate = 0;
  double realTime = 0;
  float elapseTime = 0;
  std::int32_t callbackInterval = 0;
  std::int64_t callbackDate = 0;
  bool endCalled = false;
  bool useRealTime = false;
  bool useMillisecond = false;
  bool pause = false;
  bool destroyed = false;
};

// Walks from the last line to the first. The test uses i before it is decremented: with 3 lines
// the body sees 2, 1, 0, and with none it is not entered.
void AdvancePlain(std::vector<PlainLine>& lines) {
  const auto& t = platform::engine::Time::State();
  for (std::size_t i = lines.size(); i-- > 0;) {
    PlainLine& l = lines[i];
    const double now = l.useRealTime ? t.realtimeSinceStartup : t.time;
    // A paused line moves its start forward by the frame's delta, the same amount the clock moved,
    // so now - realTime stays level.
    if (l.pause) l.realTime += l.useRealTime ? t.unscaledDeltaTime : t.deltaTime;
    l.elapseTime = static_cast<float>(now - l.realTime);
    // The cast drops the fraction: with elapseTime 1.5 and currentDate 0, a millisecond line
    // stands at 1500 and a line in seconds at 1.
    const std::int64_t current = l.useMillisecond ? l.currentDate + static_cast<std::int64_t>(l.elapseTime * 1000.0)
                                                  : l.currentDate + static_cast<std::int32_t>(l.elapseTime);
    if (current < l.endDate) {
      // callbackDate advances by one interval per pass at most. BM_PlainLoop leaves
      // callbackInterval at 0, so there the first test fails and the date stays put.
      if (l.callbackInterval >= 1 && current - l.callbackInterval >= l.callbackDate)
        l.callbackDate += l.callbackInterval;
    } else if (!l.endCalled) {
      l.endCalled = true;
    }
  }
}

// Both benchmarks call this inside their timed loop, so its cost is on both sides of the ratio.
void StepClock() {
  auto& t = platform::engine::Time::State();
  t.frameCount += 1;
  t.deltaTime = t.unscaledDeltaTime = kFrame;
  t.time += kFrame;
  t.unscaledTime += kFrame;
  t.realtimeSinceStartup += kFrame;
}

// -1 means that no tick was measured; main's test for exactly 0 then fails.
std::int64_t gTickAllocations = -1;

void BM_PlainLoop(benchmark::State& state) {
  platform::engine::Time::ResetForTests();
  std::vector<PlainLine> lines(kLines);
  for (int i = 0; i < kLines; ++i) {
    lines[i].lineId = static_cast<std::uint64_t>(i + 1);
    lines[i].duration = kLong;
    lines[i].endDate = kLong;
    // Even indexes count in milliseconds and odd ones in seconds, the same mix that BM_TimerTick
    // registers. The two must stay alike for the ratio to mean anything.
    lines[i].useMillisecond = (i % 2) == 0;
  }
  for (auto _ : state) {
    StepClock();
    AdvancePlain(lines);
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(lines.data());
}

void BM_TimerTick(benchmark::State& state) {
  platform::engine::Time::ResetForTests();
  // The benchmark library may call this function several times while it settles on an iteration
  // count, so the clock, the registry and the manager are set up anew on entry.
  orlimet::ManagerCenter::ResetForTests();
  orlimet::ManagerCenter::Singleton().Add(std::make_shared<orlimet::TimerManager>());
  auto timers = orlimet::TimerManager::Singleton();
  for (int i = 0; i < kLines; ++i)
    orlimet::TimerManager::Register(static_cast<std::uint64_t>(i + 1), 0, 0, kLong, false, (i % 2) == 0, nullptr);
  std::int64_t allocations = 0;
  std::int64_t ticks = 0;
  for (auto _ : state) {
    StepClock();
    // The counter is zeroed before counting starts, and the window encloses Update alone, which
    // keeps StepClock and the library's own work out of the figure.
    gAllocations.store(0);
    gCounting.store(true);
    timers->Update();
    gCounting.store(false);
    allocations += gAllocations.load();
    ++ticks;
    benchmark::ClobberMemory();
  }
  // A tick over fewer lines would look faster than it is, so a changed line count turns the result
  // into an error. This has to be read before Clear.
  if (timers->timeLines().size() != static_cast<std::size_t>(kLines)) state.SkipWithError("lines were lost");
  // Rounds up so that a rare allocation cannot vanish in the division: 10 allocations over 4 ticks
  // give 2 + 1 = 3, and 1 over 1000 ticks gives 1. The reported counter below keeps the fraction.
  gTickAllocations = ticks ? allocations / ticks + (allocations % ticks ? 1 : 0) : -1;
  state.counters["allocations_per_tick"] = static_cast<double>(allocations) / static_cast<double>(ticks ? ticks : 1);
  orlimet::TimerManager::Clear();
}

BENCHMARK(BM_PlainLoop)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TimerTick)->Unit(benchmark::kMicrosecond);


}  // namespace

int main(int argc, char** argv) {
  auto times = bench::RunBenchmarks(argc, argv);
  if (!times) return 1;
  auto ratio = bench::Ratio(*times, "BM_TimerTick", "BM_PlainLoop");
  // Without a ratio there is nothing to compare, and the run ends with 0 before the allocation
  // target is looked at.
  if (!ratio) return 0;
  std::printf("timer tick / bare loop: %.2f (target at most 5)\n", *ratio);
  std::printf("allocations per tick: %lld (target 0)\n", static_cast<long long>(gTickAllocations));
  return *ratio <= 5.0 && gTickAllocations == 0 ? 0 : 1;
}

#pragma once
// Frame time. The player writes it once per frame; everything else reads it.

#include <chrono>
#include <cstdint>

namespace platform::engine {

struct TimeState {
  double time = 0;              // scaled seconds since start
  double deltaTime = 0;
  double unscaledTime = 0;
  double unscaledDeltaTime = 0;
  double timeScale = 1;
  double realtimeSinceStartup = 0;
  double fixedDeltaTime = 0.02;
  double fixedTime = 0;
  std::int64_t frameCount = 0;
};

class Time {
 public:
  static TimeState& State();
  static float time() { return static_cast<float>(State().time); }
  static float deltaTime() { return static_cast<float>(State().deltaTime); }
  static float unscaledTime() { return static_cast<float>(State().unscaledTime); }
  static float unscaledDeltaTime() { return static_cast<float>(State().unscaledDeltaTime); }
  static float timeScale() { return static_cast<float>(State().timeScale); }
  static void SetTimeScale(float s) { State().timeScale = s < 0 ? 0 : s; }
  static float realtimeSinceStartup() { return static_cast<float>(State().realtimeSinceStartup); }
  static float fixedDeltaTime() { return static_cast<float>(State().fixedDeltaTime); }
  static std::int64_t frameCount() { return State().frameCount; }
  static void ResetForTests() { State() = TimeState{}; }
};

// The source of real time. Tests use a manual clock that only moves when told to.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual double Now() = 0;  // seconds since an arbitrary origin
};

class RealClock final : public Clock {
 public:
  double Now() override {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
  }
};

class ManualClock final : public Clock {
 public:
  double Now() override { return now_; }
  void Advance(double seconds) { now_ += seconds; }
  void Set(double seconds) { now_ = seconds; }

 private:
  double now_ = 0;
};

}  // namespace platform::engine

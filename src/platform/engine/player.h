#pragma once
// The player: owns the scene and runs frames in a fixed order.

#include <array>
#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/engine/time.h"

namespace platform::engine {

struct RoutineState {
  std::weak_ptr<Component> owner;
  std::unique_ptr<RoutineBody> body;
  RoutineWait wait = NextFrame{};
  double waitUntilTime = 0;
  std::int64_t startedFrame = 0;
  bool finished = false;
};

class Scene {
 public:
  std::string name;
  const std::vector<std::shared_ptr<GameObject>>& objects() const { return objects_; }
  // Live components in creation order.
  const std::vector<std::shared_ptr<Component>>& components() const { return components_; }

  template <class T>
  Handle<T> FindObjectOfType(bool includeInactive = false) const {
    for (const auto& c : components_)
      if (!c->IsDestroyed() && (includeInactive || c->isActiveAndEnabled()))
        if (auto t = std::dynamic_pointer_cast<T>(c)) return Handle<T>(t);
    return {};
  }
  template <class T>
  std::vector<Handle<T>> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<Handle<T>> out;
    for (const auto& c : components_)
      if (!c->IsDestroyed() && (includeInactive || c->isActiveAndEnabled()))
        if (auto t = std::dynamic_pointer_cast<T>(c)) out.emplace_back(t);
    return out;
  }

 private:
  friend class GameObject;
  friend class Object;
  friend class Component;
  friend class Player;
  std::shared_ptr<GameObject> AddObject(std::string name);
  void AddComponent(const std::shared_ptr<Component>& c) { components_.push_back(c); }
  // Destroys and sweeps at once.
  void DestroyNow(const std::shared_ptr<Object>& object);
  // Destroys without sweeping: a batch of destructions is swept once.
  void Destroy(const std::shared_ptr<Object>& object);
  void DestroyGameObject(const std::shared_ptr<GameObject>& go);
  void DestroyComponent(const std::shared_ptr<Component>& c);
  // Drops destroyed entries from the scene's lists and from the lists of the objects that
  // lost a child or a component; one pass however many were destroyed.
  void Sweep();
  void MarkChildrenDirty(const std::shared_ptr<GameObject>& go);
  void MarkComponentsDirty(const std::shared_ptr<GameObject>& go);

  std::vector<std::shared_ptr<GameObject>> objects_;
  std::vector<std::shared_ptr<Component>> components_;
  std::vector<std::weak_ptr<Object>> pendingDestroy_;
  std::vector<std::weak_ptr<GameObject>> dirty_;
  bool sweepNeeded_ = false;
};

struct PlayerOptions {
  // With a manual clock, RunFrame(dt) also moves real time by dt: tests control both.
  bool realClock = false;
};

// The per-frame services, run in this order after the GUI pass.
enum class FrameService { Http = 0, Dispatcher = 1, Tweens = 2 };

class Player {
 public:
  explicit Player(PlayerOptions options = {});
  ~Player();
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;

  // The player of this process, or null.
  static Player* Current();

  // One frame of dt unscaled seconds.
  void RunFrame(double dt);
  // One frame timed by the clock.
  void RunFrame();

  struct RunBounds {
    long maxFrames = -1;     // < 0: no bound
    double maxSeconds = -1;  // < 0: no bound
    int frameRate = 60;      // pacing when Application::targetFrameRate is not set
  };
  // Runs real-time frames until the application quits or a bound is reached; returns
  // true when it ended by quitting.
  bool Run(const RunBounds& bounds);

  Scene& scene() { return scene_; }
  void RegisterScene(const std::string& name, std::function<void(Player&)> build);
  // Loads at the end of the current frame (at once when no frame is running): every object
  // not kept across loads is destroyed, then the scene's builder runs.
  void LoadScene(const std::string& name);
  const std::string& activeSceneName() const { return scene_.name; }

  void SetFrameService(FrameService service, std::function<void()> run);

  // Thread-safe: queued and delivered at the start of a later frame to the components of the
  // active scene object of that name that accept the method.
  void SendMessage(std::string objectName, std::string method, std::string argument);

  void PostApplicationPause(bool paused);
  void PostApplicationFocus(bool focused);
  // Quit is delivered at the start of the next frame; the player then stops.
  void RequestQuit();
  bool HasQuit() const { return hasQuit_; }

  Clock& clock() { return *clock_; }
  ManualClock* manualClock() { return manualClock_; }

  // Routine bookkeeping used by Component.
  RoutineHandle StartRoutine(const std::shared_ptr<Component>& owner, std::unique_ptr<RoutineBody> body);
  void StopRoutine(const RoutineHandle& handle);
  void StopRoutines(const Component* owner);

  // The phase being run, for diagnostics ("Update", "LateUpdate", ...); empty between frames.
  const char* currentPhase() const { return phase_; }

 private:
  void DeliverMessages();
  void DeliverApplicationEvents();
  void RunFixedSteps();
  void RunStarts();
  void RunComponents(void (Component::*callback)());
  void RunRoutines(bool endOfFrame);
  void StepRoutine(const std::shared_ptr<RoutineState>& r);
  void RunServices();
  void FinishFrame();
  void LoadPendingScene();

  PlayerOptions options_;
  std::unique_ptr<Clock> clock_;
  ManualClock* manualClock_ = nullptr;
  double startReal_ = 0;
  double lastReal_ = 0;
  double fixedAccumulator_ = 0;
  Scene scene_;
  std::map<std::string, std::function<void(Player&)>> sceneBuilders_;
  std::string pendingScene_;
  bool inFrame_ = false;
  const char* phase_ = "";

  std::array<std::function<void()>, 3> services_;

  struct Message {
    std::string object, method, argument;
  };
  std::mutex messageMutex_;
  std::deque<Message> messages_;

  struct AppEvent {
    enum Kind { Pause, Focus, Quit } kind;
    bool value;
  };
  std::mutex eventMutex_;
  std::deque<AppEvent> events_;
  std::atomic<bool> hasQuit_{false};

  std::vector<std::shared_ptr<RoutineState>> routines_;
  std::vector<std::shared_ptr<Component>> pass_;  // reused per pass: no allocation per frame
};

// Calls fn inside the engine's guard: any exception goes to the engine's exception log, as
// an engine does for a failing callback. Returns false when fn threw.
template <class F>
bool Guarded(F&& fn) noexcept;

void LogCaughtException(std::exception_ptr e) noexcept;

template <class F>
bool Guarded(F&& fn) noexcept {
  try {
    fn();
    return true;
  } catch (...) {
    LogCaughtException(std::current_exception());
    return false;
  }
}

}  // namespace platform::engine

/*
 * Runs an app as a sequence of frames: each one moves the shared Time state on, delivers queued
 * messages and application events, calls component callbacks, routines and services in a fixed
 * order, and leaves destruction and scene loading to the end. Other threads hand work over through
 * two mutex-guarded queues; scene and routine state has no lock and belongs to the thread that
 * runs frames. Component callbacks called here go through Guarded, so one that throws is logged
 * and the frame goes on.
 */
#include "platform/engine/player.h"

#include <algorithm>
#include <thread>

#include "platform/engine/application.h"
#include "platform/engine/log.h"
#include "platform/engine/silent_failure.h"

namespace platform::engine {

namespace {
// Read from Java and I/O threads that post messages while a player comes and goes.
std::atomic<Player*> gCurrent{nullptr};
constexpr int kMaxFixedStepsPerFrame = 10;
}  // namespace

// The outer try matters because the function is noexcept: an exception escaping from the logging
// itself would end the process.
void LogCaughtException(std::exception_ptr e) noexcept {
  try {
    try {
      std::rethrow_exception(e);
    } catch (const SilentFailure&) {
      // nothing to report
    } catch (const std::exception& ex) {
      Debug::LogException(ex);
    } catch (...) {
      Debug::LogException("UnknownException", "a non-standard exception was thrown");
    }
  } catch (...) {
    // A failing log subscriber must not take the frame down with it.
  }
}

Player::Player(PlayerOptions options) : options_(options) {
  if (options_.realClock) {
    clock_ = std::make_unique<RealClock>();
  } else {
    auto manual = std::make_unique<ManualClock>();
    manualClock_ = manual.get();
    clock_ = std::move(manual);
  }
  // Both start from one reading, so realtimeSinceStartup counts from construction and the first
  // clocked frame measures only the time since then.
  startReal_ = lastReal_ = clock_->Now();
  // Time is global, so a new player starts it afresh instead of inheriting the frame count and
  // times of an earlier one.
  Time::State() = TimeState{};
  scene_.name = "";
  gCurrent = this;
}

// Setting inFrame_ makes a LoadScene call from a destruction callback only record the name. The
// loops walk copies because callbacks may change the object list; the second loop takes whatever
// is still alive, including objects added during the first.
Player::~Player() {
  // Objects are destroyed with their callbacks, as when an app shuts down.
  inFrame_ = true;
  for (const auto& go : std::vector<std::shared_ptr<GameObject>>(scene_.objects_))
    if (!go->IsDestroyed() && !go->parent()) scene_.DestroyGameObject(go);
  for (const auto& go : std::vector<std::shared_ptr<GameObject>>(scene_.objects_))
    if (!go->IsDestroyed()) scene_.DestroyGameObject(go);
  scene_.Sweep();
  routines_.clear();
  Player* self = this;
  // Clears the pointer only if it still names this player; a player created later keeps its place.
  gCurrent.compare_exchange_strong(self, nullptr);
}

Player* Player::Current() { return gCurrent.load(); }

void Player::RunFrame() {
  double now = clock_->Now();
  double dt = now - lastReal_;
  lastReal_ = now;
  RunFrame(dt < 0 ? 0 : dt);
}

// The one place that says in which order a frame runs.
void Player::RunFrame(double dt) {
  // Once the quit event has been delivered, further calls do nothing. The frame that delivered it
  // still runs through to its end.
  if (hasQuit_) return;
  inFrame_ = true;
  if (manualClock_ && options_.realClock == false) {
    manualClock_->Advance(dt);
    // Keeps a later clock-timed frame from counting this step again.
    lastReal_ = manualClock_->Now();
  }
  auto& t = Time::State();
  t.frameCount += 1;
  t.unscaledDeltaTime = dt;
  // Only game time is scaled: dt 0.02 at timeScale 0.5 adds 0.01 to time and 0.02 to unscaledTime.
  t.deltaTime = dt * t.timeScale;
  t.unscaledTime += dt;
  t.time += t.deltaTime;
  t.realtimeSinceStartup = clock_->Now() - startReal_;

  phase_ = "Messages";
  DeliverMessages();
  phase_ = "ApplicationEvents";
  DeliverApplicationEvents();
  phase_ = "FixedUpdate";
  RunFixedSteps();
  phase_ = "Start";
  // Starts run after the fixed steps and before Update, so a component first gets FixedUpdate in
  // the frame after its Start. One added during Update is not started yet and also misses this
  // frame's LateUpdate and GUI passes.
  RunStarts();
  phase_ = "Update";
  RunComponents(&Component::Update);
  phase_ = "Routines";
  RunRoutines(false);
  phase_ = "LateUpdate";
  RunComponents(&Component::LateUpdate);
  phase_ = "GUI";
  RunComponents(&Component::OnGUI);
  phase_ = "EndOfFrame";
  RunRoutines(true);
  phase_ = "Services";
  RunServices();
  phase_ = "Destroy";
  FinishFrame();
  phase_ = "";
  inFrame_ = false;
}

// Both bounds are tested before a frame, so maxFrames 0 runs none, and a frame under way is not
// cut short.
bool Player::Run(const RunBounds& bounds) {
  const double start = clock_->Now();
  long frames = 0;
  double next = start;
  while (!hasQuit_) {
    if (bounds.maxFrames >= 0 && frames >= bounds.maxFrames) break;
    if (bounds.maxSeconds >= 0 && clock_->Now() - start >= bounds.maxSeconds) break;
    int fps = Application::targetFrameRate() > 0 ? Application::targetFrameRate() : bounds.frameRate;
    double period = fps > 0 ? 1.0 / fps : 0;
    RunFrame();
    ++frames;
    // Pacing follows a schedule, not a fixed sleep: at 50 frames per second the period is 20 ms,
    // so a frame that took 5 ms is followed by a sleep of about 15 ms. With a rate of 0 or less
    // the period is 0 and frames run back to back.
    next += period;
    double now = clock_->Now();
    if (next > now) {
      std::this_thread::sleep_for(std::chrono::duration<double>(next - now));
    } else {
      next = now;  // late: do not try to catch up with a burst of frames
    }
  }
  return hasQuit_;
}

void Player::RegisterScene(const std::string& name, std::function<void(Player&)> build) {
  sceneBuilders_[name] = std::move(build);
}

void Player::LoadScene(const std::string& name) {
  // There is a single slot: of several calls during one frame, the last name wins.
  pendingScene_ = name;
  if (!inFrame_) LoadPendingScene();
}

void Player::LoadPendingScene() {
  if (pendingScene_.empty()) return;
  // The name is taken out first, so a builder that calls LoadScene can fill the slot again.
  // Because inFrame_ is set while building, that second load waits for the end of a later frame
  // and does not nest.
  std::string name = std::move(pendingScene_);
  pendingScene_.clear();
  auto it = sceneBuilders_.find(name);
  // An unknown name is logged and the current scene stays as it is.
  if (it == sceneBuilders_.end()) {
    Debug::LogError("Scene '" + name + "' couldn't be loaded because it has not been added to the build settings");
    return;
  }
  for (const auto& go : std::vector<std::shared_ptr<GameObject>>(scene_.objects_))
    if (!go->IsDestroyed() && !go->keptAcrossLoads()) scene_.DestroyGameObject(go);
  scene_.Sweep();
  scene_.name = name;
  bool wasInFrame = inFrame_;
  inFrame_ = true;
  // A copy, so a builder that registers its own name again does not replace the function being
  // run.
  auto build = it->second;
  Guarded([&] { build(*this); });
  inFrame_ = wasInFrame;
}

void Player::SetFrameService(FrameService service, std::function<void()> run) {
  services_[static_cast<size_t>(service)] = std::move(run);
}

void Player::SendMessage(std::string objectName, std::string method, std::string argument) {
  std::lock_guard lock(messageMutex_);
  messages_.push_back({std::move(objectName), std::move(method), std::move(argument)});
}

void Player::PostApplicationPause(bool paused) {
  std::lock_guard lock(eventMutex_);
  events_.push_back({AppEvent::Pause, paused});
}

void Player::PostApplicationFocus(bool focused) {
  std::lock_guard lock(eventMutex_);
  events_.push_back({AppEvent::Focus, focused});
}

void Player::RequestQuit() {
  std::lock_guard lock(eventMutex_);
  // One queued quit is enough; repeated requests would call OnApplicationQuit again.
  for (const auto& e : events_)
    if (e.kind == AppEvent::Quit) return;
  events_.push_back({AppEvent::Quit, true});
}

void Player::DeliverMessages() {
  std::deque<Message> batch;
  {
    std::lock_guard lock(messageMutex_);
    // Swapping under the lock and delivering after it lets a callback send messages without
    // deadlock; those arrive in the next frame.
    batch.swap(messages_);
  }
  for (const auto& m : batch) {
    auto go = GameObject::Find(m.object).Lock();
    if (!go) continue;
    auto comps = go->components();
    for (const auto& c : comps)
      if (!c->IsDestroyed() && c->AcceptsMessage(m.method))
        Guarded([&] { c->OnMessage(m.method, m.argument); });
  }
}

void Player::DeliverApplicationEvents() {
  std::deque<AppEvent> batch;
  {
    std::lock_guard lock(eventMutex_);
    batch.swap(events_);
  }
  for (const auto& e : batch) {
    // Each event takes a fresh snapshot, so a component created while handling one event can
    // receive the next. Inactive or disabled components miss the event.
    pass_ = scene_.components_;
    for (const auto& c : pass_) {
      if (!c->isActiveAndEnabled()) continue;
      switch (e.kind) {
        case AppEvent::Pause: Guarded([&] { c->OnApplicationPause(e.value); }); break;
        case AppEvent::Focus: Guarded([&] { c->OnApplicationFocus(e.value); }); break;
        case AppEvent::Quit: Guarded([&] { c->OnApplicationQuit(); }); break;
      }
    }
    pass_.clear();
    if (e.kind == AppEvent::Quit) hasQuit_ = true;
  }
}

// Turns variable frame time into whole fixed steps. With fixedDeltaTime 0.02 and deltaTime 0.05 it
// runs two steps and carries 0.01 over to the next frame.
void Player::RunFixedSteps() {
  auto& t = Time::State();
  if (t.fixedDeltaTime <= 0) return;
  fixedAccumulator_ += t.deltaTime;
  int steps = 0;
  while (fixedAccumulator_ >= t.fixedDeltaTime && steps < kMaxFixedStepsPerFrame) {
    fixedAccumulator_ -= t.fixedDeltaTime;
    t.fixedTime += t.fixedDeltaTime;
    RunComponents(&Component::FixedUpdate);
    ++steps;
  }
  // At the cap the leftover is dropped, so after a long stall the following frames don't each run
  // the full number of steps to catch up.
  if (steps == kMaxFixedStepsPerFrame) fixedAccumulator_ = 0;
}

void Player::RunStarts() {
  pass_ = scene_.components_;
  for (const auto& c : pass_) {
    if (c->started_ || !c->isActiveAndEnabled()) continue;
    // Marked before the call, so a Start that throws is not repeated. An inactive component stays
    // unmarked and starts once it is active.
    c->started_ = true;
    Guarded([&] { c->Start(); });
  }
  pass_.clear();
}

void Player::RunComponents(void (Component::*callback)()) {
  // The snapshot fixes who takes part and keeps components alive through the pass, while the check
  // at each turn skips those disabled or destroyed meanwhile. Passes share pass_, so a callback
  // must not run a nested frame.
  pass_ = scene_.components_;
  for (const auto& c : pass_) {
    if (!c->started_ || !c->isActiveAndEnabled()) continue;
    Guarded([&] { ((*c).*callback)(); });
  }
  pass_.clear();
}

RoutineHandle Player::StartRoutine(const std::shared_ptr<Component>& owner, std::unique_ptr<RoutineBody> body) {
  auto r = std::make_shared<RoutineState>();
  r->owner = owner;
  r->body = std::move(body);
  routines_.push_back(r);
  auto& own = owner->routines_;
  own.push_back(r);
  // Pruning at twice the surviving count keeps its cost low: with 10 unfinished routines left the
  // next prune comes at 20 entries, with 3 at the minimum of 8.
  if (own.size() >= owner->routinesPruneAt_) {
    std::erase_if(own, [](const std::weak_ptr<RoutineState>& w) {
      auto s = w.lock();
      return !s || s->finished;
    });
    owner->routinesPruneAt_ = std::max<std::size_t>(8, own.size() * 2);
  }
  // The first step runs inside this call, before the caller has its handle.
  StepRoutine(r);
  return RoutineHandle(r);
}

// Runs the body to its next wait and stores when it may go on. A throw ends the routine just as
// finishing does. WaitForSeconds 1.5 at game time 10 gives a deadline of 11.5.
void Player::StepRoutine(const std::shared_ptr<RoutineState>& r) {
  std::optional<RoutineWait> wait;
  bool ok = Guarded([&] { wait = r->body->Resume(); });
  if (!ok || !wait) {
    r->finished = true;
    return;
  }
  r->startedFrame = Time::frameCount();
  r->wait = std::move(*wait);
  if (auto* s = std::get_if<WaitForSeconds>(&r->wait)) r->waitUntilTime = Time::State().time + s->seconds;
  if (auto* s = std::get_if<WaitForSecondsRealtime>(&r->wait))
    r->waitUntilTime = Time::State().realtimeSinceStartup + s->seconds;
}

void Player::StopRoutine(const RoutineHandle& handle) {
  // Stopping only sets a mark; the entry leaves routines_ at the end of a RunRoutines pass. A
  // routine can therefore stop itself while its body is running.
  if (auto s = handle.State().lock()) s->finished = true;
}

void Player::StopRoutines(const Component* owner) {
  for (const auto& w : owner->routines_)
    if (auto r = w.lock()) r->finished = true;
}

void Player::RunRoutines(bool endOfFrame) {
  const auto& t = Time::State();
  // Routines started during this pass already ran their first step.
  size_t count = routines_.size();
  for (size_t i = 0; i < count; ++i) {
    // A copy of the pointer, because a step may start another routine and make the vector
    // reallocate.
    auto r = routines_[i];
    if (r->finished) continue;
    auto owner = r->owner.lock();
    // A destroyed owner or an inactive game object ends the routine for good; merely disabling the
    // component does not.
    if (!owner || owner->IsDestroyed() || !owner->gameObject() || !owner->gameObject()->activeInHierarchy()) {
      r->finished = true;
      continue;
    }
    // The end-of-frame pass resumes only WaitForEndOfFrame, the earlier pass all other kinds. A
    // NextFrame wait begun in frame 7 is ready from frame 8. A WaitUntil condition that throws
    // counts as not yet true and is asked again next frame; an empty one is ready at once.
    bool ready = std::visit(
        [&](auto& w) -> bool {
          using W = std::decay_t<decltype(w)>;
          if constexpr (std::is_same_v<W, WaitForEndOfFrame>) return endOfFrame;
          else if (endOfFrame) return false;
          else if constexpr (std::is_same_v<W, NextFrame>) return t.frameCount > r->startedFrame;
          else if constexpr (std::is_same_v<W, WaitForSeconds>) return t.time >= r->waitUntilTime;
          else if constexpr (std::is_same_v<W, WaitForSecondsRealtime>) return t.realtimeSinceStartup >= r->waitUntilTime;
          else {
            bool done = false;
            Guarded([&] { done = !w.condition || w.condition(); });
            return done;
          }
        },
        r->wait);
    if (ready) StepRoutine(r);
  }
  std::erase_if(routines_, [](const std::shared_ptr<RoutineState>& r) { return r->finished; });
}

void Player::RunServices() {
  for (auto& s : services_)
    if (s) Guarded([&] { s(); });
}

void Player::FinishFrame() {
  // Taking the list first lets destruction callbacks queue more entries without changing the
  // vector being walked. The scene loads after the sweep, so its builder doesn't meet objects
  // already due to go.
  auto pending = std::move(scene_.pendingDestroy_);
  scene_.pendingDestroy_.clear();
  for (const auto& w : pending)
    if (auto o = w.lock()) scene_.Destroy(o);
  scene_.Sweep();
  LoadPendingScene();
  Input::EndFrame();
}

}  // namespace platform::engine

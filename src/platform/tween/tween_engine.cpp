#include "platform/tween/tween_engine.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/log.h"
#include "platform/engine/player.h"
#include "platform/engine/time.h"
#include "platform/ui/graphic.h"
#include "platform/ui/text.h"

namespace platform::tween {

using engine::GameObject;
using engine::Handle;

namespace {

struct Tween {
  Handle<GameObject> target;
  float duration = 0;
  float passed = 0;
  std::int64_t startFrame = 0;
  // Writes the value at a fraction of the way; false once the target is gone.
  std::function<bool(float)> apply;
  std::function<void()> onComplete;
  bool live = true;
};

struct State {
  int capacity = TweenEngine::kDefaultCapacity;
  std::vector<std::shared_ptr<Tween>> tweens;
};

State& S() {
  static State s;
  return s;
}

void InstallService() {
  // Set on every start: a new player (each test has one) needs the service again.
  if (auto* p = engine::Player::Current()) p->SetFrameService(engine::FrameService::Tweens, &TweenEngine::Update);
}

bool Start(const Handle<GameObject>& target, float duration, std::function<bool(float)> apply,
           std::function<void()> onComplete) {
  auto& s = S();
  std::erase_if(s.tweens, [](const std::shared_ptr<Tween>& t) { return !t->live; });
  if (static_cast<int>(s.tweens.size()) >= s.capacity) {
    engine::Debug::LogError("Tween capacity of " + std::to_string(s.capacity) +
                            " simultaneous tweens reached; the new tween is not started.");
    return false;
  }
  auto t = std::make_shared<Tween>();
  t->target = target;
  t->duration = duration;
  t->startFrame = engine::Time::frameCount();
  t->apply = std::move(apply);
  t->onComplete = std::move(onComplete);
  s.tweens.push_back(std::move(t));
  InstallService();
  return true;
}

}  // namespace

void TweenEngine::Init(int capacity) {
  S().capacity = std::max(capacity, 0);
  InstallService();
}

int TweenEngine::capacity() { return S().capacity; }

int TweenEngine::Count() {
  auto& t = S().tweens;
  return static_cast<int>(std::count_if(t.begin(), t.end(), [](const std::shared_ptr<Tween>& x) {
    return x->live && x->target;
  }));
}

bool TweenEngine::MoveLocal(const Handle<GameObject>& go, Vector3 to, float duration, std::function<void()> onComplete) {
  auto g = go.Lock();
  if (!g) return false;
  Handle<ui::RectTransform> rt = g->GetComponent<ui::RectTransform>();
  if (!rt) return false;
  Vector3 from = rt->localPosition();
  return Start(go, duration, [rt, from, to](float f) {
    auto r = rt.Lock();
    if (!r) return false;
    // The last step lands on the target itself, not on a rounded blend of it.
    r->SetLocalPosition(f >= 1 ? to : Vector3::Lerp(from, to, f));
    return true;
  }, std::move(onComplete));
}

namespace {
template <class G>
bool StartColor(const Handle<ui::RectTransform>& rectTransform, engine::Color to, float duration,
                std::function<void()> onComplete) {
  auto rt = rectTransform.Lock();
  if (!rt) return false;
  Handle<G> graphic = rt->template GetComponent<G>();
  if (!graphic) return false;
  engine::Color from = graphic->color();
  return Start(rt->gameObject(), duration, [graphic, from, to](float f) {
    auto g = graphic.Lock();
    if (!g) return false;
    g->SetColor(f >= 1 ? to : engine::Color::Lerp(from, to, f));
    return true;
  }, std::move(onComplete));
}
}  // namespace

bool TweenEngine::Color(const Handle<ui::RectTransform>& rectTransform, engine::Color to, float duration,
                        std::function<void()> onComplete) {
  return StartColor<ui::Graphic>(rectTransform, to, duration, std::move(onComplete));
}

bool TweenEngine::TextColor(const Handle<ui::RectTransform>& rectTransform, engine::Color to, float duration,
                            std::function<void()> onComplete) {
  return StartColor<ui::Text>(rectTransform, to, duration, std::move(onComplete));
}

void TweenEngine::Cancel(const Handle<GameObject>& go) {
  auto g = go.Lock();
  if (!g) return;
  std::erase_if(S().tweens, [&](const std::shared_ptr<Tween>& t) {
    if (t->target.Get() != g.get()) return false;
    t->live = false;
    return true;
  });
}

void TweenEngine::CancelAll() {
  for (auto& t : S().tweens) t->live = false;
  S().tweens.clear();
}

void TweenEngine::Update() {
  // Callbacks may start and cancel tweens: walk a copy and honour cancellations.
  auto pass = S().tweens;
  const auto frame = engine::Time::frameCount();
  const float dt = engine::Time::deltaTime();
  for (const auto& t : pass) {
    if (!t->live) continue;
    if (!t->target) {
      t->live = false;
      continue;
    }
    if (t->startFrame == frame) continue;
    t->passed += dt;
    float f = t->duration <= 0 ? 1.0f : std::min(t->passed / t->duration, 1.0f);
    bool alive = false;
    engine::Guarded([&] { alive = t->apply(f); });
    if (!alive) {
      t->live = false;
      continue;
    }
    if (f >= 1) {
      t->live = false;
      if (t->onComplete) engine::Guarded([&] { t->onComplete(); });
    }
  }
  std::erase_if(S().tweens, [](const std::shared_ptr<Tween>& t) { return !t->live; });
}

}  // namespace platform::tween

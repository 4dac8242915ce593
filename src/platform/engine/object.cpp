#include "platform/engine/object.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>

#include "platform/engine/log.h"
#include "platform/engine/player.h"
#include "platform/engine/transform.h"

namespace platform::engine {

namespace {
std::atomic<std::int64_t> gNextInstanceId{1};

Player& RequirePlayer() {
  auto* p = Player::Current();
  if (!p) throw std::logic_error("no player is running: scene objects need a Player");
  return *p;
}
}  // namespace

Object::Object() : instanceId_(gNextInstanceId++) {}

void Object::Destroy(const Handle<Object>& object) {
  auto o = object.Lock();
  if (!o || o->destroyPending_) return;
  o->destroyPending_ = true;
  RequirePlayer().scene().pendingDestroy_.push_back(o);
}

void Object::DestroyImmediate(const Handle<Object>& object) {
  auto o = object.Lock();
  if (!o) return;
  RequirePlayer().scene().DestroyNow(o);
}

void Object::DontDestroyOnLoad(const Handle<Object>& object) {
  auto o = object.Lock();
  if (!o) return;
  std::shared_ptr<GameObject> go = std::dynamic_pointer_cast<GameObject>(o);
  if (!go)
    if (auto c = std::dynamic_pointer_cast<Component>(o)) go = c->gameObject().Lock();
  if (!go) return;
  if (auto r = go->root().Lock()) r->dontDestroyOnLoad_ = true;
}

// ---- Component ----

std::string Component::TypeName() const { return TextTypeName(typeid(*this)); }

Handle<Transform> Component::transform() const {
  auto go = gameObject_.Lock();
  return go ? go->transform() : Handle<Transform>{};
}

const std::string& Component::name() const {
  static const std::string empty;
  auto go = gameObject_.Lock();
  return go ? go->name() : empty;
}

bool Component::isActiveAndEnabled() const {
  if (IsDestroyed() || !enabled_) return false;
  auto go = gameObject_.Lock();
  return go && go->activeInHierarchy();
}

void Component::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  auto go = gameObject_.Lock();
  if (!go || !go->activeInHierarchy() || IsDestroyed()) return;
  if (enabled && !onEnableCalled_) {
    onEnableCalled_ = true;
    Guarded([&] { OnEnable(); });
  } else if (!enabled && onEnableCalled_) {
    onEnableCalled_ = false;
    Guarded([&] { OnDisable(); });
  }
}

RoutineHandle Component::StartCoroutine(std::unique_ptr<RoutineBody> routine) {
  return RequirePlayer().StartRoutine(std::static_pointer_cast<Component>(shared_from_this()),
                                      std::move(routine));
}

RoutineHandle Component::StartCoroutine(Routine routine) {
  return StartCoroutine(std::make_unique<Routine>(std::move(routine)));
}

void Component::StopCoroutine(const RoutineHandle& routine) {
  if (auto* p = Player::Current()) p->StopRoutine(routine);
}

void Component::StopAllCoroutines() {
  if (auto* p = Player::Current()) p->StopRoutines(this);
}

// ---- GameObject ----

Handle<GameObject> GameObject::Create(std::string name, const Handle<GameObject>& parent) {
  auto go = RequirePlayer().scene().AddObject(std::move(name));
  if (parent) go->SetParent(parent);
  return Handle<GameObject>(go);
}

Handle<GameObject> GameObject::Find(std::string_view name) {
  auto* p = Player::Current();
  if (!p) return {};
  for (const auto& go : p->scene().objects())
    if (!go->IsDestroyed() && go->name() == name && go->activeInHierarchy()) return Handle<GameObject>(go);
  return {};
}

bool GameObject::activeInHierarchy() const {
  if (!active_ || IsDestroyed()) return false;
  auto p = parent_.Lock();
  return !p || p->activeInHierarchy();
}

void GameObject::SetActive(bool active) {
  if (active == active_) return;
  bool before = activeInHierarchy();
  active_ = active;
  bool after = activeInHierarchy();
  if (before != after) PropagateActivation(after);
}

void GameObject::PropagateActivation(bool becameActive) {
  // Copy: a callback may add components.
  auto comps = components_;
  for (const auto& c : comps) {
    if (c->IsDestroyed()) continue;
    if (becameActive) {
      if (!c->awoken_) {
        c->awoken_ = true;
        Guarded([&] { c->Awake(); });
      }
      if (c->enabled_ && !c->onEnableCalled_ && !c->IsDestroyed()) {
        c->onEnableCalled_ = true;
        Guarded([&] { c->OnEnable(); });
      }
    } else if (c->onEnableCalled_) {
      c->onEnableCalled_ = false;
      Guarded([&] { c->OnDisable(); });
    }
  }
  for (const auto& w : children_)
    if (auto child = w.lock(); child && !child->IsDestroyed() && child->active_)
      child->PropagateActivation(becameActive);
}

void GameObject::SetParent(const Handle<GameObject>& parent) {
  bool before = activeInHierarchy();
  if (auto old = parent_.Lock()) {
    std::erase_if(old->children_, [this](const std::weak_ptr<GameObject>& w) {
      auto s = w.lock();
      return !s || s.get() == this;
    });
  }
  parent_ = parent;
  if (auto p = parent.Lock()) p->children_.push_back(std::static_pointer_cast<GameObject>(shared_from_this()));
  bool after = activeInHierarchy();
  if (before != after) PropagateActivation(after);
}

std::vector<Handle<GameObject>> GameObject::children() const {
  std::vector<Handle<GameObject>> out;
  for (const auto& w : children_)
    if (auto c = w.lock(); c && !c->IsDestroyed()) out.emplace_back(c);
  return out;
}

Handle<GameObject> GameObject::root() const {
  auto self = std::static_pointer_cast<const GameObject>(shared_from_this());
  std::shared_ptr<GameObject> cur = std::const_pointer_cast<GameObject>(self);
  while (auto p = cur->parent_.Lock()) cur = p;
  return Handle<GameObject>(cur);
}

Handle<Transform> GameObject::transform() {
  if (IsDestroyed()) return {};
  if (!transform_)
    transform_ = std::make_shared<Transform>(Handle<GameObject>(std::static_pointer_cast<GameObject>(shared_from_this())));
  return Handle<Transform>(transform_);
}

bool GameObject::keptAcrossLoads() const {
  auto r = root().Lock();
  return r && r->dontDestroyOnLoad_;
}

void GameObject::Attach(const std::shared_ptr<Component>& c) {
  if (IsDestroyed()) throw MissingReferenceError("AddComponent on a destroyed scene object");
  c->gameObject_ = Handle<GameObject>(std::static_pointer_cast<GameObject>(shared_from_this()));
  components_.push_back(c);
  scene_->AddComponent(c);
  if (activeInHierarchy()) {
    c->awoken_ = true;
    Guarded([&] { c->Awake(); });
    if (c->enabled_ && !c->IsDestroyed() && !c->onEnableCalled_) {
      c->onEnableCalled_ = true;
      Guarded([&] { c->OnEnable(); });
    }
  }
}

// ---- Scene ----

std::shared_ptr<GameObject> Scene::AddObject(std::string name) {
  auto go = std::make_shared<GameObject>(std::move(name));
  go->scene_ = this;
  objects_.push_back(go);
  return go;
}

void Scene::DestroyNow(const std::shared_ptr<Object>& object) {
  if (object->destroyed_) return;
  if (auto go = std::dynamic_pointer_cast<GameObject>(object)) {
    DestroyGameObject(go);
  } else if (auto c = std::dynamic_pointer_cast<Component>(object)) {
    DestroyComponent(c);
  }
  Sweep();
}

void Scene::DestroyComponent(const std::shared_ptr<Component>& c) {
  if (c->destroyed_) return;
  if (c->onEnableCalled_) {
    c->onEnableCalled_ = false;
    Guarded([&] { c->OnDisable(); });
  }
  if (c->awoken_) Guarded([&] { c->OnDestroy(); });
  c->destroyed_ = true;
  if (auto* p = Player::Current()) p->StopRoutines(c.get());
}

void Scene::DestroyGameObject(const std::shared_ptr<GameObject>& go) {
  if (go->destroyed_) return;
  go->destroyPending_ = true;
  auto comps = go->components_;
  for (const auto& c : comps) DestroyComponent(c);
  for (const auto& w : std::vector<std::weak_ptr<GameObject>>(go->children_))
    if (auto child = w.lock()) DestroyGameObject(child);
  go->destroyed_ = true;
  if (go->transform_) go->transform_->destroyed_ = true;
  if (auto p = go->parent_.Lock())
    std::erase_if(p->children_, [&](const std::weak_ptr<GameObject>& w) {
      auto s = w.lock();
      return !s || s == go;
    });
}

void Scene::Sweep() {
  std::erase_if(components_, [](const std::shared_ptr<Component>& c) { return c->IsDestroyed(); });
  std::erase_if(objects_, [](const std::shared_ptr<GameObject>& g) { return g->IsDestroyed(); });
  for (const auto& g : objects_)
    std::erase_if(g->components_, [](const std::shared_ptr<Component>& c) { return c->IsDestroyed(); });
}

bool RoutineHandle::Running() const {
  auto s = state_.lock();
  return s && !s->finished;
}

}  // namespace platform::engine

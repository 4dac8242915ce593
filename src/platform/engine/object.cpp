/*
 * Carries scene objects through creation, parenting, activation and destruction, and runs their
 * components' callbacks at each step. The scene's list owns the objects, parents link to children
 * weakly, and an object owns its components. Destruction has two stages: callbacks run and flags
 * are set first, then Sweep removes the marked entries from the lists. Callbacks may change the
 * tree in the middle of a walk, so walks that run them use copies and check state again
 * afterwards. Changes to the tree also bump a shared version number that tells cached values they
 * are stale.
 */
#include "platform/engine/object.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>

#include "platform/engine/log.h"
#include "platform/engine/player.h"
#include "platform/engine/transform.h"

namespace platform::engine {

namespace {
// Counted up from 1 and not reused after destruction. Atomic, so objects constructed on different
// threads still get distinct ids.
std::atomic<std::int64_t> gNextInstanceId{1};
// A plain integer, unlike the id counter, so reads and bumps have to stay on one thread.
std::uint64_t gTreeVersion = 1;

constexpr const char* kCycle = "the new parent is the object itself or one of its children";
constexpr const char* kUnderDestroyed = "the new parent is being destroyed";

// For calls that cannot work without a scene. Find and the coroutine stops ask Player::Current
// themselves and do nothing when there is no player.
Player& RequirePlayer() {
  auto* p = Player::Current();
  if (!p) throw std::logic_error("no player is running: scene objects need a Player");
  return *p;
}
}  // namespace

std::uint64_t TreeVersion() { return gTreeVersion; }
void BumpTreeVersion() { ++gTreeVersion; }

Object::Object() : instanceId_(gNextInstanceId++) {}

void Object::Destroy(const Handle<Object>& object) {
  auto o = object.Lock();
  // A second Destroy before the queue is worked off returns here, so an object is queued once.
  if (!o || o->destroyPending_) return;
  o->destroyPending_ = true;
  // Only queued: IsDestroyed stays false and no callback runs yet.
  RequirePlayer().scene().pendingDestroy_.push_back(o);
}

void Object::DestroyImmediate(const Handle<Object>& object) {
  auto o = object.Lock();
  if (!o) return;
  // Also works on an object already queued by Destroy; a later Scene::Destroy on it finds
  // destroyed_ set and returns.
  RequirePlayer().scene().DestroyNow(o);
}

void Object::DontDestroyOnLoad(const Handle<Object>& object) {
  auto o = object.Lock();
  if (!o) return;
  std::shared_ptr<GameObject> go = std::dynamic_pointer_cast<GameObject>(o);
  if (!go)
    if (auto c = std::dynamic_pointer_cast<Component>(o)) go = c->gameObject().Lock();
  if (!go) return;
  // keptAcrossLoads reads only the root's flag, so marking a child or a component keeps the whole
  // tree it is in. If the child later moves under another root, that root's flag decides.
  if (auto r = go->root().Lock()) r->dontDestroyOnLoad_ = true;
}

// ---- Component ----

std::string Component::TypeName() const { return TextTypeName(typeid(*this)); }

Handle<Transform> Component::transform() const {
  auto go = gameObject_.Lock();
  return go ? go->transform() : Handle<Transform>{};
}

const std::string& Component::name() const {
  // The method returns a reference, so a component without an object needs a string that outlives
  // the call.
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
  // Stored before the activity check, so a switch made under an inactive object is remembered;
  // ActivateComponents acts on it when the object becomes active.
  enabled_ = enabled;
  BumpTreeVersion();
  auto go = gameObject_.Lock();
  if (!go || !go->activeInHierarchy() || IsDestroyed()) return;
  // onEnableCalled_ keeps the two callbacks in alternation. It is set before the call, so an
  // OnEnable that disables its own component gets the matching OnDisable.
  if (enabled && !onEnableCalled_) {
    onEnableCalled_ = true;
    Guarded([&] { OnEnable(); });
  } else if (!enabled && onEnableCalled_) {
    onEnableCalled_ = false;
    Guarded([&] { OnDisable(); });
  }
}

RoutineHandle Component::StartCoroutine(std::unique_ptr<RoutineBody> routine) {
  // shared_from_this needs a shared_ptr owner, so this cannot be called from a component's
  // constructor; Awake is the earliest place.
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
  auto& scene = RequirePlayer().scene();
  // Checked before AddObject, so a refused creation leaves no stray object in the scene.
  if (auto p = parent.Lock(); p && p->destroying_) throw HierarchyError(kUnderDestroyed);
  auto go = scene.AddObject(std::move(name));
  if (parent) go->SetParent(parent);
  return Handle<GameObject>(go);
}

Handle<GameObject> GameObject::Find(std::string_view name) {
  auto* p = Player::Current();
  if (!p) return {};
  // A linear search over the scene. AddObject appends, so among active objects of the same name
  // the one earlier in the list wins.
  for (const auto& go : p->scene().objects())
    if (!go->IsDestroyed() && go->name() == name && go->activeInHierarchy()) return Handle<GameObject>(go);
  return {};
}

void GameObject::SetActive(bool active) {
  if (active == active_) return;
  BumpTreeVersion();
  // Callbacks follow the effective state, not the object's own flag. Under an inactive parent,
  // active_ changes but before and after are both false, so nothing is called.
  bool before = activeInHierarchy();
  active_ = active;
  // The whole subtree is brought up to date before the first callback, so callbacks see the final
  // state everywhere.
  RefreshHierarchy();
  bool after = activeInHierarchy();
  if (before != after) PropagateActivation(after);
}

void GameObject::RefreshHierarchy() {
  auto p = parent_.Lock();
  bool state = active_ && (!p || p->inHierarchy_);
  if (state == inHierarchy_) return;
  inHierarchy_ = state;
  // Below an inactive object nothing changes, so the walk stops there. No callback runs
  // here, so the tree cannot change under it.
  std::vector<GameObject*> stack{this};
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    for (const auto& w : g->children_)
      if (auto c = w.lock(); c && c->active_ && c->inHierarchy_ != state) {
        c->inHierarchy_ = state;
        stack.push_back(c.get());
      }
  }
}

bool GameObject::ActivateComponents(bool becameActive) {
  auto comps = components_;  // a callback may add components
  for (const auto& c : comps) {
    // A callback that deactivated, reactivated or destroyed the object has already done the
    // rest of this walk through its own propagation.
    if (destroying_ || activeInHierarchy() != becameActive) return false;
    if (c->IsDestroyed()) continue;
    if (becameActive) {
      // Awake runs once in a component's life, at its first activation. The flag is set first, so
      // a nested walk started by Awake does not wake it again.
      if (!c->awoken_) {
        c->awoken_ = true;
        Guarded([&] { c->Awake(); });
      }
      // Awake may have deactivated or destroyed what it woke in.
      if (c->enabled_ && !c->onEnableCalled_ && !c->IsDestroyed() && !destroying_ && activeInHierarchy()) {
        c->onEnableCalled_ = true;
        Guarded([&] { c->OnEnable(); });
      }
    } else if (c->onEnableCalled_) {
      // OnDisable goes only to components whose OnEnable has run; a disabled component gets
      // neither.
      c->onEnableCalled_ = false;
      Guarded([&] { c->OnDisable(); });
    }
  }
  // The check at the loop's start does not cover what the last callback did, so the state is
  // tested once more before the children are visited.
  return !destroying_ && activeInHierarchy() == becameActive;
}

std::vector<std::shared_ptr<GameObject>> GameObject::LiveChildren() const {
  std::vector<std::shared_ptr<GameObject>> out;
  out.reserve(children_.size());
  // Strong pointers keep the children alive while the caller runs callbacks over the list.
  for (const auto& w : children_)
    if (auto c = w.lock(); c && !c->IsDestroyed()) out.push_back(std::move(c));
  return out;
}

// Depth first, an object's components before its children, without recursion. Callbacks may
// add, move or destroy objects on the way: each list walked is a copy, each object is looked
// at again when it is reached, and the per-component flags keep every callback to once.
void GameObject::PropagateActivation(bool becameActive) {
  if (!ActivateComponents(becameActive)) return;
  struct Level {
    std::vector<std::shared_ptr<GameObject>> children;
    std::size_t next = 0;
  };
  std::vector<Level> levels;
  levels.push_back({LiveChildren()});
  while (!levels.empty()) {
    Level& top = levels.back();
    if (top.next == top.children.size()) {
      levels.pop_back();
      continue;
    }
    // The child is copied and the index advanced first, because the push_back below may reallocate
    // levels and leave top dangling.
    std::shared_ptr<GameObject> child = top.children[top.next++];
    if (child->IsDestroyed() || !child->active_ || child->activeInHierarchy() != becameActive) continue;
    if (child->ActivateComponents(becameActive)) levels.push_back({child->LiveChildren()});
  }
}

// Walks up from the candidate and through this object's subtree a step at a time in turns,
// so that the cost is that of the shorter walk: a new leaf under the bottom of a deep chain
// and a deep chain under a new root both cost a step or two.
bool GameObject::IsSelfOrBelow(const std::shared_ptr<GameObject>& candidate) const {
  struct Open {
    const GameObject* object;
    std::size_t next;
  };
  // If this object has no children, the first turn empties this stack and the answer is false,
  // however deep the candidate sits.
  std::vector<Open> down{{this, 0}};
  for (auto up = candidate;;) {
    // The walk passed the candidate's root without meeting this object, so the candidate is not
    // below it.
    if (!up) return false;
    if (up.get() == this) return true;
    up = up->parent_.Lock();
    while (!down.empty()) {
      Open& top = down.back();
      if (top.next == top.object->children_.size()) {
        down.pop_back();
        continue;
      }
      auto c = top.object->children_[top.next++].lock();
      if (!c || c->IsDestroyed()) continue;
      if (c == candidate) return true;
      down.push_back({c.get(), 0});
      break;
    }
    // The whole subtree was searched without finding the candidate, so the upward walk need not
    // finish.
    if (down.empty()) return false;
  }
}

void GameObject::SetParent(const Handle<GameObject>& parent) {
  if (auto p = parent.Lock()) {
    // Both checks come before any change. A cycle would keep root() climbing forever.
    if (IsSelfOrBelow(p)) throw HierarchyError(kCycle);
    if (p->destroying_) throw HierarchyError(kUnderDestroyed);
  }
  bool before = activeInHierarchy();
  if (auto old = parent_.Lock()) {
    // Expired links are dropped in the same pass.
    std::erase_if(old->children_, [this](const std::weak_ptr<GameObject>& w) {
      auto s = w.lock();
      return !s || s.get() == this;
    });
  }
  parent_ = parent;
  BumpTreeVersion();
  // The object goes to the end of the list, so setting the same parent again moves it behind its
  // siblings. With a null parent it becomes a root.
  if (auto p = parent.Lock()) p->children_.push_back(std::static_pointer_cast<GameObject>(shared_from_this()));
  RefreshHierarchy();
  bool after = activeInHierarchy();
  // Callbacks run only if the move changed the effective state, such as an active object placed
  // under an inactive parent.
  if (before != after) PropagateActivation(after);
}

std::vector<Handle<GameObject>> GameObject::children() const {
  std::vector<Handle<GameObject>> out;
  // Destroyed children stay listed until the next sweep, so they are filtered out here.
  for (const auto& w : children_)
    if (auto c = w.lock(); c && !c->IsDestroyed()) out.emplace_back(c);
  return out;
}

Handle<GameObject> GameObject::root() const {
  auto self = std::static_pointer_cast<const GameObject>(shared_from_this());
  // In a const method shared_from_this yields a pointer to const, which is cast back for the
  // handle. An object without a parent is its own root.
  std::shared_ptr<GameObject> cur = std::const_pointer_cast<GameObject>(self);
  while (auto p = cur->parent_.Lock()) cur = p;
  return Handle<GameObject>(cur);
}

Handle<Transform> GameObject::transform() {
  if (IsDestroyed()) return {};
  // Cannot be made in the constructor, because shared_from_this works only once a shared_ptr owns
  // the object.
  if (!transform_)
    transform_ = std::make_shared<Transform>(Handle<GameObject>(std::static_pointer_cast<GameObject>(shared_from_this())));
  return Handle<Transform>(transform_);
}

bool GameObject::keptAcrossLoads() const {
  auto r = root().Lock();
  return r && r->dontDestroyOnLoad_;
}

void GameObject::Attach(const std::shared_ptr<Component>& c) {
  // destroying_ counts too: the destruction walk uses a copy of the component list and would miss
  // one added by a callback.
  if (IsDestroyed() || destroying_) throw MissingReferenceError("AddComponent on a destroyed scene object");
  c->gameObject_ = Handle<GameObject>(std::static_pointer_cast<GameObject>(shared_from_this()));
  // Linked to the object and the scene before Awake, so Awake can already reach its object and
  // sibling components.
  components_.push_back(c);
  BumpTreeVersion();
  scene_->AddComponent(c);
  // On an inactive object Awake waits for the first activation, in ActivateComponents.
  if (activeInHierarchy()) {
    c->awoken_ = true;
    Guarded([&] { c->Awake(); });
    // Awake may have disabled or destroyed the component, or switched the object off and on so
    // that OnEnable has already run.
    if (c->enabled_ && !c->IsDestroyed() && !c->onEnableCalled_ && activeInHierarchy()) {
      c->onEnableCalled_ = true;
      Guarded([&] { c->OnEnable(); });
    }
  }
}

// ---- Scene ----

std::shared_ptr<GameObject> Scene::AddObject(std::string name) {
  auto go = std::make_shared<GameObject>(std::move(name));
  // Attach dereferences scene_, so it is set before anyone can add a component.
  go->scene_ = this;
  // This is the owning reference; parents hold only weak ones.
  objects_.push_back(go);
  return go;
}

void Scene::DestroyNow(const std::shared_ptr<Object>& object) {
  // Destroy only marks, and Sweep clears the lists, so several objects can be destroyed before a
  // single sweep.
  Destroy(object);
  Sweep();
}

void Scene::Destroy(const std::shared_ptr<Object>& object) {
  if (object->destroyed_) return;
  if (auto go = std::dynamic_pointer_cast<GameObject>(object)) {
    DestroyGameObject(go);
  } else if (auto c = std::dynamic_pointer_cast<Component>(object)) {
    DestroyComponent(c);
  }
}

void Scene::DestroyComponent(const std::shared_ptr<Component>& c) {
  // destroying_ also ends a component that destroys itself from its own OnDestroy.
  if (c->destroyed_ || c->destroying_) return;
  c->destroying_ = true;
  // OnDisable comes before OnDestroy, and each runs only if its counterpart did. A component that
  // was never awake gets neither.
  if (c->onEnableCalled_) {
    c->onEnableCalled_ = false;
    Guarded([&] { c->OnDisable(); });
  }
  if (c->awoken_) Guarded([&] { c->OnDestroy(); });
  // Set after the callbacks, so the component still reads as live inside them.
  c->destroyed_ = true;
  BumpTreeVersion();
  sweepNeeded_ = true;
  // Comes after the callbacks, so routines started in OnDisable or OnDestroy are stopped as well.
  if (auto* p = Player::Current()) p->StopRoutines(c.get());
  // An object that is itself being destroyed needs no cleaning of its component list.
  if (auto go = c->gameObject_.Lock(); go && !go->destroying_) MarkComponentsDirty(go);
}

// Depth first without recursion: an object's components, then its children, then the object
// itself. Callbacks may destroy or create objects elsewhere; the lists walked are copies, and
// nothing new can be placed under an object being destroyed.
void Scene::DestroyGameObject(const std::shared_ptr<GameObject>& go) {
  if (go->destroyed_ || go->destroying_) return;
  struct Level {
    std::shared_ptr<GameObject> object;
    std::vector<std::shared_ptr<GameObject>> children;
    std::size_t next = 0;
  };
  std::vector<Level> levels;
  // For A with children B and C, and D under B, components are destroyed in the order A, B, D, C,
  // and the objects are marked destroyed in the order D, B, C, A.
  auto enter = [&](const std::shared_ptr<GameObject>& g) {
    // Set before any callback, because Attach, Create and SetParent refuse an object by this flag.
    g->destroying_ = true;
    g->destroyPending_ = true;
    for (const auto& c : std::vector<std::shared_ptr<Component>>(g->components_)) DestroyComponent(c);
    // Children are listed after the component callbacks, so those a callback moved away are not
    // included.
    levels.push_back({g, g->LiveChildren()});
  };
  enter(go);
  while (!levels.empty()) {
    Level& top = levels.back();
    if (top.next < top.children.size()) {
      std::shared_ptr<GameObject> child = top.children[top.next++];
      // A child moved elsewhere by a callback stays.
      if (!child->destroyed_ && !child->destroying_ && child->parent_.Lock() == top.object) enter(child);
      continue;
    }
    // Moved out before pop_back destroys the level, so the object can still be finished below.
    std::shared_ptr<GameObject> g = std::move(top.object);
    levels.pop_back();
    g->destroyed_ = true;
    BumpTreeVersion();
    if (g->transform_) g->transform_->destroyed_ = true;
    sweepNeeded_ = true;
    // Only a parent that survives needs its child list cleaned.
    if (auto p = g->parent_.Lock(); p && !p->destroying_) MarkChildrenDirty(p);
  }
}

void Scene::MarkChildrenDirty(const std::shared_ptr<GameObject>& go) {
  // Either flag means the object is already in dirty_, so it is queued once even when both its
  // lists need cleaning.
  if (!go->childrenDirty_ && !go->componentsDirty_) dirty_.push_back(go);
  go->childrenDirty_ = true;
}

void Scene::MarkComponentsDirty(const std::shared_ptr<GameObject>& go) {
  if (!go->childrenDirty_ && !go->componentsDirty_) dirty_.push_back(go);
  go->componentsDirty_ = true;
}

void Scene::Sweep() {
  // Costs almost nothing when nothing was destroyed since the last sweep.
  if (!sweepNeeded_) return;
  sweepNeeded_ = false;
  // One pass removes all the destroyed entries together and keeps the order of the rest.
  std::erase_if(components_, [](const std::shared_ptr<Component>& c) { return c->IsDestroyed(); });
  std::erase_if(objects_, [](const std::shared_ptr<GameObject>& g) { return g->IsDestroyed(); });
  auto dirty = std::move(dirty_);
  // A moved-from vector is valid but its contents are unspecified, so it is emptied explicitly.
  dirty_.clear();
  for (const auto& w : dirty) {
    auto g = w.lock();
    // The list holds weak references; an object that is already gone has nothing left to clean.
    if (!g) continue;
    if (g->componentsDirty_)
      std::erase_if(g->components_, [](const std::shared_ptr<Component>& c) { return c->IsDestroyed(); });
    if (g->childrenDirty_)
      std::erase_if(g->children_, [](const std::weak_ptr<GameObject>& w) {
        auto c = w.lock();
        return !c || c->IsDestroyed();
      });
    // Cleared together, so the next destruction queues the object again.
    g->componentsDirty_ = g->childrenDirty_ = false;
  }
}

bool RoutineHandle::Running() const {
  auto s = state_.lock();
  // A routine whose state has been released counts as not running, just like a finished one.
  return s && !s->finished;
}

}  // namespace platform::engine

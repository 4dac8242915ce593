#pragma once
// Scene objects and components.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "platform/engine/handle.h"
#include "platform/engine/routine.h"

namespace platform::engine {

class GameObject;
class Component;
class Transform;
class Scene;
class Player;
struct RoutineState;

// A reparenting that would make the hierarchy other than a tree (an object under itself or
// under one of its own children), or a new child or component for an object that is being
// destroyed.
class HierarchyError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Object : public std::enable_shared_from_this<Object> {
 public:
  virtual ~Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  bool IsDestroyed() const { return destroyed_; }
  std::int64_t GetInstanceID() const { return instanceId_; }

  // Destruction is deferred to the end of the frame; DestroyImmediate acts at once.
  static void Destroy(const Handle<Object>& object);
  static void DestroyImmediate(const Handle<Object>& object);
  // Keeps a root object (and its children) across scene loads.
  static void DontDestroyOnLoad(const Handle<Object>& object);

 protected:
  Object();

 private:
  friend class Scene;
  friend class GameObject;
  bool destroyed_ = false;
  bool destroyPending_ = false;
  bool destroying_ = false;  // its destruction callbacks are running
  std::int64_t instanceId_;
};

// Changes with every reparenting, activation, component added, destroyed or switched, and
// every object destroyed: a value worked out from the tree (a UI element's placement) may be
// kept while it stays the same. Other code that changes what such a value reads bumps it too.
std::uint64_t TreeVersion();
void BumpTreeVersion();

template <class T>
Handle<T> HandleOf(T* object) {
  if (!object) return {};
  return Handle<T>(std::static_pointer_cast<T>(object->shared_from_this()));
}

class Component : public Object {
 public:
  // Creation, start, frame and destruction callbacks.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void FixedUpdate() {}
  virtual void OnGUI() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool paused) {}
  virtual void OnApplicationFocus(bool focused) {}
  virtual void OnApplicationQuit() {}

  // Messages sent to this component's scene object by name. A component lists the methods
  // it receives; a message for any other name is dropped.
  virtual bool AcceptsMessage(std::string_view method) const { return false; }
  virtual void OnMessage(std::string_view method, const std::string& argument) {}

  // The type's full name, as singletons and diagnostics name it.
  virtual std::string TypeName() const;

  Handle<GameObject> gameObject() const { return gameObject_; }
  // The transform of this component's scene object.
  Handle<Transform> transform() const;
  const std::string& name() const;
  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool isActiveAndEnabled() const;

  template <class T>
  Handle<T> GetComponent() const;

  // Routines run from the player's routine pass while this component is active and enabled.
  // The routine runs up to its first wait at once.
  RoutineHandle StartCoroutine(std::unique_ptr<RoutineBody> routine);
  RoutineHandle StartCoroutine(Routine routine);
  void StopCoroutine(const RoutineHandle& routine);
  void StopAllCoroutines();

 protected:
  Component() = default;

 private:
  friend class GameObject;
  friend class Scene;
  friend class Player;
  Handle<GameObject> gameObject_;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool onEnableCalled_ = false;
  // This component's routines, so that stopping them does not walk every routine.
  std::vector<std::weak_ptr<RoutineState>> routines_;
  std::size_t routinesPruneAt_ = 8;
};

class GameObject : public Object {
 public:
  // A new active root object (or child of parent) in the current player's scene.
  static Handle<GameObject> Create(std::string name, const Handle<GameObject>& parent = {});
  // The first active object with that name, or null.
  static Handle<GameObject> Find(std::string_view name);

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  int layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer; }

  bool activeSelf() const { return active_; }
  bool activeInHierarchy() const { return inHierarchy_ && !IsDestroyed(); }
  void SetActive(bool active);

  Handle<GameObject> parent() const { return parent_; }
  // HierarchyError when parent is this object or one of its descendants, or is being
  // destroyed; the hierarchy is then unchanged.
  void SetParent(const Handle<GameObject>& parent);
  std::vector<Handle<GameObject>> children() const;
  Handle<GameObject> root() const;
  bool keptAcrossLoads() const;
  // This object's transform, made on first use; it reads as destroyed with the object.
  Handle<Transform> transform();

  template <class T, class... Args>
  Handle<T> AddComponent(Args&&... args) {
    auto c = std::make_shared<T>(std::forward<Args>(args)...);
    Attach(c);
    return Handle<T>(c);
  }
  template <class T>
  Handle<T> GetComponent() const {
    for (const auto& c : components_)
      if (!c->IsDestroyed())
        if (auto t = std::dynamic_pointer_cast<T>(c)) return Handle<T>(t);
    return {};
  }
  template <class T>
  std::vector<Handle<T>> GetComponents() const {
    std::vector<Handle<T>> out;
    for (const auto& c : components_)
      if (!c->IsDestroyed())
        if (auto t = std::dynamic_pointer_cast<T>(c)) out.emplace_back(t);
    return out;
  }
  template <class T>
  Handle<T> GetComponentInChildren(bool includeInactive = false) const;
  const std::vector<std::shared_ptr<Component>>& components() const { return components_; }

  Scene& scene() const { return *scene_; }

  explicit GameObject(std::string name) : name_(std::move(name)) {}

 private:
  friend class Scene;
  friend class Component;
  friend class Object;
  void Attach(const std::shared_ptr<Component>& c);
  void PropagateActivation(bool becameActive);
  // Brings inHierarchy_ of this object and of the objects below it up to date after its own
  // flag or its parent changed; visits only the objects whose state changes.
  void RefreshHierarchy();
  // Whether candidate is this object or one of its descendants.
  bool IsSelfOrBelow(const std::shared_ptr<GameObject>& candidate) const;
  // Wakes, enables or disables this object's components; false when a callback changed the
  // object's state so that its children are not to be visited.
  bool ActivateComponents(bool becameActive);
  std::vector<std::shared_ptr<GameObject>> LiveChildren() const;

  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool active_ = true;
  // active_ here and on every ancestor; kept up to date so that reading it costs nothing on a
  // deep tree.
  bool inHierarchy_ = true;
  bool dontDestroyOnLoad_ = false;
  bool childrenDirty_ = false;    // children_ holds destroyed entries until the next sweep
  bool componentsDirty_ = false;  // the same for components_
  Handle<GameObject> parent_;
  std::vector<std::weak_ptr<GameObject>> children_;
  std::vector<std::shared_ptr<Component>> components_;
  std::shared_ptr<Transform> transform_;
  Scene* scene_ = nullptr;
};

template <class T>
Handle<T> Component::GetComponent() const {
  auto go = gameObject_.Lock();
  return go ? go->GetComponent<T>() : Handle<T>{};
}

// Depth first, the object before its children, without recursion: a chain built by a script
// can be far deeper than the stack.
template <class T>
Handle<T> GameObject::GetComponentInChildren(bool includeInactive) const {
  std::vector<const GameObject*> stack{this};
  while (!stack.empty()) {
    const GameObject* g = stack.back();
    stack.pop_back();
    if (!includeInactive && !g->activeInHierarchy()) continue;  // nor anything below it
    if (auto h = g->GetComponent<T>()) return h;
    for (auto it = g->children_.rbegin(); it != g->children_.rend(); ++it)
      if (auto child = it->lock(); child && !child->IsDestroyed()) stack.push_back(child.get());
  }
  return {};
}

}  // namespace platform::engine

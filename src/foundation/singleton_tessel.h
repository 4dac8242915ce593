#pragma once
// Base of scene components that exist once per process. Singleton finds or creates the
// component on a scene object named after the type and keeps it across scene loads. Once
// the live component has been destroyed other than by ForceDestroy, Singleton answers null
// with a warning for the rest of the process.
//
// Usage: class ShowLog : public SingletonTessel<ShowLog> { ... };

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "foundation/type_registry.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/engine/player.h"
#include "platform/engine/transform.h"

namespace orlimet {

template <class T>
class SingletonTessel : public platform::engine::Component {
 public:
  // The one component of T, created on first use; null once it has been destroyed.
  static platform::engine::Handle<T> Singleton();

  // The component's scene object and its transform, looked up again only once gone.
  platform::engine::Handle<platform::engine::GameObject> cachedGameObject() {
    if (!mGameObject) mGameObject = gameObject();
    return mGameObject;
  }
  platform::engine::Handle<platform::engine::Transform> cachedTransform() {
    if (!mTransform) mTransform = transform();
    return mTransform;
  }

  // Destroys the component's scene object so that the next Singleton creates a fresh one.
  void ForceDestroy() {
    mIsForcefullyDestroyed = true;
    platform::engine::Object::Destroy(gameObject());
  }

  // Forgets the instance and the destroyed mark of T (each test starts a fresh process).
  static void ResetForTests() {
    std::lock_guard lock(mInstanceLock);
    instance = {};
    mBuilding = {};
    mDestroyedOnApplicationQuit = false;
  }

 protected:
  SingletonTessel() = default;

  void Start() override {}
  // The editor's reset callback; the player never calls it.
  virtual void Reset() {
    mTransform = {};
    mGameObject = {};
    mIsInitialized = false;
    mIsForcefullyDestroyed = false;
  }
  void OnEnable() override {}
  void OnDisable() override {}
  void OnDestroy() override {
    auto live = instance.Weak().lock();
    if (live && static_cast<SingletonTessel*>(live.get()) == this && !mIsForcefullyDestroyed)
      mDestroyedOnApplicationQuit = true;
  }

  // Adopts this component as the instance, or destroys its scene object when another one
  // is the instance already.
  virtual void Init() {
    mIsInitialized = true;
    bool other;
    {
      std::lock_guard lock(mInstanceLock);
      if (!instance) instance = platform::engine::HandleOf(static_cast<T*>(this));
      other = static_cast<SingletonTessel*>(instance.Get()) != this;
    }
    if (other) {
      platform::engine::Object::Destroy(gameObject());
      return;
    }
    platform::engine::Object::DontDestroyOnLoad(gameObject());
  }

 private:
  static inline platform::engine::Handle<T> instance;
  // Recursive: the new component's own Awake may ask for Singleton again.
  static inline std::recursive_mutex mInstanceLock;
  static inline std::atomic<bool> mDestroyedOnApplicationQuit{false};
  // The scene object whose T is being added, so that such a nested call finds it.
  static inline platform::engine::Handle<platform::engine::GameObject> mBuilding;

  platform::engine::Handle<platform::engine::Transform> mTransform;
  platform::engine::Handle<platform::engine::GameObject> mGameObject;
  bool mIsInitialized = false;
  bool mIsForcefullyDestroyed = false;
};

template <class T>
platform::engine::Handle<T> SingletonTessel<T>::Singleton() {
  using namespace platform::engine;
  if (mDestroyedOnApplicationQuit) {
    Debug::LogWarning("[SingletonPattern] " + TextTypeName(typeid(T)) +
                      " instance is already destroyed.");
    return {};
  }
  std::shared_ptr<T> live;
  {
    std::lock_guard lock(mInstanceLock);
    live = instance.Lock();
    if (!live)
      if (auto building = mBuilding.Lock()) {
        live = building->template GetComponent<T>().Lock();
        if (live) instance = live;
      }
    if (!live) {
      std::vector<Handle<T>> found;
      if (auto* player = Player::Current()) found = player->scene().template FindObjectsOfType<T>();
      if (!found.empty()) {
        live = found.front().Lock();
        instance = live;
        for (size_t i = 1; i < found.size(); ++i)
          if (auto extra = found[i].Lock()) Object::Destroy(extra->gameObject());
      }
    }
    if (!live) {
      // Named at once: the component's Awake already sees its object's name.
      auto object = GameObject::Create(SimpleTypeName(typeid(T)));
      mBuilding = object;
      struct EndBuilding {
        ~EndBuilding() { mBuilding = {}; }
      } endBuilding;
      live = object->template AddComponent<T>().Lock();
      if (live) instance = live;
    }
  }
  if (live) {
    auto* base = static_cast<SingletonTessel*>(live.get());
    if (!base->mIsInitialized) base->Init();
  }
  return instance;
}

}  // namespace orlimet

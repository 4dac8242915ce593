#include "foundation/manager_center.h"

#include <atomic>
#include <type_traits>

#include "foundation/string_utils.h"

namespace orlimet {

// The registry is made only through Singleton().
static_assert(!std::is_default_constructible_v<ManagerCenter>, "class must contain a private constructor");

const std::vector<std::type_index> ManagerCenter::EmptyTypes{};

namespace {
std::mutex SyncRoot;
std::atomic<ManagerCenter*> s_Instance{nullptr};
}  // namespace

ManagerCenter& ManagerCenter::Singleton() {
  if (auto* instance = s_Instance.load(std::memory_order_acquire)) return *instance;
  std::lock_guard lock(SyncRoot);
  if (auto* instance = s_Instance.load(std::memory_order_relaxed)) return *instance;
  auto* instance = new ManagerCenter();  // lives for the process, as its managers do
  s_Instance.store(instance, std::memory_order_release);
  return *instance;
}

void ManagerCenter::Init(std::string_view methodName, bool editorRun) {
  {
    std::lock_guard lock(mutex_);
    if (managerConstructor) return;
  }
  std::string className = StringUtils::LinkText({methodName, "ManagerConstructor"});
  auto info = TypeRegistry::Instance().FindClass(className);
  if (!info) throw InvalidOperationError("class " + className + " not found");
  if (!info->construct || info->constructorIsPublic)
    throw InvalidOperationError("class " + className + " must contain a private constructor");

  std::shared_ptr<void> object = info->construct();
  if (!object) {
    std::lock_guard lock(mutex_);
    managerConstructor.reset();
    throw InvalidOperationError("class " + className + " instance is null");
  }
  auto constructor = TypeRegistry::As<IManagerConstructor>(*info, object);
  if (!constructor)
    throw InvalidCastError("class " + className + " does not implement IManagerConstructor");

  // Stored before it runs: a constructor whose Init fails is not run a second time.
  {
    std::lock_guard lock(mutex_);
    if (managerConstructor) return;
    managerConstructor = constructor;
  }
  constructor->Init(std::string(methodName), editorRun);
}

void ManagerCenter::Add(std::shared_ptr<IManager> manager) {
  if (!manager) return;
  std::string key = SimpleTypeName(typeid(*manager));
  std::shared_ptr<IManager> replaced;  // released outside the lock: its destructor may log
  std::lock_guard lock(mutex_);
  auto& slot = mManagers[key];
  replaced = std::move(slot);
  slot = std::move(manager);
}

std::shared_ptr<IManager> ManagerCenter::Find(const std::string& key) const {
  std::lock_guard lock(mutex_);
  auto it = mManagers.find(key);
  return it == mManagers.end() ? nullptr : it->second;
}

void ManagerCenter::Erase(const std::string& key) {
  std::shared_ptr<IManager> removed;  // released outside the lock: its destructor may log
  std::lock_guard lock(mutex_);
  auto it = mManagers.find(key);
  if (it == mManagers.end()) return;
  removed = std::move(it->second);
  mManagers.erase(it);
}

void ManagerCenter::ResetForTests() {
  auto& center = Singleton();
  std::map<std::string, std::shared_ptr<IManager>> managers;
  std::shared_ptr<IManagerConstructor> constructor;
  {
    std::lock_guard lock(center.mutex_);
    managers.swap(center.mManagers);
    constructor.swap(center.managerConstructor);
  }
}

}  // namespace orlimet

#pragma once
// The process-wide registry of managers, keyed by the simple name of each manager's class.
// It owns its managers for the life of the process; a replaced manager lives on for the
// callers that still hold it.

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "foundation/i_manager.h"
#include "foundation/i_manager_constructor.h"
#include "foundation/type_registry.h"

namespace orlimet {

class ManagerCenter {
 public:
  // Made once and never destroyed: the script may reach it by reference.
  static constexpr bool kScriptLivesForTheProcess = true;

  ManagerCenter(const ManagerCenter&) = delete;
  ManagerCenter& operator=(const ManagerCenter&) = delete;

  // The one registry, created at first use.
  static ManagerCenter& Singleton();

  // The empty parameter list of a parameterless constructor.
  static const std::vector<std::type_index> EmptyTypes;

  // Creates the class named methodName + "ManagerConstructor" from the TypeRegistry through
  // its non-public parameterless constructor and runs its Init, at most once per process.
  // Throws InvalidOperationError (no such class, a public or no parameterless constructor,
  // nothing created) or InvalidCastError (not an IManagerConstructor).
  void Init(std::string_view methodName, bool editorRun);

  // Stores the manager under its class's simple name, replacing any entry of that name.
  // Null is ignored.
  void Add(std::shared_ptr<IManager> manager);

  // The manager stored under the simple name of T, if it is a T; null otherwise.
  template <class T>
  std::shared_ptr<T> Get() const {
    return std::dynamic_pointer_cast<T>(Find(SimpleTypeName(typeid(T))));
  }

  // Removes the entry under the simple name of T. UnInit is not called.
  template <class T>
  void Remove() {
    Erase(SimpleTypeName(typeid(T)));
  }

  // Empties the registry and forgets the start-up constructor.
  static void ResetForTests();

 private:
  ManagerCenter() = default;
  std::shared_ptr<IManager> Find(const std::string& key) const;
  void Erase(const std::string& key);

  mutable std::mutex mutex_;
  std::map<std::string, std::shared_ptr<IManager>> mManagers;
  std::shared_ptr<IManagerConstructor> managerConstructor;
};

}  // namespace orlimet

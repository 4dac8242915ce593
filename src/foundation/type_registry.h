#pragma once
// Classes found by name at run time: a name -> factory table that also records whether the
// class's parameterless constructor is public, plus static text properties read by name.
// Nothing registers itself: each library offers a Register...(TypeRegistry&) call.

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

namespace orlimet {

// An operation that the object's state does not allow, as start-up failures are reported.
class InvalidOperationError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// An object that is not of the type it was asked for.
class InvalidCastError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// "a::b::C<x::Y>" -> "C<x::Y>": the class name without its namespaces.
std::string SimpleTypeName(std::string_view fullName);
std::string SimpleTypeName(const std::type_info& type);

class TypeRegistry {
 public:
  using StaticTextGetter = std::function<std::optional<std::string>()>;

  struct ClassInfo {
    std::string fullName;
    // Runs the parameterless constructor; may yield null. Empty when the class has none.
    std::function<std::shared_ptr<void>()> construct;
    bool constructorIsPublic = false;
    // Throws the object as a pointer to its registered class, so that a handler of any
    // public base class catches it: the one portable cast from an erased object.
    void (*throwAsRegistered)(void*) = nullptr;
  };

  static TypeRegistry& Instance();

  // A class whose public parameterless constructor the registry calls.
  template <class T>
  void RegisterClass(std::string fullName) {
    static_assert(std::is_default_constructible_v<T>, "give a factory for a non-public constructor");
    RegisterClass<T>(std::move(fullName), [] { return std::make_shared<T>(); });
  }
  // A class created by factory (write it inside the class to reach a private constructor).
  // The constructor counts as public when T is default-constructible from outside.
  template <class T, class Factory>
  void RegisterClass(std::string fullName, Factory factory) {
    ClassInfo info;
    info.fullName = fullName;
    info.construct = [factory = std::move(factory)]() -> std::shared_ptr<void> {
      std::shared_ptr<T> object = factory();
      return object;
    };
    info.constructorIsPublic = std::is_default_constructible_v<T>;
    info.throwAsRegistered = [](void* p) { throw static_cast<T*>(p); };
    Store(std::move(info));
  }
  // A class known by name that has no parameterless constructor.
  template <class T>
  void RegisterClassWithoutConstructor(std::string fullName) {
    ClassInfo info;
    info.fullName = std::move(fullName);
    info.throwAsRegistered = [](void* p) { throw static_cast<T*>(p); };
    Store(std::move(info));
  }

  // A static text property of a class, read by its two names.
  void RegisterStaticProperty(std::string typeName, std::string propertyName, StaticTextGetter getter);

  std::optional<ClassInfo> FindClass(std::string_view fullName) const;
  // The getter, or an empty function when none is registered under these names.
  StaticTextGetter FindStaticProperty(std::string_view typeName, std::string_view propertyName) const;

  // The object as an I, or null when its class does not derive from I.
  template <class I>
  static std::shared_ptr<I> As(const ClassInfo& info, const std::shared_ptr<void>& object) {
    if (!object || !info.throwAsRegistered) return nullptr;
    try {
      info.throwAsRegistered(object.get());
    } catch (I* p) {
      return std::shared_ptr<I>(object, p);
    } catch (...) {
    }
    return nullptr;
  }

  // Creates the named class as an I: null when the name is unknown, the class has no
  // parameterless constructor or the constructor yields nothing; InvalidCastError when the
  // class is not an I.
  template <class I>
  std::shared_ptr<I> Create(std::string_view fullName) const {
    auto info = FindClass(fullName);
    if (!info || !info->construct) return nullptr;
    auto object = info->construct();
    if (!object) return nullptr;
    auto result = As<I>(*info, object);
    if (!result) throw InvalidCastError("class " + info->fullName + " is not of the requested type");
    return result;
  }

 private:
  void Store(ClassInfo info);

  mutable std::mutex mutex_;
  std::map<std::string, ClassInfo, std::less<>> classes_;
  std::map<std::pair<std::string, std::string>, StaticTextGetter> properties_;
};

}  // namespace orlimet

#pragma once
// Weak handles to engine objects. The scene owns every object; a handle to a destroyed
// object reads as null, and reaching through it raises MissingReferenceError.

#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "platform/engine/log.h"

namespace platform::engine {

class MissingReferenceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}
  Handle(const std::shared_ptr<T>& p) : p_(p) {}
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Handle(const Handle<U>& other) : p_(other.Weak()) {}

  // The object, or null once it is destroyed (or was never set).
  std::shared_ptr<T> Lock() const {
    auto s = p_.lock();
    if (s && s->IsDestroyed()) return nullptr;
    return s;
  }
  T* Get() const { return Lock().get(); }
  explicit operator bool() const { return Lock() != nullptr; }
  bool IsNull() const { return Lock() == nullptr; }

  // Keeps the object alive to the end of the full expression.
  struct Pin {
    std::shared_ptr<T> p;
    T* operator->() const { return p.get(); }
  };
  Pin operator->() const {
    auto s = Lock();
    if (!s) throw MissingReferenceError("The object of type " + TextTypeName(typeid(T)) +
                                        " has been destroyed or was never set.");
    return Pin{std::move(s)};
  }

  template <class U>
  Handle<U> As() const {
    return Handle<U>(std::dynamic_pointer_cast<U>(p_.lock()));
  }

  const std::weak_ptr<T>& Weak() const { return p_; }
  bool SameAs(const Handle& o) const { return !p_.owner_before(o.p_) && !o.p_.owner_before(p_); }
  // Handles compare like engine objects: two destroyed objects both equal null.
  friend bool operator==(const Handle& a, const Handle& b) { return a.Get() == b.Get(); }
  friend bool operator==(const Handle& a, std::nullptr_t) { return a.IsNull(); }

 private:
  std::weak_ptr<T> p_;
};

}  // namespace platform::engine

#pragma once
// The source of the callback shapes the script may hand to host code, registered while the
// method manager loads the script. A script function reaches host code as a callback only in
// a shape registered here: the registry is the one place that says which shapes exist.

#include <functional>
#include <utility>

#include "platform/script/script_domain.h"

namespace orlimet {

class IMethodAdapter {
 public:
  virtual ~IMethodAdapter() = default;
  virtual void DelegaterRegister(platform::script::ScriptDomain* appDomain) = 0;
  virtual void CrossBindingAdaptorRegister(platform::script::ScriptDomain* appDomain) = 0;
};

// The base set of shapes: plain values, engine values, UI events and actions, the HTTP
// client's callbacks, timers, predicates and the JSON value factory.
class DefaultMethodAdapter : public IMethodAdapter {
 public:
  DefaultMethodAdapter() = default;
  void CrossBindingAdaptorRegister(platform::script::ScriptDomain* appDomain) override;
  // NullReferenceError without a domain, before anything is registered.
  void DelegaterRegister(platform::script::ScriptDomain* appDomain) override;

 protected:
  // Registers the convertor of callback type D: it wraps the standard shape that the
  // interpreter built around the script function into a D that forwards every call to it.
  template <class D>
  static void RegisterForwardingConvertor(platform::script::DelegateManager& dm) {
    using Standard = typename platform::script::CallbackTraits<D>::Standard;
    dm.RegisterDelegateConvertor<D>(&Forward<D, Standard>::Make);
  }

 private:
  template <class D, class Standard>
  struct Forward;
  template <class D, class R, class... A>
  struct Forward<D, std::function<R(A...)>> {
    std::function<R(A...)> captured;

    // Arguments pass as they are: values by copy, references and pointers unchanged.
    R operator()(A... args) const {
      if (!captured) throw platform::script::NullReferenceError("the forwarded script callback is absent");
      return captured(std::forward<A>(args)...);
    }
    static D Make(std::function<R(A...)> standard) { return D(Forward{std::move(standard)}); }
  };
};

}  // namespace orlimet

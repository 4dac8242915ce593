#pragma once
// The script domain: one Lua 5.4 state holding the loaded script assembly, its classes, the
// bindings of the host, the redirections, the delegate manager and the cross-binding adaptors.
//
// Ownership: the domain is held by shared ownership. Script objects, methods and callbacks
// that host code keeps refer to it without keeping it open: once its owner lets it go the
// state closes (after the running call returns, if the script released it from inside a
// call: nothing is freed under a running call), and calls through what is left raise
// ScriptError. Lua is entered on the main thread only.
//
// Loading: an assembly is Lua source text, loaded in text mode ("t"): precompiled chunks are
// refused. The script has the base, coroutine, table, string, math and utf8 libraries; there
// is no io, os, package or debug, no dofile or loadfile, and load accepts text only.
//
// Classes: the script declares classes with class(fullName, base), where base is a script
// class or a bound host class that has a cross-binding adaptor (HotFixAbsClass, ...):
//   local App = class("SharedLibary.ClientApp", HotFixAbsClass)
//   function App:Awake() ... end
// Methods are declared with ':' and found by name and parameter count (self not counted)
// along the script's class chain, which stops at the host base. App.new(...) makes an object
// and runs App:ctor(...) when there is one.
//
// Bindings: each subsystem binds its classes in one file, with one function:
//   void BindFoo(ScriptDomain& d) {
//     d.Class<Foo>("Orlimet.Foo").StaticFunction("Get", &Foo::Get).Method("Run", &Foo::Run);
//     d.Enum<Color>("Orlimet.Color", {{"Red", Color::Red}, {"Blue", Color::Blue}});
//   }
// Binding code includes platform/script/binder.h: ClassBinder there has every kind of member,
// and the bodies of the calls into the script (ScriptMethod::Invoke, ScriptFunction::Call) are
// there too. Host code that only keeps script values and the domain includes this header, which
// keeps the interpreter's C API out of sight.
// Redirections: RegisterRedirection installs a handler in place of a static function of a
// script-visible class for calls from the script. For one (class, name, parameter count) the
// first registration wins, redirection or binding: bindings never assign over a registered
// redirection.

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/script/script_limits.h"
#include "platform/script/script_value.h"

namespace platform::script {

template <class T>
class ClassBinder;
namespace detail {
struct DomainAccess;
}

// The interpreter's debugger endpoint. The shell uses the interpreter without its debugger:
// the requests are accepted and do nothing; no port is opened.
class DebugService {
 public:
  void StartDebugService(int port) { requestedPort_ = port; }
  void StopDebugService() { requestedPort_ = 0; }
  bool IsListening() const { return false; }
  int requestedPort() const { return requestedPort_; }

 private:
  int requestedPort_ = 0;
};

class ScriptDomain : public std::enable_shared_from_this<ScriptDomain> {
 public:
  static std::shared_ptr<ScriptDomain> Create();
  ~ScriptDomain();
  ScriptDomain(const ScriptDomain&) = delete;
  ScriptDomain& operator=(const ScriptDomain&) = delete;

  // Runs the assembly's text chunk. ScriptError when it does not compile, is not text, or
  // raises an error while it runs.
  void LoadAssembly(std::string_view bytes, std::string_view chunkName = "assembly");
  // Compiles the assembly's text chunk without running it; call the result to run it.
  // ScriptError when it does not compile or is not text.
  ScriptFunction CompileAssembly(std::string_view bytes, std::string_view chunkName = "assembly");
  // Runs a text chunk and gives its first result (tests and tools).
  ScriptValue Execute(std::string_view code, std::string_view chunkName = "chunk");

  // The binder of a host class (defined in binder.h, which binding files include).
  template <class T>
  ClassBinder<T> Class(std::string_view fullName);

  template <class E>
  void Enum(std::string_view fullName, std::initializer_list<std::pair<std::string_view, E>> values) {
    EnumFrom<E>(fullName, values);
  }
  // The same from any range of (name, value) pairs.
  template <class E, class Range>
  void Enum(std::string_view fullName, const Range& values) {
    EnumFrom<E>(fullName, values);
  }

  // Installs handler for script calls of className.member with parameterCount arguments.
  // False (and nothing changes) when that call already has a redirection or a binding, or
  // when handler is empty.
  bool RegisterRedirection(std::string_view className, std::string_view member, int parameterCount,
                           Redirection handler);
  bool HasRedirection(std::string_view className, std::string_view member, int parameterCount) const;

  DelegateManager& delegateManager();

  // Registers the adaptor through which host code sees script objects whose class derives
  // from Base. The factory gets the domain and the new script object. The first adaptor for a
  // base stays; false for a later one.
  template <class Base, class Adaptor>
  bool RegisterCrossBindingAdaptor(
      std::function<std::shared_ptr<Adaptor>(const std::shared_ptr<ScriptDomain>&, const ScriptObject&)> factory) {
    static_assert(std::is_base_of_v<Base, Adaptor>, "the adaptor derives from the adapted base");
    static_assert(std::is_base_of_v<CrossBindingAdaptorObject, Adaptor>, "the adaptor tells its script object");
    CrossBindingAdaptor a{detail::TypeSlot<Base>(), &typeid(Base), &typeid(Adaptor),
                          [f = std::move(factory)](const std::shared_ptr<ScriptDomain>& d,
                                                   const ScriptObject& o) -> std::shared_ptr<void> {
                            std::shared_ptr<Base> b = f(d, o);
                            return b;
                          }};
    return AddCrossBindingAdaptor(std::move(a));
  }
  // (adapted base type, adaptor type) of each registered adaptor, in registration order.
  std::vector<std::pair<const std::type_info*, const std::type_info*>> CrossBindingAdaptors() const;

  // A class declared by the script, or nullopt.
  std::optional<ScriptClass> FindClass(std::string_view fullName) const;
  // A new object of the script class: null when the class is not declared. ScriptError when its
  // constructor raises an error.
  ScriptObject CreateObject(std::string_view fullName);
  // A new object of the script class, as host code sees it: its adaptor for Base. Null when the
  // class is not declared or does not derive from Base.
  template <class Base>
  std::shared_ptr<Base> CreateInstance(std::string_view fullName) {
    ScriptObject o = CreateObject(fullName);
    if (!o) return nullptr;
    return std::static_pointer_cast<Base>(AdaptorFor(o, detail::TypeSlot<Base>()));
  }
  // The adaptor for Base of an existing script object (made on first use), or null.
  template <class Base>
  std::shared_ptr<Base> AdaptorOf(const ScriptObject& o) {
    return std::static_pointer_cast<Base>(AdaptorFor(o, detail::TypeSlot<Base>()));
  }

  DebugService& debugService() { return debugService_; }
  // A full collection.
  void CollectGarbage();
  // The memory the interpreter may hold while script code runs (kDefaultScriptMemoryLimit
  // until set).
  void SetMemoryLimit(std::size_t bytes);
  // From now on this domain's script code, its finalisers as the state closes among them,
  // reaches no host function (each call raises a script error): for a domain whose script
  // failed and must leave nothing behind.
  void CloseToHost();
  // A deadline of this domain alone (nullopt: none). Script code of this domain is stopped at
  // the earlier of it and the run's deadline (SetScriptDeadline), as that one stops it; being
  // stopped by this one is not ScriptDeadlineReached. Setting it clears DeadlineReached.
  void SetDeadline(std::optional<std::chrono::steady_clock::time_point> deadline);
  // Script code of this domain has been stopped by its own deadline or the run's.
  bool DeadlineReached() const;
  // Memory in use by the state, in bytes.
  std::size_t MemoryInUse() const;
  // A global value by dotted path ("SharedLibary.ClientApp"); nil when absent.
  ScriptValue Global(std::string_view dottedPath) const;

 private:
  friend struct detail::DomainAccess;
  // The binder's access to the state.
  lua_State* L() const;
  template <class E, class Range>
  void EnumFrom(std::string_view fullName, const Range& values) {
    std::vector<std::pair<std::string, long long>> v;
    for (const auto& [name, value] : values) v.emplace_back(std::string(name), static_cast<long long>(value));
    BindEnum(fullName, v);
  }
  void BindEnum(std::string_view fullName, const std::vector<std::pair<std::string, long long>>& values);
  ScriptDomain() = default;
  bool AddCrossBindingAdaptor(CrossBindingAdaptor adaptor);
  std::shared_ptr<void> AdaptorFor(const ScriptObject& o, int baseSlot);
  std::shared_ptr<DomainCore> core_;
  DebugService debugService_;
};

}  // namespace platform::script

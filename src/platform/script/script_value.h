#pragma once
// The values of the script that host code keeps: boxed values, script objects, classes, methods
// and functions, and the delegate manager. No Lua here. The calls into the script that these
// declare (ScriptMethod::Invoke, ScriptFunction::Call, ToCallback) have their bodies in binder.h,
// which only the script library and binding code include.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/script/script_error.h"

struct lua_State;  // opaque outside the binder

namespace platform::script {

class ScriptDomain;
class DomainCore;
class ScriptValue;
class ScriptObject;
class ScriptFunction;
class ScriptCoroutine;
class ScriptClass;
class ScriptMethod;
class CallContext;

namespace detail {

// The registry slot of no value (the interpreter's LUA_NOREF).
inline constexpr int kNoRef = -2;

// Process-wide small integer per C++ type: the binder's fast type key.
int NextTypeSlot();
template <class T>
int TypeSlot() {
  static const int slot = NextTypeSlot();
  return slot;
}

// A readable name of a type for diagnostics: "string", "int", the bound script name, or the
// demangled C++ name.
std::string TypeDisplayName(const std::type_info& type);

// A registry reference to one Lua value, released on the main thread.
class RefHolder {
 public:
  RefHolder(std::shared_ptr<DomainCore> core, int ref, int luaType);
  ~RefHolder();
  RefHolder(const RefHolder&) = delete;
  RefHolder& operator=(const RefHolder&) = delete;
  DomainCore* core() const { return raw_; }
  // The core's state (null once closed), readable without the core's definition.
  lua_State* const* state() const { return state_; }
  const std::shared_ptr<DomainCore>& coreShared() const { return core_; }
  int ref() const { return ref_; }
  int luaType() const { return luaType_; }

 private:
  std::shared_ptr<DomainCore> core_;
  DomainCore* raw_;
  lua_State* const* state_;
  int ref_;
  int luaType_;
};
using Ref = std::shared_ptr<RefHolder>;

}  // namespace detail

// An object of the host that wraps a script object (a cross-binding adaptor). Handing it to the
// script hands over the script object itself.
class CrossBindingAdaptorObject {
 public:
  virtual ~CrossBindingAdaptorObject() = default;
  virtual ScriptObject GetInstance() const = 0;
};

// Any script value: nil, a boolean, an integer, a number, a string, or a reference to a table,
// function, coroutine or userdata.
class ScriptValue {
 public:
  enum class Kind { Nil, Boolean, Integer, Number, String, Table, Function, Thread, Userdata };
  ScriptValue() = default;
  static ScriptValue FromBool(bool b);
  static ScriptValue FromInteger(long long i);
  static ScriptValue FromNumber(double d);
  static ScriptValue FromString(std::string s);

  Kind kind() const { return kind_; }
  bool IsNil() const { return kind_ == Kind::Nil; }
  bool IsBool() const { return kind_ == Kind::Boolean; }
  bool IsInteger() const { return kind_ == Kind::Integer; }
  bool IsNumber() const { return kind_ == Kind::Integer || kind_ == Kind::Number; }
  bool IsString() const { return kind_ == Kind::String; }
  bool IsTable() const { return kind_ == Kind::Table; }
  bool IsFunction() const { return kind_ == Kind::Function; }

  // Exact reads: InvalidCastError for another kind (nil included).
  bool AsBool() const;
  long long AsInteger() const;
  int AsInt32() const;  // an integer in the 32-bit range
  double AsNumber() const;
  const std::string& AsString() const;
  // The text form the script's tostring gives.
  std::string ToText() const;

  // Internal.
  static ScriptValue FromStack(lua_State* L, int idx);
  void Push(lua_State* L) const;
  const detail::Ref& ref() const { return ref_; }

 private:
  Kind kind_ = Kind::Nil;
  bool b_ = false;
  long long i_ = 0;
  double d_ = 0;
  std::string s_;
  detail::Ref ref_;
};

// A method of a script class, found by name and parameter count.
class ScriptMethod {
 public:
  // No method: calling it raises NullReferenceError.
  ScriptMethod() = default;
  explicit operator bool() const { return fnRef_ >= 0; }
  const std::string& Name() const { return name_; }
  int ParameterCount() const { return parameterCount_; }
  // Calls the method on self. A script error becomes a ScriptError.
  template <class... A>
  void Invoke(const ScriptObject& self, A&&... args) const;
  // The same, keeping the first result as a boxed value.
  template <class... A>
  ScriptValue InvokeWithResult(const ScriptObject& self, A&&... args) const;
  // The same with an argument list of any length.
  ScriptValue InvokeWithList(const ScriptObject& self, const std::vector<ScriptValue>& args) const;

  // Internal.
  ScriptMethod(detail::Ref fn, std::string name, int parameterCount)
      : fnRef_(fn->ref()), core_(fn->core()), fn_(std::move(fn)), name_(std::move(name)), parameterCount_(parameterCount) {}

 private:
  template <int NResults, class... A>
  void CallRaw(const ScriptObject& self, ScriptValue* out, A&&... args) const;
  // The call path's fields first: one cache line per call.
  int fnRef_ = detail::kNoRef;
  DomainCore* core_ = nullptr;
  detail::Ref fn_;
  std::string name_;
  int parameterCount_ = 0;
};

// A class declared by the script with class(fullName, base).
class ScriptClass {
 public:
  const std::string& FullName() const { return fullName_; }
  // The method of that name and parameter count (not counting self), the class's own or one of
  // its script base classes'; the search stops at the host base. nullopt when there is none.
  std::optional<ScriptMethod> FindMethod(std::string_view name, int parameterCount) const;
  std::optional<ScriptClass> BaseClass() const;
  // The script name of the host class at the root of the chain, or "" when there is none.
  std::string HostBaseName() const;

  // Internal.
  ScriptClass(detail::Ref table, std::string fullName) : table_(std::move(table)), fullName_(std::move(fullName)) {}
  const detail::Ref& ref() const { return table_; }

 private:
  detail::Ref table_;
  std::string fullName_;
};

// An instance of a script class (a table whose metatable is its class).
class ScriptObject {
 public:
  ScriptObject() = default;
  explicit operator bool() const { return ref_ != nullptr; }
  // nullopt for a table that is not an instance of a declared class.
  std::optional<ScriptClass> Class() const;
  std::optional<ScriptMethod> FindMethod(std::string_view name, int parameterCount) const;
  // The script's text form (runs its ToString when it has one).
  std::string ToText() const;
  // A field of the object (for diagnostics and tests).
  ScriptValue Field(std::string_view name) const;
  bool SameAs(const ScriptObject& other) const;
  // The domain is still open.
  bool Alive() const { return rawState_ && *rawState_; }

  // Internal.
  explicit ScriptObject(detail::Ref ref)
      : rawRef_(ref ? ref->ref() : detail::kNoRef), rawState_(ref ? ref->state() : nullptr), ref_(std::move(ref)) {}
  const detail::Ref& ref() const { return ref_; }
  // The registry slot, kept beside the reference for the call path.
  int rawRef() const { return rawRef_; }

 private:
  int rawRef_ = detail::kNoRef;
  lua_State* const* rawState_ = nullptr;  // the core's state, for Alive
  detail::Ref ref_;
};

// A script function value.
class ScriptFunction {
 public:
  ScriptFunction() = default;
  explicit operator bool() const { return ref_ != nullptr; }
  // Calls it; R = void, ScriptValue, or any type a bound function could take as a parameter.
  template <class R = void, class... A>
  R Call(A&&... args) const;
  // Declared parameters; -1 for a vararg or host function.
  int ParameterCount() const;
  // The identity of the function value (the same function handed over twice compares equal).
  const void* Identity() const { return identity_; }

  ScriptFunction(detail::Ref ref, const void* identity) : ref_(std::move(ref)), identity_(identity) {}
  const detail::Ref& ref() const { return ref_; }

 private:
  detail::Ref ref_;
  const void* identity_ = nullptr;
};

// A script coroutine, or a function to run as one, handed over to become a routine.
class ScriptCoroutine {
 public:
  ScriptCoroutine() = default;
  explicit operator bool() const { return ref_ != nullptr; }
  // The identity of the coroutine (two handovers of the same coroutine compare equal).
  const void* Identity() const { return identity_; }

  ScriptCoroutine(detail::Ref ref, const void* identity) : ref_(std::move(ref)), identity_(identity) {}
  const detail::Ref& ref() const { return ref_; }

 private:
  detail::Ref ref_;
  const void* identity_ = nullptr;
};

// The callback of type D around a script function, through its domain's delegate manager
// (DelegateAdapterError when the shape has no adapter or D no convertor). Null for null.
template <class D>
D ToCallback(const ScriptFunction& fn);

// The text form of any argument: for parameters of type "object" that are only shown.
struct TextOf {
  std::string text;
  bool isNull = false;
};

// The remaining arguments as one list ("params" parameters); one array table also works.
template <class T>
struct VarArgs {
  std::vector<T> items;
};

// ---------------------------------------------------------------------------------------
// Callback types. A target type D of a script callback is std::function<R(A...)> (a
// standard shape) or a class with `using StandardShape = std::function<R(A...)>` that a
// registered convertor builds from the standard shape.

template <class D, class = void>
struct CallbackTraits {
  static constexpr bool isCallback = false;
  static constexpr bool isStandard = false;
};
template <class R, class... A>
struct CallbackTraits<std::function<R(A...)>> {
  static constexpr bool isCallback = true;
  static constexpr bool isStandard = true;
  using Standard = std::function<R(A...)>;
};
template <class D>
struct CallbackTraits<D, std::void_t<typename D::StandardShape>> {
  static constexpr bool isCallback = true;
  static constexpr bool isStandard = false;
  using Standard = typename D::StandardShape;
};

// The script domain's delegate manager: which shapes a script function may take when it is
// handed to host code. An Action with parameters needs a method adapter for its exact list, a
// Func (with or without parameters) a function adapter for its list and result, and a target
// that is not a standard shape also a convertor. The first adapter for a list stays; a later
// convertor for a type replaces the earlier one.
class DelegateManager {
 public:
  template <class... A>
  void RegisterMethodDelegate() {
    static_assert(sizeof...(A) >= 1 && sizeof...(A) <= 4, "a method adapter takes 1 to 4 parameters");
    AddKey(methods_, {detail::TypeSlot<std::remove_cvref_t<A>>()...}, {&typeid(A)...}, nullptr);
  }
  // Sig = R(A...), 0 to 4 parameters.
  template <class Sig>
  void RegisterFunctionDelegate() {
    RegisterFunctionImpl(static_cast<Sig*>(nullptr));
  }
  // Convert: D(CallbackTraits<D>::Standard). Refused with NotSupportedError when D is not a
  // callback type.
  template <class D, class F>
  void RegisterDelegateConvertor(F&& convert);

  template <class... A>
  bool HasMethodDelegate() const {
    return methods_.count({detail::TypeSlot<std::remove_cvref_t<A>>()...}) > 0;
  }
  template <class Sig>
  bool HasFunctionDelegate() const {
    return HasFunctionImpl(static_cast<Sig*>(nullptr));
  }
  template <class D>
  bool HasConvertor() const {
    return convertors_.count(detail::TypeSlot<D>()) > 0;
  }
  std::size_t MethodDelegateCount() const { return methods_.size(); }
  std::size_t FunctionDelegateCount() const { return functions_.size(); }
  std::size_t ConvertorCount() const { return convertors_.size(); }
  // Registrations in the order they were first made, as readable shapes ("Action<int, string>",
  // "Func<string, bool>", "Convertor<...>").
  const std::vector<std::string>& RegistrationLog() const { return log_; }

  // Builds the callback of type D around a script function; DelegateAdapterError when the
  // shape has no adapter or D no convertor.
  template <class D>
  D Convert(const ScriptFunction& fn) const;

 private:
  template <class R, class... A>
  void RegisterFunctionImpl(R (*)(A...)) {
    static_assert(sizeof...(A) <= 4, "a function adapter takes 0 to 4 parameters");
    AddKey(functions_, {detail::TypeSlot<std::remove_cvref_t<A>>()..., detail::TypeSlot<std::remove_cvref_t<R>>()},
           {&typeid(A)...}, &typeid(R));
  }
  template <class R, class... A>
  bool HasFunctionImpl(R (*)(A...)) const {
    return functions_.count({detail::TypeSlot<std::remove_cvref_t<A>>()..., detail::TypeSlot<std::remove_cvref_t<R>>()}) > 0;
  }
  template <class R, class... A>
  std::function<R(A...)> BuildStandard(const ScriptFunction& fn, std::function<R(A...)>*) const;
  void AddKey(std::set<std::vector<int>>& keys, std::vector<int> key, std::vector<const std::type_info*> params,
              const std::type_info* result);
  static std::string Shape(std::vector<const std::type_info*> params, const std::type_info* result);

  std::set<std::vector<int>> methods_;
  std::set<std::vector<int>> functions_;
  std::unordered_map<int, std::shared_ptr<void>> convertors_;  // slot of D -> std::function<D(Standard)>
  std::vector<std::string> log_;
};

template <class D, class F>
void DelegateManager::RegisterDelegateConvertor(F&& convert) {
  if constexpr (!CallbackTraits<D>::isCallback) {
    throw NotSupportedError(detail::TypeDisplayName(typeid(D)) +
                            " is not a callback type: a convertor needs a target with a standard shape");
  } else {
    using S = typename CallbackTraits<D>::Standard;
    int slot = detail::TypeSlot<D>();
    bool had = convertors_.count(slot) > 0;
    convertors_[slot] = std::make_shared<std::function<D(S)>>(std::forward<F>(convert));
    if (!had) log_.push_back("Convertor<" + detail::TypeDisplayName(typeid(D)) + ">");
  }
}

using Redirection = std::function<void(CallContext&)>;

struct CrossBindingAdaptor {
  int baseSlot;
  const std::type_info* baseType;
  const std::type_info* adaptorType;
  std::function<std::shared_ptr<void>(const std::shared_ptr<ScriptDomain>&, const ScriptObject&)> factory;
};

// The context of a redirected call, for the redirection's handler.
class CallContext {
 public:
  CallContext(lua_State* L, int first, int count) : L_(L), first_(first), count_(count) {}
  int ArgCount() const { return count_; }
  // Argument i (0-based) as a bound function's parameter of type T would read it.
  template <class T>
  T Arg(int i) const;  // defined in binder.h
  bool ArgIsNil(int i) const;
  // The text form of argument i: its tostring, "null" for nil.
  std::string ArgText(int i) const;
  // The traceback of the script code that made the call.
  std::string StackTrace() const;

 private:
  lua_State* L_;
  int first_;
  int count_;
};

}  // namespace platform::script

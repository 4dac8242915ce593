#pragma once
// Template bodies of the binder that need every declaration of binder.h. Included by it.

#include "platform/dispatch/main_thread_dispatcher.h"

namespace platform::script {

namespace detail {

// Pushes the traceback handler and returns its index, or returns 0 when the handler kept at the
// bottom of the main stack serves (no script function is running). Calls into Lua put it
// below the function.
int PushTracebackSlow(lua_State* L);
inline int PushTraceback(lua_State* L) {
  DomainCore& core = CoreOf(L);
  // Outside any running script function the handler kept at the bottom of the main stack
  // serves: no push and no removal on the hot path of host-to-script calls. Host code runs
  // inside a script function only through the binder's host functions, which count
  // themselves.
  if (L == core.L && core.hostCallDepth == 0) return 0;
  return PushTracebackSlow(L);
}
// A protected call of the function and nargs arguments (above the handler at handlerIdx when
// one was pushed). On success a pushed handler is removed and nresults values stay; on error
// the stack is restored to where it was before the handler (or the function) and a
// ScriptError is thrown.
[[noreturn]] void ThrowCallError(lua_State* L, int handlerIdx, int status);
inline void PCall(lua_State* L, int handlerIdx, int nargs, int nresults) {
  int status;
  {
    ScriptRunScope run(CoreOf(L), true);
    status = lua_pcall(L, nargs, nresults, handlerIdx ? handlerIdx : 1);
  }
  if (status != LUA_OK) [[unlikely]]
    ThrowCallError(L, handlerIdx, status);
  if (handlerIdx) lua_remove(L, handlerIdx);
}

// An object handed to the script by non-const reference (event data) is the object itself for
// the duration of the call, not a copy that would lose its dynamic type; so is one that cannot
// be copied. Either reads as gone once the call returns.
template <class A>
void PushArg(lua_State* L, CallLease& lease, A&& a) {
  using D = std::decay_t<A>;
  if constexpr (std::is_lvalue_reference_v<A> && kIsBoundClass<D> && !kIsEngineObject<D> &&
                ((!std::is_const_v<std::remove_reference_t<A>> && std::is_polymorphic_v<D>) ||
                 !std::is_copy_constructible_v<D>))
    PushWithin(L, &a, lease.Lifetime());
  else if constexpr (kIsHostPointer<D>)
    PushWithin(L, a, lease.Lifetime());
  else
    Convert<D>::Push(L, std::forward<A>(a));
}

// Restores the stack top on every exit.
struct TopGuard {
  lua_State* L;
  int top;
  explicit TopGuard(lua_State* l) : L(l), top(lua_gettop(l)) {}
  ~TopGuard() { lua_settop(L, top); }
};

template <class R, class... A>
int CallHostFunction(lua_State* L, void* fn) {
  auto& f = *static_cast<std::function<R(A...)>*>(fn);
  return Invoke<false>(L, f, 1);
}

}  // namespace detail

template <int NResults, class... A>
void ScriptMethod::CallRaw(const ScriptObject& self, ScriptValue* out, A&&... args) const {
  DomainCore* core = core_;
  if (!core) throw NullReferenceError("a null script method was called");
  core->EnsureCallable();
  if (self.rawRef() < 0) throw NullReferenceError("script method '" + name_ + "' called on a null object");
  lua_State* L = core->L;
  CallScope scope(core);
  detail::CallLease lease;
  int h = detail::PushTraceback(L);
  lua_rawgeti(L, LUA_REGISTRYINDEX, fnRef_);
  lua_rawgeti(L, LUA_REGISTRYINDEX, self.rawRef());
  (detail::PushArg(L, lease, std::forward<A>(args)), ...);
  detail::PCall(L, h, 1 + static_cast<int>(sizeof...(A)), NResults);
  if constexpr (NResults == 1) {
    *out = ScriptValue::FromStack(L, -1);
    lua_pop(L, 1);
  }
}

template <class... A>
void ScriptMethod::Invoke(const ScriptObject& self, A&&... args) const {
  CallRaw<0>(self, nullptr, std::forward<A>(args)...);
}

template <class... A>
ScriptValue ScriptMethod::InvokeWithResult(const ScriptObject& self, A&&... args) const {
  ScriptValue out;
  CallRaw<1>(self, &out, std::forward<A>(args)...);
  return out;
}

template <class R, class... A>
R ScriptFunction::Call(A&&... args) const {
  if (!ref_) throw NullReferenceError("a null script function was called");
  DomainCore* core = ref_->core();
  core->EnsureCallable();
  lua_State* L = core->L;
  CallScope scope(core);
  detail::TopGuard guard(L);
  detail::CallLease lease;
  int h = detail::PushTraceback(L);
  detail::PushRef(L, ref_);
  (detail::PushArg(L, lease, std::forward<A>(args)), ...);
  constexpr int n = std::is_void_v<R> ? 0 : 1;
  detail::PCall(L, h, static_cast<int>(sizeof...(A)), n);
  if constexpr (std::is_void_v<R>) {
    return;
  } else if constexpr (std::is_same_v<R, ScriptValue>) {
    return ScriptValue::FromStack(L, -1);
  } else {
    using D = std::remove_cvref_t<R>;
    try {
      return static_cast<R>(Convert<D>::Get(L, -1));
    } catch (const ArgumentError& e) {
      throw ArgumentError("bad result of a script function (" + e.Problem() + ")");  // not an argument
    }
  }
}

template <class R, class... A>
std::function<R(A...)> DelegateManager::BuildStandard(const ScriptFunction& fn, std::function<R(A...)>*) const {
  if constexpr (std::is_void_v<R>) {
    if constexpr (sizeof...(A) > 0) {
      if (!HasMethodDelegate<A...>())
        throw DelegateAdapterError("no method adapter is registered for " +
                                   Shape({&typeid(A)...}, nullptr) +
                                   "; register it with RegisterMethodDelegate before handing such a function over");
    }
  } else {
    if (!HasFunctionDelegate<R(A...)>())
      throw DelegateAdapterError("no function adapter is registered for " + Shape({&typeid(A)...}, &typeid(R)) +
                                 "; register it with RegisterFunctionDelegate before handing such a function over");
  }
  int declared = fn.ParameterCount();
  if (declared >= 0 && declared != static_cast<int>(sizeof...(A)))
    throw DelegateAdapterError("the script function takes " + std::to_string(declared) +
                               " parameters, but the callback passes " + std::to_string(sizeof...(A)));
  return [target = fn](A... args) -> R {
    if (!target.ref()->core()->OnMainThread()) {
      if constexpr (std::is_void_v<R> && (std::is_copy_constructible_v<std::decay_t<A>> && ...)) {
        // Lua is entered on the main thread only: the call runs there during a later frame,
        // with copies of the arguments.
        platform::dispatch::MainThreadDispatcher::Instance().Enqueue(
            [target, values = std::make_tuple(std::decay_t<A>(args)...)]() mutable {
              std::apply([&](auto&... a) { target.template Call<void>(a...); }, values);
            });
        return;
      } else if constexpr (std::is_void_v<R>) {
        throw ScriptError("a script callback was called off the main thread with arguments that cannot be copied");
      } else {
        throw ScriptError("a script callback with a result was called off the main thread");
      }
    }
    return target.template Call<R>(std::forward<A>(args)...);
  };
}

template <class D>
D DelegateManager::Convert(const ScriptFunction& fn) const {
  static_assert(CallbackTraits<D>::isCallback, "Convert<D>: D is not a callback type");
  using S = typename CallbackTraits<D>::Standard;
  if constexpr (CallbackTraits<D>::isStandard) {
    return BuildStandard(fn, static_cast<S*>(nullptr));
  } else {
    auto it = convertors_.find(detail::TypeSlot<D>());
    if (it == convertors_.end())
      throw DelegateAdapterError("no convertor is registered for the callback type " +
                                 detail::TypeDisplayName(typeid(D)));
    S standard = BuildStandard(fn, static_cast<S*>(nullptr));
    const auto& convert = *static_cast<const std::function<D(S)>*>(it->second.get());
    return convert(std::move(standard));
  }
}

template <class D>
D ToCallback(const ScriptFunction& fn) {
  if (!fn) return D{};
  return fn.ref()->core()->delegates.template Convert<D>(fn);
}

template <class D>
D Convert<D, std::enable_if_t<CallbackTraits<D>::isCallback>>::Get(lua_State* L, int idx) {
  if (lua_isnoneornil(L, idx)) return D{};
  if constexpr (CallbackTraits<D>::isStandard) {
    if (void* host = detail::HostFunctionOf(L, idx, detail::TypeSlot<D>())) return *static_cast<D*>(host);
  }
  if (lua_type(L, idx) != LUA_TFUNCTION) detail::ThrowArgument(L, idx, "function");
  ScriptFunction fn(detail::MakeRef(L, idx), lua_topointer(L, idx));
  return detail::CoreOf(L).delegates.template Convert<D>(fn);
}

}  // namespace platform::script

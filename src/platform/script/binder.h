#pragma once
// The binder: the one piece of code that touches the Lua stack. It turns C++ functions,
// properties, enums and objects into Lua values and back, and makes every call across the
// boundary safe:
//   - every C++ function called from Lua runs inside a wrapper that turns a C++ exception
//     into a Lua error raised after the C++ frames are gone;
//   - every call into Lua is a protected call whose error becomes a ScriptError;
//   - no lua_error crosses a C++ frame with a destructor (Debian's Lua is C and longjmps),
//     and no C++ exception crosses a Lua frame.
// Arguments are read with plain type tests, never with luaL_check* (which would longjmp).
// Only an allocation failure inside the Lua library itself can still raise from a push.
//
// Value mapping (C++ <-> Lua):
//   bool <-> boolean; integers and enums <-> integer (range-checked); float/double <-> number;
//   std::string, std::string_view, const char* <-> string; std::vector<uint8_t> <-> string;
//   std::optional<T> <-> T or nil; std::vector<T> <-> array table (copied);
//   std::map/unordered_map<std::string, V> <-> table (copied);
//   std::shared_ptr<T> of a bound class <-> userdata (null -> nil); T by value <-> a copy;
//   T* and T& <- userdata; engine objects (Handle<T>, or any pointer to a platform::engine::Object)
//   <-> userdata that holds a weak handle: the script never keeps a scene object alive, and a
//   destroyed one reads as null;
//   no raw reference reaches the script unguarded: a bound object that a method returns by
//   reference (or pointer) is taken to live inside the object the method was called on and
//   reads as gone with it; one handed to a script function by reference reads as gone once
//   that call returns. Static members return shared_ptr or Handle, never a reference, except
//   to an object that is never destroyed (kScriptLivesForTheProcess);
//   std::function<R(A...)> <- a script function (through the delegate manager), -> a function;
//   ScriptValue/ScriptObject/ScriptFunction/ScriptCoroutine <-> any value / a script object /
//   a function / a coroutine or function; TextOf <- any value's text form; VarArgs<T> <- the
//   remaining arguments (or one array table).


#include <lua.hpp>

#include <atomic>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "platform/engine/handle.h"
#include "platform/engine/object.h"
#include "platform/script/script_domain.h"
#include "platform/script/script_error.h"
#include "platform/script/script_limits.h"
#include "platform/script/script_value.h"

namespace platform::script {

static_assert(detail::kNoRef == LUA_NOREF);

namespace detail {

const char* LuaTypeName(lua_State* L, int idx);

// Takes a reference to the value at idx (which stays on the stack).
Ref MakeRef(lua_State* L, int idx);
void PushRef(lua_State* L, const Ref& ref);

struct ClassInfo;
struct DomainWatch;

// What a userdata holds: a pointer to an object of cls's type and what keeps it alive.
// The kind says what keeps it alive; a member box points into that owner rather than at it.
struct Box {
  enum class Kind : unsigned char { Shared, Weak, Engine };
  ClassInfo* cls = nullptr;
  void* ptr = nullptr;
  Kind kind = Kind::Shared;
  bool member = false;
  std::shared_ptr<void> owner;                       // Shared
  std::weak_ptr<void> weak;                          // Weak
  std::weak_ptr<platform::engine::Object> engine;    // Engine
};

// The liveness part of the box at idx (a script object: of its adaptor), for an object that
// lives inside it. NotSupportedError for a value that is neither.
Box LifetimeOf(lua_State* L, int idx);

// Objects handed to a script function by reference are leased for that call: they read as
// gone once it returns, whatever the script kept.
class CallLease {
 public:
  const Box& Lifetime() {
    if (!token_) {
      token_ = std::make_shared<char>();
      lifetime_.kind = Box::Kind::Weak;
      lifetime_.weak = token_;
    }
    return lifetime_;
  }

 private:
  std::shared_ptr<void> token_;
  Box lifetime_;
};

struct BaseLink {
  ClassInfo* base;
  void* (*upcast)(void*);
};

struct ClassInfo {
  std::string scriptName;  // empty for a type that is not bound (an opaque value)
  std::string displayName;  // the script name, or the C++ name of an opaque type
  int slot = -1;           // -1 for a name reserved before its type was bound
  const std::type_info* type = nullptr;
  std::vector<BaseLink> bases;
  void* (*fromEngineObject)(platform::engine::Object*) = nullptr;
  int metatableRef = LUA_NOREF;
  int methodsRef = LUA_NOREF;
  int gettersRef = LUA_NOREF;
  int settersRef = LUA_NOREF;
  int classTableRef = LUA_NOREF;  // the script-visible table; LUA_NOREF for opaque types
  int staticGettersRef = LUA_NOREF;
  int staticSettersRef = LUA_NOREF;
};

// The object of cls's type at p as an object of the type with targetSlot, walking the bound
// bases; nullopt when cls does not derive from that type.
std::optional<void*> CastTo(const ClassInfo* cls, void* p, int targetSlot);

// The box of a userdata made by the binder at idx, or null for any other value.
Box* ToBox(lua_State* L, int idx);
// The live object pointer of a box (null once released or destroyed).
void* LivePtr(const Box& box);
// Pushes a new userdata for box, reusing the existing userdata of the same object.
void PushBox(lua_State* L, Box&& box);

DomainCore& CoreOf(lua_State* L);
// Pushes a text that host code hands the script: refused (ScriptError "not enough memory")
// when it is larger than what the memory cap leaves, as the script's own allocation would be.
void PushText(lua_State* L, const char* data, std::size_t size);

ClassInfo* ClassForSlot(lua_State* L, int slot, const std::type_info& type);
ClassInfo* ClassForDynamicType(lua_State* L, const std::type_info& type);

template <class T>
ClassInfo* ClassFor(lua_State* L) {
  return ClassForSlot(L, TypeSlot<T>(), typeid(T));
}

// The text form of any value, with metamethods run inside a protected call.
std::string SafeToString(lua_State* L, int idx);

[[noreturn]] void ThrowArgument(lua_State* L, int idx, std::string_view expected);
// The name the script knows a host class by: its bound name, or a readable one.
std::string ClassNameFor(lua_State* L, int slot, const std::type_info& type);
[[noreturn]] void ThrowArgumentFor(lua_State* L, int idx, int slot, const std::type_info& type);

// The adaptor object of a script object table for the adapted base with baseSlot, made on
// first use; null when the object's class does not derive from that base.
std::shared_ptr<void> AdaptorOf(lua_State* L, int idx, int baseSlot);

// Pushes the script instance wrapped by an adaptor object.
void PushAdaptorInstance(lua_State* L, const void* adaptorObject);

}  // namespace detail

// ---------------------------------------------------------------------------------------
// Conversions. Convert<T> has Push(L, value) and Get(L, idx); Get throws ArgumentError,
// NullReferenceError or DelegateAdapterError for a value it cannot take.

template <class T, class = void>
struct Convert;

template <class T>
inline constexpr bool kIsEngineObject = std::is_base_of_v<platform::engine::Object, T>;

// A class with `static constexpr bool kScriptHeldWeakly = true;` is held weakly by the script,
// like an engine object: for objects that own the domain (a strong hold from inside the
// domain would keep it open for ever).
template <class T>
inline constexpr bool kHeldWeakly = requires { T::kScriptHeldWeakly; };

// A class with `static constexpr bool kScriptLivesForTheProcess = true;` has one object that is
// never destroyed: a static member may hand it over by reference.
template <class T>
inline constexpr bool kLivesForTheProcess = requires { T::kScriptLivesForTheProcess; };

namespace detail {

template <class T>
void PushShared(lua_State* L, const std::shared_ptr<T>& p) {
  if (!p) {
    lua_pushnil(L);
    return;
  }
  if constexpr (std::is_polymorphic_v<T>) {
    if (auto* a = dynamic_cast<const CrossBindingAdaptorObject*>(p.get())) {
      PushAdaptorInstance(L, a);
      return;
    }
  }
  Box box;
  box.cls = ClassFor<T>(L);
  box.ptr = const_cast<void*>(static_cast<const void*>(p.get()));
  if constexpr (std::is_polymorphic_v<T>) {
    if (typeid(*p) != typeid(T))
      if (ClassInfo* dyn = ClassForDynamicType(L, typeid(*p))) {
        box.cls = dyn;
        box.ptr = const_cast<void*>(dynamic_cast<const void*>(p.get()));
      }
  }
  if constexpr (kIsEngineObject<T>) {
    box.kind = Box::Kind::Engine;
    box.engine = std::const_pointer_cast<std::remove_const_t<T>>(p);
  } else if constexpr (kHeldWeakly<std::remove_const_t<T>>) {
    box.kind = Box::Kind::Weak;
    box.weak = std::const_pointer_cast<std::remove_const_t<T>>(p);
  } else {
    box.kind = Box::Kind::Shared;
    box.owner = std::const_pointer_cast<std::remove_const_t<T>>(p);
  }
  PushBox(L, std::move(box));
}

// An engine object is always held weakly, whatever the C++ side hands over.
template <class T>
void PushEngineObject(lua_State* L, T* p) {
  if (!p) {
    lua_pushnil(L);
    return;
  }
  PushShared(L, std::static_pointer_cast<T>(const_cast<std::remove_const_t<T>*>(p)->shared_from_this()));
}

// An object that lives inside another (or for one call): it reads as gone with lifetime.
template <class T>
void PushWithin(lua_State* L, T* p, const Box& lifetime) {
  if (!p) {
    lua_pushnil(L);
    return;
  }
  if constexpr (kIsEngineObject<T>) {
    PushEngineObject(L, p);
  } else {
    if constexpr (std::is_polymorphic_v<T>)
      if (auto* a = dynamic_cast<const CrossBindingAdaptorObject*>(p)) {
        PushAdaptorInstance(L, a);
        return;
      }
    Box box;
    box.cls = ClassFor<std::remove_const_t<T>>(L);
    box.ptr = const_cast<void*>(static_cast<const void*>(p));
    if constexpr (std::is_polymorphic_v<T>) {
      if (typeid(*p) != typeid(T))
        if (ClassInfo* dyn = ClassForDynamicType(L, typeid(*p))) {
          box.cls = dyn;
          box.ptr = const_cast<void*>(dynamic_cast<const void*>(p));
        }
    }
    box.kind = lifetime.kind;
    box.member = true;
    box.owner = lifetime.owner;
    box.weak = lifetime.weak;
    box.engine = lifetime.engine;
    PushBox(L, std::move(box));
  }
}

// The object at idx as a T*, or null for nil. Throws for a value of another type.
template <class T>
T* GetPointer(lua_State* L, int idx, std::shared_ptr<void>* keepAlive = nullptr) {
  int t = lua_type(L, idx);
  if (t == LUA_TNIL || t == LUA_TNONE) return nullptr;
  if (t == LUA_TTABLE) {
    auto adaptor = AdaptorOf(L, idx, TypeSlot<T>());
    if (!adaptor) ThrowArgumentFor(L, idx, TypeSlot<T>(), typeid(T));
    if (keepAlive) *keepAlive = adaptor;
    return static_cast<T*>(adaptor.get());
  }
  Box* box = ToBox(L, idx);
  if (!box) ThrowArgumentFor(L, idx, TypeSlot<T>(), typeid(T));
  std::optional<void*> cast;
  if (box->kind == Box::Kind::Engine && !box->member && box->cls->slot != TypeSlot<T>()) {
    // Engine objects are checked by their dynamic type: a handle to a base may hold a derived
    // object that the script reaches as such.
    auto o = box->engine.lock();
    if (!o || o->IsDestroyed()) return nullptr;
    if constexpr (kIsEngineObject<T>) {
      T* t2 = dynamic_cast<T*>(o.get());
      if (!t2) ThrowArgumentFor(L, idx, TypeSlot<T>(), typeid(T));
      if (keepAlive) *keepAlive = o;
      return t2;
    } else {
      cast = CastTo(box->cls, box->ptr, TypeSlot<T>());
    }
  } else {
    cast = CastTo(box->cls, box->ptr, TypeSlot<T>());
  }
  if (!cast) ThrowArgumentFor(L, idx, TypeSlot<T>(), typeid(T));
  if (keepAlive) {
    switch (box->kind) {
      case Box::Kind::Shared: *keepAlive = box->owner; break;
      case Box::Kind::Weak: *keepAlive = box->weak.lock(); break;
      case Box::Kind::Engine: *keepAlive = box->engine.lock(); break;
    }
  }
  if (!LivePtr(*box)) return nullptr;
  return static_cast<T*>(*cast);
}

template <class T>
std::shared_ptr<T> GetShared(lua_State* L, int idx) {
  std::shared_ptr<void> keep;
  T* p = GetPointer<T>(L, idx, &keep);
  if (!p) return nullptr;
  // A member shares its owner's ownership.
  return std::shared_ptr<T>(keep, p);
}

template <class I>
I GetInteger(lua_State* L, int idx) {
  if (lua_type(L, idx) != LUA_TNUMBER) ThrowArgument(L, idx, "number");
  int isInt = 0;
  lua_Integer v = lua_tointegerx(L, idx, &isInt);
  if (!isInt) ThrowArgument(L, idx, "integer");
  if constexpr (std::is_same_v<I, unsigned long long> || std::is_same_v<I, unsigned long>) {
    // 64-bit unsigned values travel as the same 64 bits (ids round-trip exactly).
    return static_cast<I>(static_cast<std::uint64_t>(v));
  } else if constexpr (sizeof(I) == 8) {
    return static_cast<I>(v);
  } else {
    if (v < static_cast<lua_Integer>(std::numeric_limits<I>::min()) ||
        v > static_cast<lua_Integer>(std::numeric_limits<I>::max()))
      ThrowArgument(L, idx, "integer in range");
    return static_cast<I>(v);
  }
}

}  // namespace detail

template <>
struct Convert<bool> {
  static void Push(lua_State* L, bool v) { lua_pushboolean(L, v); }
  static bool Get(lua_State* L, int idx) {
    if (lua_type(L, idx) != LUA_TBOOLEAN) detail::ThrowArgument(L, idx, "boolean");
    return lua_toboolean(L, idx) != 0;
  }
};

template <class T>
struct Convert<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static void Push(lua_State* L, T v) { lua_pushinteger(L, static_cast<lua_Integer>(v)); }
  static T Get(lua_State* L, int idx) { return detail::GetInteger<T>(L, idx); }
};

template <class T>
struct Convert<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static void Push(lua_State* L, T v) { lua_pushnumber(L, static_cast<lua_Number>(v)); }
  static T Get(lua_State* L, int idx) {
    if (lua_type(L, idx) != LUA_TNUMBER) detail::ThrowArgument(L, idx, "number");
    return static_cast<T>(lua_tonumber(L, idx));
  }
};

template <class T>
struct Convert<T, std::enable_if_t<std::is_enum_v<T>>> {
  static void Push(lua_State* L, T v) { lua_pushinteger(L, static_cast<lua_Integer>(v)); }
  static T Get(lua_State* L, int idx) {
    return static_cast<T>(detail::GetInteger<std::underlying_type_t<T>>(L, idx));
  }
};

template <>
struct Convert<std::string> {
  static void Push(lua_State* L, const std::string& v) { detail::PushText(L, v.data(), v.size()); }
  static std::string Get(lua_State* L, int idx) {
    if (lua_type(L, idx) != LUA_TSTRING) detail::ThrowArgument(L, idx, "string");
    size_t n = 0;
    const char* s = lua_tolstring(L, idx, &n);
    return std::string(s, n);
  }
};

template <>
struct Convert<std::string_view> {
  static void Push(lua_State* L, std::string_view v) { detail::PushText(L, v.data(), v.size()); }
  // Valid while the argument is on the stack: for the duration of the bound call.
  static std::string_view Get(lua_State* L, int idx) {
    if (lua_type(L, idx) != LUA_TSTRING) detail::ThrowArgument(L, idx, "string");
    size_t n = 0;
    const char* s = lua_tolstring(L, idx, &n);
    return std::string_view(s, n);
  }
};

template <>
struct Convert<const char*> {
  static void Push(lua_State* L, const char* v) {
    if (v) lua_pushstring(L, v);
    else lua_pushnil(L);
  }
  static const char* Get(lua_State* L, int idx) {
    if (lua_isnil(L, idx)) return nullptr;
    if (lua_type(L, idx) != LUA_TSTRING) detail::ThrowArgument(L, idx, "string");
    return lua_tostring(L, idx);
  }
};

template <>
struct Convert<std::vector<std::uint8_t>> {
  static void Push(lua_State* L, const std::vector<std::uint8_t>& v) {
    detail::PushText(L, reinterpret_cast<const char*>(v.data()), v.size());
  }
  static std::vector<std::uint8_t> Get(lua_State* L, int idx) {
    if (lua_type(L, idx) != LUA_TSTRING) detail::ThrowArgument(L, idx, "string of bytes");
    size_t n = 0;
    const char* s = lua_tolstring(L, idx, &n);
    return std::vector<std::uint8_t>(s, s + n);
  }
};

template <class T>
struct Convert<std::optional<T>> {
  static void Push(lua_State* L, const std::optional<T>& v) {
    if (v) Convert<T>::Push(L, *v);
    else lua_pushnil(L);
  }
  static std::optional<T> Get(lua_State* L, int idx) {
    if (lua_isnoneornil(L, idx)) return std::nullopt;
    return std::optional<T>(Convert<T>::Get(L, idx));
  }
};

template <class T>
struct Convert<std::vector<T>, std::enable_if_t<!std::is_same_v<T, std::uint8_t>>> {
  static void Push(lua_State* L, const std::vector<T>& v) {
    lua_createtable(L, static_cast<int>(v.size()), 0);
    lua_Integer i = 1;
    for (const auto& item : v) {
      Convert<T>::Push(L, item);
      lua_rawseti(L, -2, i++);
    }
  }
  static std::vector<T> Get(lua_State* L, int idx) {
    if (lua_isnil(L, idx)) return {};
    if (lua_type(L, idx) != LUA_TTABLE) detail::ThrowArgument(L, idx, "array table");
    idx = lua_absindex(L, idx);
    std::vector<T> out;
    lua_Unsigned n = lua_rawlen(L, idx);
    out.reserve(n);
    for (lua_Unsigned i = 1; i <= n; ++i) {
      lua_rawgeti(L, idx, static_cast<lua_Integer>(i));
      struct Pop {
        lua_State* L;
        ~Pop() { lua_pop(L, 1); }
      } pop{L};
      try {
        out.push_back(static_cast<T>(Convert<T>::Get(L, -1)));
      } catch (ArgumentError& e) {
        e.Within(idx, "[" + std::to_string(i) + "]");  // the element, by its position in the list
        throw;
      }
    }
    return out;
  }
};

template <class M>
struct MapConvert {
  using V = typename M::mapped_type;
  static void Push(lua_State* L, const M& m) {
    lua_createtable(L, 0, static_cast<int>(m.size()));
    for (const auto& [k, v] : m) {
      lua_pushlstring(L, k.data(), k.size());
      Convert<V>::Push(L, v);
      lua_rawset(L, -3);
    }
  }
  static M Get(lua_State* L, int idx) {
    if (lua_isnil(L, idx)) return {};
    if (lua_type(L, idx) != LUA_TTABLE) detail::ThrowArgument(L, idx, "table");
    idx = lua_absindex(L, idx);
    M out;
    lua_pushnil(L);
    while (lua_next(L, idx) != 0) {
      struct Pop {
        lua_State* L;
        ~Pop() { lua_pop(L, 1); }
      } pop{L};
      if (lua_type(L, -2) != LUA_TSTRING) detail::ThrowArgument(L, idx, "table with string keys");
      size_t n = 0;
      const char* k = lua_tolstring(L, -2, &n);
      std::string key(k, n);
      try {
        out.emplace(key, Convert<V>::Get(L, -1));
      } catch (ArgumentError& e) {
        e.Within(idx, "[\"" + key + "\"]");
        throw;
      }
    }
    return out;
  }
};
template <class V>
struct Convert<std::map<std::string, V>> : MapConvert<std::map<std::string, V>> {};
template <class V>
struct Convert<std::unordered_map<std::string, V>> : MapConvert<std::unordered_map<std::string, V>> {};

template <class T>
struct Convert<std::shared_ptr<T>> {
  static void Push(lua_State* L, const std::shared_ptr<T>& p) { detail::PushShared(L, p); }
  static std::shared_ptr<T> Get(lua_State* L, int idx) { return detail::GetShared<std::remove_const_t<T>>(L, idx); }
};

template <class T>
struct Convert<platform::engine::Handle<T>> {
  static void Push(lua_State* L, const platform::engine::Handle<T>& h) { detail::PushShared(L, h.Lock()); }
  static platform::engine::Handle<T> Get(lua_State* L, int idx) {
    return platform::engine::Handle<T>(detail::GetShared<T>(L, idx));
  }
};

template <class T>
struct Convert<T*, std::enable_if_t<!std::is_same_v<std::remove_const_t<T>, char>>> {
  static void Push(lua_State* L, T* p) {
    static_assert(kIsEngineObject<std::remove_const_t<T>>,
                  "a raw pointer to a host object cannot be handed to the script: hand a shared_ptr or a Handle");
    detail::PushEngineObject(L, p);
  }
  static T* Get(lua_State* L, int idx) { return detail::GetPointer<std::remove_const_t<T>>(L, idx); }
};

template <>
struct Convert<ScriptValue> {
  static void Push(lua_State* L, const ScriptValue& v) { v.Push(L); }
  static ScriptValue Get(lua_State* L, int idx) { return ScriptValue::FromStack(L, idx); }
};

template <>
struct Convert<ScriptObject> {
  static void Push(lua_State* L, const ScriptObject& v);
  static ScriptObject Get(lua_State* L, int idx);
};

template <>
struct Convert<ScriptFunction> {
  static void Push(lua_State* L, const ScriptFunction& v);
  static ScriptFunction Get(lua_State* L, int idx);
};

template <>
struct Convert<ScriptCoroutine> {
  static void Push(lua_State* L, const ScriptCoroutine& v);
  static ScriptCoroutine Get(lua_State* L, int idx);
};

template <>
struct Convert<TextOf> {
  static void Push(lua_State* L, const TextOf& v) {
    if (v.isNull) lua_pushnil(L);
    else lua_pushlstring(L, v.text.data(), v.text.size());
  }
  static TextOf Get(lua_State* L, int idx);
};

namespace detail {
// Pushes a host function as a Lua function (a C closure over a copy of it).
void PushHostFunction(lua_State* L, std::shared_ptr<void> fn, int (*call)(lua_State*, void*), int typeSlot);
// The host function of a closure made by PushHostFunction with that type slot, or null.
void* HostFunctionOf(lua_State* L, int idx, int typeSlot);
template <class R, class... A>
int CallHostFunction(lua_State* L, void* fn);
}  // namespace detail

// Script callbacks: a script function becomes a std::function or a callback type through the
// delegate manager; a host std::function handed to the script becomes a callable value.
template <class D>
struct Convert<D, std::enable_if_t<CallbackTraits<D>::isCallback>> {
  static void Push(lua_State* L, const D& fn) {
    if constexpr (CallbackTraits<D>::isStandard) {
      if (!fn) {
        lua_pushnil(L);
        return;
      }
      PushStandard(L, fn, static_cast<D*>(nullptr));
    } else {
      static_assert(CallbackTraits<D>::isStandard, "callback types other than std::function are not handed to the script");
    }
  }
  static D Get(lua_State* L, int idx);

 private:
  template <class R, class... A>
  static void PushStandard(lua_State* L, const D& fn, std::function<R(A...)>*) {
    detail::PushHostFunction(L, std::make_shared<D>(fn), &detail::CallHostFunction<R, A...>, detail::TypeSlot<D>());
  }
};

namespace detail {
// Class types that have a conversion of their own (not bound classes).
template <class T>
struct IsBuiltinClass : std::false_type {};
template <class T>
struct IsBuiltinClass<std::optional<T>> : std::true_type {};
template <class T, class A>
struct IsBuiltinClass<std::vector<T, A>> : std::true_type {};
template <class V>
struct IsBuiltinClass<std::map<std::string, V>> : std::true_type {};
template <class V>
struct IsBuiltinClass<std::unordered_map<std::string, V>> : std::true_type {};
template <class T>
struct IsBuiltinClass<std::shared_ptr<T>> : std::true_type {};
template <class T>
struct IsBuiltinClass<platform::engine::Handle<T>> : std::true_type {};
template <class T>
struct IsBuiltinClass<VarArgs<T>> : std::true_type {};
template <>
struct IsBuiltinClass<std::string> : std::true_type {};
template <>
struct IsBuiltinClass<std::string_view> : std::true_type {};
template <>
struct IsBuiltinClass<ScriptValue> : std::true_type {};
template <>
struct IsBuiltinClass<ScriptObject> : std::true_type {};
template <>
struct IsBuiltinClass<ScriptFunction> : std::true_type {};
template <>
struct IsBuiltinClass<ScriptCoroutine> : std::true_type {};
template <>
struct IsBuiltinClass<TextOf> : std::true_type {};
template <class... T>
struct IsBuiltinClass<std::variant<T...>> : std::true_type {};
template <class T>
inline constexpr bool kIsBoundClass =
    std::is_class_v<T> && !CallbackTraits<T>::isCallback && !IsBuiltinClass<T>::value;
}  // namespace detail

// A bound class: by reference into the script's userdata, or by copy.
template <class T>
struct Convert<T, std::enable_if_t<detail::kIsBoundClass<T>>> {
  static void Push(lua_State* L, const T& v) {
    if constexpr (kIsEngineObject<T>) {
      detail::PushEngineObject(L, &v);
    } else {
      static_assert(std::is_copy_constructible_v<T>,
                    "a host object that cannot be copied is handed to the script as a shared_ptr or a Handle");
      detail::PushShared(L, std::make_shared<T>(v));
    }
  }
  static void Push(lua_State* L, T&& v) {
    if constexpr (kIsEngineObject<T>) {
      detail::PushEngineObject(L, &v);
    } else {
      static_assert(std::is_move_constructible_v<T>,
                    "a host object that cannot be moved is handed to the script as a shared_ptr or a Handle");
      detail::PushShared(L, std::make_shared<T>(std::move(v)));
    }
  }
  static T& Get(lua_State* L, int idx) {
    T* p = detail::GetPointer<T>(L, idx);
    if (!p) {
      if (lua_isnoneornil(L, idx)) detail::ThrowArgumentFor(L, idx, detail::TypeSlot<T>(), typeid(T));
      throw NullReferenceError("the " + detail::ClassNameFor(L, detail::TypeSlot<T>(), typeid(T)) +
                               " object has been destroyed or released");
    }
    return *p;
  }
};

template <class T>
struct Convert<VarArgs<T>>;  // read by the invoker, which knows where the arguments end

namespace detail {
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct PointeeOf {
  using type = void;
};
template <class T>
struct PointeeOf<std::shared_ptr<T>> {
  using type = T;
};
template <class T>
struct PointeeOf<platform::engine::Handle<T>> {
  using type = T;
};
template <class T>
struct PointeeOf<T*> {
  using type = T;
};

// What Convert<T>::Get takes, in the script's words: "number", "string", a bound class's name.
template <class T>
std::string KindName(lua_State* L) {
  using D = std::remove_cvref_t<T>;
  using P = std::remove_cv_t<typename PointeeOf<D>::type>;
  if constexpr (std::is_same_v<D, bool>) return "boolean";
  else if constexpr (std::is_arithmetic_v<D> || std::is_enum_v<D>) return "number";
  else if constexpr (std::is_same_v<D, std::string> || std::is_same_v<D, std::string_view> ||
                     std::is_same_v<D, const char*> || std::is_same_v<D, std::vector<std::uint8_t>>)
    return "string";
  else if constexpr (IsOptional<D>::value) return KindName<typename D::value_type>(L);
  else if constexpr (std::is_same_v<D, ScriptValue> || std::is_same_v<D, TextOf>) return "any value";
  else if constexpr (std::is_same_v<D, ScriptObject>) return "script object";
  else if constexpr (std::is_same_v<D, ScriptFunction> || CallbackTraits<D>::isCallback) return "function";
  else if constexpr (std::is_same_v<D, ScriptCoroutine>) return "coroutine or function";
  else if constexpr (!std::is_void_v<P> && !std::is_same_v<P, char>) return KindName<P>(L);
  else if constexpr (IsBuiltinClass<D>::value) return "table";
  else return ClassNameFor(L, TypeSlot<D>(), typeid(D));
}

// "a, b or c" from kinds that may each be "x or y".
std::string KindList(std::initializer_list<std::string> kinds);
}  // namespace detail

// One of several types: for members of one name and parameter count that differ in a
// parameter's type. Get takes the first alternative that accepts the value.
template <class... T>
struct Convert<std::variant<T...>> {
  static void Push(lua_State* L, const std::variant<T...>& v) {
    std::visit([L](const auto& x) { Convert<std::remove_cvref_t<decltype(x)>>::Push(L, x); }, v);
  }
  static std::variant<T...> Get(lua_State* L, int idx) {
    std::optional<std::variant<T...>> out;
    (TryOne<T>(L, idx, out) || ...);
    if (!out) detail::ThrowArgument(L, idx, detail::KindList({detail::KindName<T>(L)...}));
    return std::move(*out);
  }

 private:
  template <class A>
  static bool TryOne(lua_State* L, int idx, std::optional<std::variant<T...>>& out) {
    try {
      out.emplace(std::in_place_type<A>, static_cast<A>(Convert<A>::Get(L, idx)));
      return true;
    } catch (const ArgumentError&) {
      return false;
    }
  }
};

// ---------------------------------------------------------------------------------------
// The domain's core: the Lua state and everything registered with it. Internal; bindings use
// ScriptDomain and ClassBinder.


class DomainCore {
 public:
  DomainCore();
  ~DomainCore();
  DomainCore(const DomainCore&) = delete;
  DomainCore& operator=(const DomainCore&) = delete;

  lua_State* L = nullptr;  // null once closed
  std::thread::id mainThread;
  // Read by the deadline's watchdog thread: a call that stays running with no new entry
  // past the deadline is stuck.
  std::atomic<int> depth{0};
  std::atomic<std::uint32_t> entries{0};
  std::shared_ptr<detail::DomainWatch> watch;  // the deadline of this domain
  int hostCallDepth = 0;  // host functions running that the script called
  // The thread that called the innermost running host function; null when no script code
  // runs. Routines started from the script are resumed from it, so that the interpreter's
  // limit on nested C calls counts across them.
  lua_State* callingThread = nullptr;
  // The allocator's account. The cap holds only while script code runs (limited is set):
  // an allocation refused in host code between calls would raise where no Lua error may go.
  std::size_t allocated = 0;
  std::size_t memoryLimit = kDefaultScriptMemoryLimit;
  bool limited = false;
  // Adaptors made for script objects handed to running host functions. The script object's
  // table holds its adaptor only weakly, so these keep it alive until the outermost host
  // call returns: a host member reached through a raw reference never sees it freed.
  std::vector<std::shared_ptr<void>> callAdaptors;
  bool closePending = false;
  bool deletePending = false;
  bool hostClosed = false;  // the script reaches no host function any more
  std::weak_ptr<ScriptDomain> owner;
  std::weak_ptr<DomainCore> self;
  int tracebackRef = LUA_NOREF;

  int classesRef = LUA_NOREF;      // script classes by full name
  int hostOfRef = LUA_NOREF;       // script object -> its adaptor (weak keys)
  int cacheRef = LUA_NOREF;        // object address -> its userdata (weak values)
  int hostClassesRef = LUA_NOREF;  // bound class table -> its ClassInfo
  int overloadMetaRef = LUA_NOREF;
  int hostFnMetaRef = LUA_NOREF;
  int toStringRef = LUA_NOREF;

  std::vector<detail::ClassInfo*> bySlot;  // index: type slot
  std::vector<std::unique_ptr<detail::ClassInfo>> classes;
  std::unordered_map<std::string, detail::ClassInfo*> byName;
  std::unordered_map<std::type_index, detail::ClassInfo*> byType;
  std::map<std::tuple<detail::ClassInfo*, int, std::string>, void*> overloadSets;
  DelegateManager delegates;
  std::vector<CrossBindingAdaptor> adaptors;
  std::set<std::tuple<std::string, std::string, int>> redirections;

  bool Alive() const { return L != nullptr; }
  // The thread that script code runs on now: the caller of the running host function, or the
  // main thread between calls.
  lua_State* RunningThread() const { return callingThread ? callingThread : L; }
  bool OnMainThread() const { return CurrentThread() == mainThread; }
  // This thread's id, read once per thread.
  static std::thread::id CurrentThread() {
    static thread_local const std::thread::id id = std::this_thread::get_id();
    return id;
  }
  // Throws ScriptError when the domain is closed or the caller is not the main thread.
  void EnsureCallable() const {
    if (!L || !OnMainThread()) [[unlikely]]
      ThrowNotCallable();
  }
  [[noreturn]] void ThrowNotCallable() const;
  // The owner released the domain: the state closes now, or after the running call returns.
  void OwnerReleased();
  void Close();
};


// Counts a running call: while one runs, the state is not closed and the core not freed.
class CallScope {
 public:
  // The main thread is the counters' only writer: plain relaxed stores, no locked adds, on
  // the path of every call.
  explicit CallScope(DomainCore* core) : core_(core) {
    core_->depth.store(core_->depth.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    core_->entries.store(core_->entries.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
  }
  ~CallScope() {
    const int depth = core_->depth.load(std::memory_order_relaxed) - 1;
    core_->depth.store(depth, std::memory_order_relaxed);
    if (depth == 0 && (core_->closePending || core_->deletePending)) [[unlikely]]
      Finish();
  }
  CallScope(const CallScope&) = delete;
  CallScope& operator=(const CallScope&) = delete;

 private:
  void Finish();
  DomainCore* core_;
};

namespace detail {
// Marks a stretch where script code runs (a protected call or a resume), or, with false, one
// where host code called by the script runs: the memory cap holds only in the first.
class ScriptRunScope {
 public:
  ScriptRunScope(DomainCore& core, bool running) : core_(core), outer_(core.limited) { core.limited = running; }
  ~ScriptRunScope() { core_.limited = outer_; }
  ScriptRunScope(const ScriptRunScope&) = delete;
  ScriptRunScope& operator=(const ScriptRunScope&) = delete;

 private:
  DomainCore& core_;
  bool outer_;
};

// A protected call of the function below nargs arguments on the stack, with the traceback
// handler; pops everything it pushed. nresults values are left for the caller to read.
// Throws ScriptError on a script error.
void ProtectedCall(lua_State* L, int nargs, int nresults);
}  // namespace detail

// ---------------------------------------------------------------------------------------
// The invoker: calls a C++ callable with arguments read from the Lua stack.

namespace detail {

template <class F>
struct FnTraits : FnTraits<decltype(&F::operator())> {};
template <class R, class... A>
struct FnTraits<R (*)(A...)> {
  using Result = R;
  using Args = std::tuple<A...>;
};
template <class R, class... A>
struct FnTraits<R (*)(A...) noexcept> : FnTraits<R (*)(A...)> {};
template <class R, class... A>
struct FnTraits<R(A...)> : FnTraits<R (*)(A...)> {};
template <class C, class R, class... A>
struct FnTraits<R (C::*)(A...) const> : FnTraits<R (*)(A...)> {};
template <class C, class R, class... A>
struct FnTraits<R (C::*)(A...)> : FnTraits<R (*)(A...)> {};
template <class C, class R, class... A>
struct FnTraits<R (C::*)(A...) const noexcept> : FnTraits<R (*)(A...)> {};
template <class C, class R, class... A>
struct FnTraits<R (C::*)(A...) noexcept> : FnTraits<R (*)(A...)> {};
template <class R, class... A>
struct FnTraits<std::function<R(A...)>> : FnTraits<R (*)(A...)> {};

// A member function pointer as a callable taking the object first.
template <class PM>
struct MemberTraits;
template <class C, class R, class... A>
struct MemberTraits<R (C::*)(A...)> {
  using Class = C;
  using Sig = R(C&, A...);
};
template <class C, class R, class... A>
struct MemberTraits<R (C::*)(A...) const> {
  using Class = C;
  using Sig = R(const C&, A...);
};
template <class C, class R, class... A>
struct MemberTraits<R (C::*)(A...) noexcept> : MemberTraits<R (C::*)(A...)> {};
template <class C, class R, class... A>
struct MemberTraits<R (C::*)(A...) const noexcept> : MemberTraits<R (C::*)(A...) const> {};

// Called on the bound class T itself, so a member inherited from an unbound base works too.
template <class T, class PM, class Sig = typename MemberTraits<PM>::Sig>
struct MemberCaller;
template <class T, class PM, class R, class C, class... A>
struct MemberCaller<T, PM, R(C&, A...)> {
  PM pm;
  R operator()(T& self, A... a) const { return (self.*pm)(std::forward<A>(a)...); }
};
template <class T, class PM, class R, class C, class... A>
struct MemberCaller<T, PM, R(const C&, A...)> {
  PM pm;
  R operator()(const T& self, A... a) const { return (self.*pm)(std::forward<A>(a)...); }
};

template <class T>
struct IsVarArgs : std::false_type {};
template <class T>
struct IsVarArgs<VarArgs<T>> : std::true_type {};

template <class D>
struct ArgImpl {
  using Got = decltype(Convert<D>::Get(std::declval<lua_State*>(), 0));
  using Held = std::conditional_t<std::is_lvalue_reference_v<Got>,
                                  std::reference_wrapper<std::remove_reference_t<Got>>, Got>;
  static Held Read(lua_State* L, int idx) {
    if constexpr (std::is_lvalue_reference_v<Got>) return std::ref(Convert<D>::Get(L, idx));
    else return Convert<D>::Get(L, idx);
  }
};
template <class T>
struct ArgImpl<VarArgs<T>> {
  using Held = VarArgs<T>;
  static Held Read(lua_State* L, int idx) {
    VarArgs<T> out;
    int top = lua_gettop(L);
    if (top == idx && lua_type(L, idx) == LUA_TTABLE && !ToBox(L, idx)) {
      out.items = Convert<std::vector<T>>::Get(L, idx);
      return out;
    }
    for (int i = idx; i <= top; ++i) out.items.push_back(static_cast<T>(Convert<T>::Get(L, i)));
    return out;
  }
};
template <class A>
struct Arg : ArgImpl<std::remove_cvref_t<A>> {};

template <class P>
inline constexpr bool kIsHostPointer =
    std::is_pointer_v<P> && kIsBoundClass<std::remove_cv_t<std::remove_pointer_t<P>>> &&
    !kIsEngineObject<std::remove_cv_t<std::remove_pointer_t<P>>>;

// A bound object that a method returns by reference or pointer is handed over by reference, not
// copied, and lives as long as the object the method was called on (the argument at first).
template <bool IsMethod, class R>
int PushResult(lua_State* L, int first, R&& r) {
  using D = std::remove_cvref_t<R>;
  if constexpr (std::is_lvalue_reference_v<R> && kIsBoundClass<D> && kLivesForTheProcess<D>) {
    PushShared(L, std::shared_ptr<D>(std::shared_ptr<D>(), const_cast<D*>(&r)));  // nothing to own
  } else if constexpr (std::is_lvalue_reference_v<R> && kIsBoundClass<D> && !kIsEngineObject<D>) {
    static_assert(IsMethod, "a static member returns a host object as a shared_ptr or a Handle, not by reference");
    PushWithin(L, &r, LifetimeOf(L, first));
  } else if constexpr (kIsHostPointer<D>) {
    static_assert(IsMethod, "a static member returns a host object as a shared_ptr or a Handle, not a raw pointer");
    PushWithin(L, r, LifetimeOf(L, first));
  } else {
    Convert<D>::Push(L, std::forward<R>(r));
  }
  return 1;
}

template <bool IsMethod, class F, class R, class... P, std::size_t... I>
int InvokeImpl(lua_State* L, F& f, int first, std::tuple<P...>*, std::index_sequence<I...>) {
  // Braced initialisation reads the arguments left to right.
  std::tuple<typename Arg<P>::Held...> args{Arg<P>::Read(L, first + static_cast<int>(I))...};
  if constexpr (std::is_void_v<R>) {
    std::apply(f, std::move(args));
    return 0;
  } else {
    return PushResult<IsMethod, R>(L, first, std::apply(f, std::move(args)));
  }
}

template <bool IsMethod, class F>
int Invoke(lua_State* L, F& f, int first) {
  using Tr = FnTraits<F>;
  using Args = typename Tr::Args;
  return InvokeImpl<IsMethod, F, typename Tr::Result>(L, f, first, static_cast<Args*>(nullptr),
                                                      std::make_index_sequence<std::tuple_size_v<Args>>());
}

template <class Tuple>
struct LastIsVarArgs : std::false_type {};
template <class... P>
  requires(sizeof...(P) > 0)
struct LastIsVarArgs<std::tuple<P...>>
    : IsVarArgs<std::remove_cvref_t<std::tuple_element_t<sizeof...(P) - 1, std::tuple<P...>>>> {};

// One callable of an overload set, chosen by argument count.
struct Overload {
  int arity = 0;          // fixed parameters (self not counted)
  bool variadic = false;  // takes any number of further arguments
  int (*call)(lua_State*, void* fn, int first) = nullptr;
  std::shared_ptr<void> fn;
  Redirection redirection;  // set for a redirection: called with a CallContext
};

enum class MemberKind { Static, Method, Getter, Setter, StaticGetter, StaticSetter };

// Adds an overload to the class's member table; the first entry for an argument count stays.
// Returns false when it was ignored.
bool AddOverload(lua_State* L, ClassInfo* cls, MemberKind kind, std::string_view name, Overload overload);

template <bool IsMethod, class F>
Overload MakeOverload(F fn) {
  using Args = typename FnTraits<F>::Args;
  Overload o;
  int n = static_cast<int>(std::tuple_size_v<Args>) - (IsMethod ? 1 : 0);
  o.variadic = LastIsVarArgs<Args>::value;
  o.arity = o.variadic ? n - 1 : n;
  o.fn = std::make_shared<F>(std::move(fn));
  o.call = [](lua_State* L, void* f, int first) { return Invoke<IsMethod>(L, *static_cast<F*>(f), first); };
  return o;
}

// Makes member pointers and plain callables alike.
template <class T, class F>
auto Callable(F fn) {
  if constexpr (std::is_member_function_pointer_v<F>) return MemberCaller<T, F>{fn};
  else if constexpr (std::is_function_v<std::remove_pointer_t<F>>) return +fn;
  else return fn;
}

// The Count types of Tuple from Offset on, as a tuple.
template <class Tuple, std::size_t Offset, class Seq>
struct SliceImpl;
template <class Tuple, std::size_t Offset, std::size_t... I>
struct SliceImpl<Tuple, Offset, std::index_sequence<I...>> {
  using type = std::tuple<std::tuple_element_t<Offset + I, Tuple>...>;
};
template <class Tuple, std::size_t Offset, std::size_t Count>
using Slice = typename SliceImpl<Tuple, Offset, std::make_index_sequence<Count>>::type;

// f with its last parameters (Taken) filled from stored values: a callable of the others (Given).
template <class F, class R, class Given, class Taken>
struct WithDefaults;
template <class F, class R, class... G, class... T>
struct WithDefaults<F, R, std::tuple<G...>, std::tuple<T...>> {
  F f;
  std::tuple<std::decay_t<T>...> values;
  R operator()(G... given) const {
    return std::apply([&](const auto&... taken) -> R { return f(std::forward<G>(given)..., taken...); }, values);
  }
};

// fn taking its last Take parameters from the last Take of defaults.
template <std::size_t Take, class F, class... D, std::size_t... I>
auto Defaulted(const F& fn, const std::tuple<D...>& defaults, std::index_sequence<I...>) {
  using Args = typename FnTraits<F>::Args;
  constexpr std::size_t n = std::tuple_size_v<Args>;
  using W = WithDefaults<F, typename FnTraits<F>::Result, Slice<Args, 0, n - Take>, Slice<Args, n - Take, Take>>;
  return W{fn, {std::get<sizeof...(D) - Take + I>(defaults)...}};
}

// One overload for each count of defaulted parameters, the full list first.
template <bool IsMethod, class F, class... D, std::size_t... Take>
void AddWithDefaults(lua_State* L, ClassInfo* cls, MemberKind kind, std::string_view name, const F& fn,
                     const std::tuple<D...>& defaults, std::index_sequence<Take...>) {
  static_assert(sizeof...(D) + (IsMethod ? 1 : 0) <= std::tuple_size_v<typename FnTraits<F>::Args>,
                "more default values than parameters");
  (AddOverload(L, cls, kind, name,
               MakeOverload<IsMethod>(Defaulted<Take>(fn, defaults, std::make_index_sequence<Take>()))),
   ...);
}

ClassInfo* BindClass(lua_State* L, int slot, const std::type_info& type, std::string_view fullName,
                     void* (*fromEngineObject)(platform::engine::Object*));
void AddBase(lua_State* L, ClassInfo* cls, ClassInfo* base, void* (*upcast)(void*));
void SetConstant(lua_State* L, ClassInfo* cls, std::string_view name, int valueIdx);
void BindEnum(lua_State* L, std::string_view fullName, const std::vector<std::pair<std::string, long long>>& values);

}  // namespace detail

// The values of a member's last parameters, for a script call that leaves them out:
//   .Method("Load", &WebView::Load, Defaults(false, std::nullopt))
// binds Load with its full list and with the last one or two parameters left out.
template <class... D>
struct DefaultArgs {
  std::tuple<D...> values;
};
template <class... D>
DefaultArgs<std::decay_t<D>...> Defaults(D&&... values) {
  return {{std::forward<D>(values)...}};
}

// One function of an overload set, by its signature:
//   .StaticFunction("Create", Pick<Handle<GameObject>(const std::string&, Vector2)>(&Button::Create))
//   .Method("Find", Pick<int(std::string_view) const>(&Foo::Find))
template <class Sig>
constexpr Sig* Pick(Sig* fn) {
  return fn;
}
template <class Sig, class C>
constexpr Sig C::*Pick(Sig C::*member) {
  return member;
}

// Binds members of one C++ class under its script name. Each member call returns the binder,
// so a class binds in one statement:
//   domain.Class<Foo>("Orlimet.Foo")
//       .Constructor<int>()
//       .StaticFunction("Parse", &Foo::Parse)
//       .StaticFunction("Parse", &Foo::Parse, Defaults(10))  // Parse(s) or Parse(s, base)
//       .Method("Run", &Foo::Run)
//       .Property("count", &Foo::count, &Foo::set_count)
//       .Field("name", &Foo::name);
// Script: local f = Orlimet.Foo.new(3); f:Run(); f.count = 2; Orlimet.Foo.Parse("1").
// Members of one name with different parameter counts form one overload set; the first
// registration for a count stays (later ones, and bindings over a redirection, are ignored).
template <class T>
class ClassBinder {
 public:
  ClassBinder(lua_State* L, detail::ClassInfo* cls) : L_(L), cls_(cls) {}

  // Declares a C++ base class (bound elsewhere or later): its members are reachable and the
  // object converts to it.
  template <class B>
  ClassBinder& Base() {
    static_assert(std::is_base_of_v<B, T>, "Base<B>: B is not a base of T");
    detail::AddBase(L_, cls_, detail::ClassFor<B>(L_),
                    [](void* p) -> void* { return static_cast<B*>(static_cast<T*>(p)); });
    return *this;
  }
  // Script: Name.new(args) and Name(args) make a new object, held by shared ownership.
  template <class... A>
  ClassBinder& Constructor() {
    return Constructor([](A... a) { return std::make_shared<T>(std::forward<A>(a)...); });
  }
  template <class F>
  ClassBinder& Constructor(F factory) {
    detail::AddOverload(L_, cls_, detail::MemberKind::Static, "new",
                        detail::MakeOverload<false>(detail::Callable<T>(std::move(factory))));
    return *this;
  }
  // Script: Name.Fn(args).
  template <class F>
  ClassBinder& StaticFunction(std::string_view name, F fn) {
    detail::AddOverload(L_, cls_, detail::MemberKind::Static, name, detail::MakeOverload<false>(detail::Callable<T>(fn)));
    return *this;
  }
  // The same, with default values for the last parameters.
  template <class F, class... D>
  ClassBinder& StaticFunction(std::string_view name, F fn, const DefaultArgs<D...>& defaults) {
    detail::AddWithDefaults<false>(L_, cls_, detail::MemberKind::Static, name, detail::Callable<T>(fn), defaults.values,
                                   std::make_index_sequence<sizeof...(D) + 1>());
    return *this;
  }
  // Script: obj:Fn(args) (or Name.Fn(obj, args)). fn is a member function pointer, or a
  // callable whose first parameter is the object (T&, const T&, T*, shared_ptr<T>, Handle<T>).
  template <class F>
  ClassBinder& Method(std::string_view name, F fn) {
    detail::AddOverload(L_, cls_, detail::MemberKind::Method, name, detail::MakeOverload<true>(detail::Callable<T>(fn)));
    return *this;
  }
  // The same, with default values for the last parameters.
  template <class F, class... D>
  ClassBinder& Method(std::string_view name, F fn, const DefaultArgs<D...>& defaults) {
    detail::AddWithDefaults<true>(L_, cls_, detail::MemberKind::Method, name, detail::Callable<T>(fn), defaults.values,
                                  std::make_index_sequence<sizeof...(D) + 1>());
    return *this;
  }
  // Script: obj.name reads, obj.name = v writes (only with a setter).
  template <class G>
  ClassBinder& Property(std::string_view name, G getter) {
    detail::AddOverload(L_, cls_, detail::MemberKind::Getter, name, detail::MakeOverload<true>(detail::Callable<T>(getter)));
    return *this;
  }
  template <class G, class S>
  ClassBinder& Property(std::string_view name, G getter, S setter) {
    Property(name, getter);
    detail::AddOverload(L_, cls_, detail::MemberKind::Setter, name, detail::MakeOverload<true>(detail::Callable<T>(setter)));
    return *this;
  }
  // Script: obj.name = v writes; reading it is an error, as for a name that is not bound.
  template <class S>
  ClassBinder& WriteOnlyProperty(std::string_view name, S setter) {
    detail::AddOverload(L_, cls_, detail::MemberKind::Setter, name, detail::MakeOverload<true>(detail::Callable<T>(setter)));
    return *this;
  }
  // Script: Name.name reads, Name.name = v writes (only with a setter).
  template <class G>
  ClassBinder& StaticProperty(std::string_view name, G getter) {
    detail::AddOverload(L_, cls_, detail::MemberKind::StaticGetter, name,
                        detail::MakeOverload<false>(detail::Callable<T>(getter)));
    return *this;
  }
  template <class G, class S>
  ClassBinder& StaticProperty(std::string_view name, G getter, S setter) {
    StaticProperty(name, getter);
    detail::AddOverload(L_, cls_, detail::MemberKind::StaticSetter, name,
                        detail::MakeOverload<false>(detail::Callable<T>(setter)));
    return *this;
  }
  // A data member, read and write.
  template <class M, class C>
  ClassBinder& Field(std::string_view name, M C::*member) {
    static_assert(std::is_base_of_v<C, T>);
    return Property(
        name, [member](const T& self) -> M { return self.*member; },
        [member](T& self, M value) { self.*member = std::move(value); });
  }
  template <class M, class C>
  ClassBinder& ReadOnlyField(std::string_view name, M C::*member) {
    static_assert(std::is_base_of_v<C, T>);
    return Property(name, [member](const T& self) -> M { return self.*member; });
  }
  // A static variable, read and write.
  template <class V>
  ClassBinder& StaticField(std::string_view name, V* variable) {
    return StaticProperty(
        name, [variable]() -> V { return *variable; }, [variable](V value) { *variable = std::move(value); });
  }
  // A fixed value: Name.name.
  template <class V>
  ClassBinder& Constant(std::string_view name, const V& value) {
    Convert<V>::Push(L_, value);
    detail::SetConstant(L_, cls_, name, -1);
    return *this;
  }

 private:
  lua_State* L_;
  detail::ClassInfo* cls_;
};

// The state of a domain, for binding code outside the binder (benchmarks of the call path).
namespace detail {
struct DomainAccess {
  static lua_State* L(const ScriptDomain& d) { return d.L(); }
};
}  // namespace detail

template <class T>
ClassBinder<T> ScriptDomain::Class(std::string_view fullName) {
  void* (*fromEngine)(platform::engine::Object*) = nullptr;
  if constexpr (kIsEngineObject<T>)
    fromEngine = [](platform::engine::Object* o) -> void* { return dynamic_cast<T*>(o); };
  return ClassBinder<T>(L(), detail::BindClass(L(), detail::TypeSlot<T>(), typeid(T), fullName, fromEngine));
}

inline bool CallContext::ArgIsNil(int i) const { return i >= count_ || lua_isnil(L_, first_ + i); }

template <class T>
T CallContext::Arg(int i) const {
  return static_cast<T>(Convert<T>::Get(L_, first_ + i));
}

}  // namespace platform::script

#include "platform/script/binder_impl.h"

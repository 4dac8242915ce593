#include <string>

#include "platform/script/binder.h"
#include "platform/script/domain_internal.h"

// The host-side values of the script: the core's lifetime, the delegate manager, boxed values,
// script classes, objects, methods and functions.

namespace platform::script {

// ---- DomainCore ----

DomainCore::DomainCore() : mainThread(std::this_thread::get_id()) {}

DomainCore::~DomainCore() {
  if (L) {
    lua_State* l = L;
    L = nullptr;
    lua_close(l);
  }
}

void DomainCore::ThrowNotCallable() const {
  if (!L) throw DomainReleasedError();
  throw ScriptError("the script domain is entered on the main thread only");
}

void DomainCore::OwnerReleased() {
  if (depth > 0) closePending = true;
  else Close();
}

void DomainCore::Close() {
  if (!L) return;
  lua_State* l = L;
  ++depth;
  L = nullptr;  // references that die while the state closes see it closed
  lua_close(l);
  overloadSets.clear();
  --depth;
}

void CallScope::Finish() {
  if (core_->closePending) {
    core_->closePending = false;
    core_->Close();
  }
  if (core_->deletePending) delete core_;
}

// ---- DelegateManager ----

void DelegateManager::AddKey(std::set<std::vector<int>>& keys, std::vector<int> key,
                             std::vector<const std::type_info*> params, const std::type_info* result) {
  if (keys.insert(std::move(key)).second) log_.push_back(Shape(std::move(params), result));
}

std::string DelegateManager::Shape(std::vector<const std::type_info*> params, const std::type_info* result) {
  std::string s = result ? "Func<" : "Action<";
  for (size_t i = 0; i < params.size(); ++i) {
    if (i) s += ", ";
    s += detail::TypeDisplayName(*params[i]);
  }
  if (result) s += std::string(params.empty() ? "" : ", ") + detail::TypeDisplayName(*result);
  return s + ">";
}

// ---- values ----

ScriptValue ScriptValue::FromBool(bool b) {
  ScriptValue v;
  v.kind_ = Kind::Boolean;
  v.b_ = b;
  return v;
}
ScriptValue ScriptValue::FromInteger(long long i) {
  ScriptValue v;
  v.kind_ = Kind::Integer;
  v.i_ = i;
  return v;
}
ScriptValue ScriptValue::FromNumber(double d) {
  ScriptValue v;
  v.kind_ = Kind::Number;
  v.d_ = d;
  return v;
}
ScriptValue ScriptValue::FromString(std::string s) {
  ScriptValue v;
  v.kind_ = Kind::String;
  v.s_ = std::move(s);
  return v;
}

ScriptValue ScriptValue::FromStack(lua_State* L, int idx) {
  switch (lua_type(L, idx)) {
    case LUA_TNIL:
    case LUA_TNONE: return {};
    case LUA_TBOOLEAN: return FromBool(lua_toboolean(L, idx));
    case LUA_TNUMBER:
      if (lua_isinteger(L, idx)) return FromInteger(lua_tointeger(L, idx));
      return FromNumber(lua_tonumber(L, idx));
    case LUA_TSTRING: return FromString(detail::StringAt(L, idx));
    default: break;
  }
  ScriptValue v;
  switch (lua_type(L, idx)) {
    case LUA_TTABLE: v.kind_ = Kind::Table; break;
    case LUA_TFUNCTION: v.kind_ = Kind::Function; break;
    case LUA_TTHREAD: v.kind_ = Kind::Thread; break;
    default: v.kind_ = Kind::Userdata; break;
  }
  v.ref_ = detail::MakeRef(L, idx);
  return v;
}

void ScriptValue::Push(lua_State* L) const {
  switch (kind_) {
    case Kind::Nil: lua_pushnil(L); return;
    case Kind::Boolean: lua_pushboolean(L, b_); return;
    case Kind::Integer: lua_pushinteger(L, i_); return;
    case Kind::Number: lua_pushnumber(L, d_); return;
    case Kind::String: lua_pushlstring(L, s_.data(), s_.size()); return;
    default: detail::PushRef(L, ref_); return;
  }
}

namespace {
const char* KindName(ScriptValue::Kind k) {
  switch (k) {
    case ScriptValue::Kind::Nil: return "nil";
    case ScriptValue::Kind::Boolean: return "boolean";
    case ScriptValue::Kind::Integer: return "integer";
    case ScriptValue::Kind::Number: return "number";
    case ScriptValue::Kind::String: return "string";
    case ScriptValue::Kind::Table: return "table";
    case ScriptValue::Kind::Function: return "function";
    case ScriptValue::Kind::Thread: return "thread";
    case ScriptValue::Kind::Userdata: return "userdata";
  }
  return "?";
}
[[noreturn]] void BadCast(ScriptValue::Kind k, const char* wanted) {
  if (k == ScriptValue::Kind::Nil) throw NullReferenceError(std::string("no value where a ") + wanted + " was expected");
  throw InvalidCastError(std::string("a script ") + KindName(k) + " is not a " + wanted);
}
}  // namespace

bool ScriptValue::AsBool() const {
  if (kind_ != Kind::Boolean) BadCast(kind_, "boolean");
  return b_;
}
long long ScriptValue::AsInteger() const {
  if (kind_ != Kind::Integer) BadCast(kind_, "integer");
  return i_;
}
int ScriptValue::AsInt32() const {
  if (kind_ != Kind::Integer || i_ < std::numeric_limits<int>::min() || i_ > std::numeric_limits<int>::max())
    BadCast(kind_, "32-bit integer");
  return static_cast<int>(i_);
}
double ScriptValue::AsNumber() const {
  if (kind_ == Kind::Integer) return static_cast<double>(i_);
  if (kind_ != Kind::Number) BadCast(kind_, "number");
  return d_;
}
const std::string& ScriptValue::AsString() const {
  if (kind_ != Kind::String) BadCast(kind_, "string");
  return s_;
}

namespace {

// The script's own text of the referenced value (its __tostring, if any).
std::string RefText(DomainCore* core, const detail::Ref& ref) {
  core->EnsureCallable();
  CallScope scope(core);
  lua_State* L = core->L;
  detail::PushRef(L, ref);
  std::string s = detail::SafeToString(L, -1);
  lua_pop(L, 1);
  return s;
}

}  // namespace

std::string ScriptValue::ToText() const {
  switch (kind_) {
    case Kind::Nil: return "null";
    case Kind::Boolean: return b_ ? "true" : "false";
    case Kind::String: return s_;
    default: break;
  }
  if (kind_ == Kind::Integer) return std::to_string(i_);
  DomainCore* core = ref_ ? ref_->core() : nullptr;
  if (kind_ == Kind::Number || !core || !core->L) {
    if (kind_ == Kind::Number) {
      char buf[64];
      std::snprintf(buf, sizeof buf, LUA_NUMBER_FMT, d_);
      return buf;
    }
    return KindName(kind_);
  }
  return RefText(core, ref_);
}

ScriptValue ScriptMethod::InvokeWithList(const ScriptObject& self, const std::vector<ScriptValue>& args) const {
  DomainCore* core = core_;
  if (!core) throw NullReferenceError("a null script method was called");
  core->EnsureCallable();
  if (self.rawRef() < 0) throw NullReferenceError("script method '" + name_ + "' called on a null object");
  lua_State* L = core->L;
  CallScope scope(core);
  detail::TopGuard guard(L);
  if (args.size() > static_cast<std::size_t>(std::numeric_limits<int>::max() - 8) ||
      !lua_checkstack(L, static_cast<int>(args.size()) + 8))
    throw ArgumentError("too many arguments for script method '" + name_ + "'");
  int h = detail::PushTraceback(L);
  lua_rawgeti(L, LUA_REGISTRYINDEX, fnRef_);
  lua_rawgeti(L, LUA_REGISTRYINDEX, self.rawRef());
  for (const auto& a : args) a.Push(L);
  detail::PCall(L, h, 1 + static_cast<int>(args.size()), 1);
  return ScriptValue::FromStack(L, -1);
}

// ---- classes and objects ----

namespace {

// Leaves the function found as name with parameterCount parameters along the class chain of
// the class table at the top, or nothing; returns whether it found one.
bool FindInChain(lua_State* L, std::string_view name, int parameterCount) {
  int cls = lua_gettop(L);
  lua_pushvalue(L, cls);
  for (int depth = 0; depth < 256 && lua_type(L, -1) == LUA_TTABLE; ++depth) {
    lua_pushlstring(L, name.data(), name.size());
    if (lua_rawget(L, -2) == LUA_TFUNCTION) {
      lua_Debug ar;
      lua_pushvalue(L, -1);
      lua_getinfo(L, ">u", &ar);
      bool matches = ar.isvararg || static_cast<int>(ar.nparams) - 1 == parameterCount;
      if (matches) {
        lua_remove(L, -2);  // the class
        lua_remove(L, cls);
        return true;
      }
    }
    lua_pop(L, 1);
    lua_pushstring(L, "super");
    lua_rawget(L, -2);
    lua_remove(L, -2);
  }
  lua_settop(L, cls - 1);
  return false;
}

// The method along the class chain of the class table at the top; pops that table.
std::optional<ScriptMethod> MethodOfTop(lua_State* L, std::string_view name, int parameterCount) {
  if (!FindInChain(L, name, parameterCount)) return std::nullopt;
  ScriptMethod m(detail::MakeRef(L, -1), std::string(name), parameterCount);
  lua_pop(L, 1);
  return m;
}

// Replaces the object at the top with its metatable (its class table); false, with the object
// popped, when it has none.
bool ReplaceWithMetatable(lua_State* L) {
  if (!lua_getmetatable(L, -1)) {
    lua_pop(L, 1);
    return false;
  }
  lua_remove(L, -2);
  return true;
}

std::optional<ScriptClass> ClassOfTop(lua_State* L) {
  // (class table at top) -> a declared class, popping it
  DomainCore& core = detail::CoreOf(L);
  int top = lua_gettop(L);
  std::optional<ScriptClass> out;
  lua_pushstring(L, "__name");
  if (lua_rawget(L, top) == LUA_TSTRING) {
    std::string name = detail::StringAt(L, -1);
    lua_rawgeti(L, LUA_REGISTRYINDEX, core.classesRef);
    lua_pushvalue(L, -2);
    lua_rawget(L, -2);
    if (lua_rawequal(L, -1, top)) out = ScriptClass(detail::MakeRef(L, top), name);
  }
  lua_settop(L, top - 1);
  return out;
}

}  // namespace

std::optional<ScriptMethod> ScriptClass::FindMethod(std::string_view name, int parameterCount) const {
  DomainCore* core = table_->core();
  core->EnsureCallable();
  lua_State* L = core->L;
  detail::PushRef(L, table_);
  return MethodOfTop(L, name, parameterCount);
}

std::optional<ScriptClass> ScriptClass::BaseClass() const {
  DomainCore* core = table_->core();
  core->EnsureCallable();
  lua_State* L = core->L;
  detail::PushRef(L, table_);
  lua_pushstring(L, "super");
  lua_rawget(L, -2);
  lua_remove(L, -2);
  if (lua_type(L, -1) != LUA_TTABLE) {
    lua_pop(L, 1);
    return std::nullopt;
  }
  return ClassOfTop(L);
}

std::string ScriptClass::HostBaseName() const {
  DomainCore* core = table_->core();
  core->EnsureCallable();
  lua_State* L = core->L;
  detail::PushRef(L, table_);
  detail::ClassInfo* info = detail::HostBaseOfTop(L);
  return info ? info->scriptName : "";
}

std::optional<ScriptClass> ScriptObject::Class() const {
  if (!ref_) return std::nullopt;
  DomainCore* core = ref_->core();
  core->EnsureCallable();
  lua_State* L = core->L;
  detail::PushRef(L, ref_);
  if (!ReplaceWithMetatable(L)) return std::nullopt;
  return ClassOfTop(L);
}

std::optional<ScriptMethod> ScriptObject::FindMethod(std::string_view name, int parameterCount) const {
  if (!ref_) return std::nullopt;
  DomainCore* core = ref_->core();
  core->EnsureCallable();
  lua_State* L = core->L;
  detail::PushRef(L, ref_);
  if (!ReplaceWithMetatable(L)) return std::nullopt;
  return MethodOfTop(L, name, parameterCount);
}

std::string ScriptObject::ToText() const {
  if (!ref_) return "null";
  return RefText(ref_->core(), ref_);
}

ScriptValue ScriptObject::Field(std::string_view name) const {
  if (!ref_) return {};
  DomainCore* core = ref_->core();
  core->EnsureCallable();
  lua_State* L = core->L;
  detail::PushRef(L, ref_);
  lua_pushlstring(L, name.data(), name.size());
  lua_rawget(L, -2);
  ScriptValue v = ScriptValue::FromStack(L, -1);
  lua_pop(L, 2);
  return v;
}

bool ScriptObject::SameAs(const ScriptObject& other) const {
  if (!ref_ || !other.ref_) return !ref_ && !other.ref_;
  if (ref_ == other.ref_) return true;
  DomainCore* core = ref_->core();
  if (!core->L || core != other.ref_->core()) return false;
  lua_State* L = core->L;
  detail::PushRef(L, ref_);
  detail::PushRef(L, other.ref_);
  bool same = lua_rawequal(L, -1, -2);
  lua_pop(L, 2);
  return same;
}



int ScriptFunction::ParameterCount() const {
  if (!ref_) return -1;
  DomainCore* core = ref_->core();
  core->EnsureCallable();
  lua_State* L = core->L;
  detail::PushRef(L, ref_);
  lua_Debug ar;
  lua_getinfo(L, ">u", &ar);
  if (ar.isvararg) return -1;
  return ar.nparams;
}

void Convert<ScriptObject>::Push(lua_State* L, const ScriptObject& v) { detail::PushRef(L, v.ref()); }
ScriptObject Convert<ScriptObject>::Get(lua_State* L, int idx) {
  if (lua_isnoneornil(L, idx)) return {};
  if (lua_type(L, idx) != LUA_TTABLE) detail::ThrowArgument(L, idx, "script object");
  return ScriptObject(detail::MakeRef(L, idx));
}

void Convert<ScriptFunction>::Push(lua_State* L, const ScriptFunction& v) { detail::PushRef(L, v.ref()); }
ScriptFunction Convert<ScriptFunction>::Get(lua_State* L, int idx) {
  if (lua_isnoneornil(L, idx)) return {};
  if (lua_type(L, idx) != LUA_TFUNCTION) detail::ThrowArgument(L, idx, "function");
  return ScriptFunction(detail::MakeRef(L, idx), lua_topointer(L, idx));
}

void Convert<ScriptCoroutine>::Push(lua_State* L, const ScriptCoroutine& v) { detail::PushRef(L, v.ref()); }
ScriptCoroutine Convert<ScriptCoroutine>::Get(lua_State* L, int idx) {
  int t = lua_type(L, idx);
  if (t == LUA_TNIL || t == LUA_TNONE) return {};
  if (t == LUA_TTHREAD) return ScriptCoroutine(detail::MakeRef(L, idx), lua_topointer(L, idx));
  if (t != LUA_TFUNCTION) detail::ThrowArgument(L, idx, "coroutine or function");
  idx = lua_absindex(L, idx);
  lua_State* co = lua_newthread(L);
  lua_pushvalue(L, idx);
  lua_xmove(L, co, 1);
  ScriptCoroutine out(detail::MakeRef(L, -1), lua_topointer(L, -1));
  lua_pop(L, 1);
  return out;
}

TextOf Convert<TextOf>::Get(lua_State* L, int idx) {
  if (lua_isnoneornil(L, idx)) return TextOf{"null", true};
  return TextOf{detail::SafeToString(L, idx), false};
}

std::string CallContext::ArgText(int i) const {
  if (i >= count_ || lua_isnoneornil(L_, first_ + i)) return "null";
  return detail::SafeToString(L_, first_ + i);
}

std::string CallContext::StackTrace() const {
  luaL_traceback(L_, L_, nullptr, 1);
  std::string s = detail::StringAt(L_, -1);
  lua_pop(L_, 1);
  return s;
}

}  // namespace platform::script

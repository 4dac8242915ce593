#include "platform/script/script_domain.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "platform/engine/log.h"

// The C functions in this file that Lua calls directly raise Lua errors themselves; they keep
// no C++ object with a destructor alive at the point where they can raise. Everything that can
// throw C++ exceptions runs in a *Impl function that catches them and hands back the message.

namespace platform::script {

namespace detail {

namespace {

char kBoxMarker;  // its address marks the metatables of the binder's userdata
thread_local std::string tlsError;

std::atomic<int> gNextSlot{0};

}  // namespace

int NextTypeSlot() { return gNextSlot++; }

std::string TypeDisplayName(const std::type_info& type) {
  if (type == typeid(std::string) || type == typeid(std::string_view) || type == typeid(const char*)) return "string";
  if (type == typeid(int)) return "int";
  if (type == typeid(unsigned)) return "uint";
  if (type == typeid(long) || type == typeid(long long)) return "long";
  if (type == typeid(unsigned long) || type == typeid(unsigned long long)) return "ulong";
  if (type == typeid(short)) return "short";
  if (type == typeid(unsigned short)) return "ushort";
  if (type == typeid(bool)) return "bool";
  if (type == typeid(float)) return "float";
  if (type == typeid(double)) return "double";
  if (type == typeid(void)) return "void";
  if (type == typeid(ScriptValue)) return "object";
  if (type == typeid(ScriptObject)) return "script object";
  if (type == typeid(std::vector<std::uint8_t>)) return "byte[]";
  if (type == typeid(std::vector<std::string>)) return "string[]";
  return platform::engine::TextTypeName(type);
}

const char* LuaTypeName(lua_State* L, int idx) { return lua_typename(L, lua_type(L, idx)); }

DomainCore& CoreOf(lua_State* L) { return **static_cast<DomainCore**>(lua_getextraspace(L)); }

// ---- references ----

RefHolder::RefHolder(std::shared_ptr<DomainCore> core, int ref, int luaType)
    : core_(std::move(core)), raw_(core_.get()), ref_(ref), luaType_(luaType) {}

RefHolder::~RefHolder() {
  if (!raw_->L || ref_ == LUA_NOREF || ref_ == LUA_REFNIL) return;
  if (raw_->OnMainThread()) {
    luaL_unref(raw_->L, LUA_REGISTRYINDEX, ref_);
  } else {
    // The registry is touched on the main thread only.
    platform::dispatch::MainThreadDispatcher::Instance().Enqueue([core = core_, ref = ref_] {
      if (core->L) luaL_unref(core->L, LUA_REGISTRYINDEX, ref);
    });
  }
}

namespace {
// Stands in for a core that is already gone: closed, so every use reads as released.
std::shared_ptr<DomainCore> DeadCore() {
  static DomainCore* dead = new DomainCore();
  return std::shared_ptr<DomainCore>(dead, [](DomainCore*) {});
}
}  // namespace

Ref MakeRef(lua_State* L, int idx) {
  int type = lua_type(L, idx);
  DomainCore& core = CoreOf(L);
  auto shared = core.self.lock();
  if (!shared) return std::make_shared<RefHolder>(DeadCore(), LUA_NOREF, type);
  lua_pushvalue(L, idx);
  int ref = luaL_ref(L, LUA_REGISTRYINDEX);
  return std::make_shared<RefHolder>(std::move(shared), ref, type);
}

void PushRef(lua_State* L, const Ref& ref) {
  if (!ref || ref->ref() < 0) {
    lua_pushnil(L);
    return;
  }
  lua_rawgeti(L, LUA_REGISTRYINDEX, ref->ref());
}

// ---- boxes ----

Box* ToBox(lua_State* L, int idx) {
  if (lua_type(L, idx) != LUA_TUSERDATA) return nullptr;
  void* p = lua_touserdata(L, idx);
  if (!lua_getmetatable(L, idx)) return nullptr;
  lua_rawgetp(L, -1, &kBoxMarker);
  bool ours = lua_toboolean(L, -1);
  lua_pop(L, 2);
  return ours ? static_cast<Box*>(p) : nullptr;
}

void* LivePtr(const Box& box) {
  switch (box.kind) {
    case Box::Kind::Shared: return box.ptr;
    case Box::Kind::Weak: return box.weak.expired() ? nullptr : box.ptr;
    case Box::Kind::Engine: {
      auto o = box.engine.lock();
      return (!o || o->IsDestroyed()) ? nullptr : box.ptr;
    }
  }
  return nullptr;
}

std::optional<void*> CastTo(const ClassInfo* cls, void* p, int targetSlot) {
  if (!cls) return std::nullopt;
  if (cls->slot == targetSlot) return p;
  for (const auto& link : cls->bases)
    if (auto r = CastTo(link.base, p ? link.upcast(p) : nullptr, targetSlot)) return r;
  return std::nullopt;
}

namespace {

bool SameObject(const Box& a, const Box& b) {
  if (a.kind != b.kind) return false;
  switch (a.kind) {
    case Box::Kind::Engine:
      return !a.engine.owner_before(b.engine) && !b.engine.owner_before(a.engine) && a.ptr == b.ptr;
    case Box::Kind::Shared: return a.owner == b.owner && a.ptr == b.ptr;
    case Box::Kind::Weak: return !a.weak.owner_before(b.weak) && !b.weak.owner_before(a.weak) && a.ptr == b.ptr;
  }
  return false;
}

int BoxGc(lua_State* L) {
  if (Box* b = static_cast<Box*>(lua_touserdata(L, 1))) b->~Box();
  return 0;
}

int BoxEq(lua_State* L) {
  Box* a = ToBox(L, 1);
  Box* b = ToBox(L, 2);
  bool eq = false;
  if (a && b) {
    void* pa = LivePtr(*a);
    void* pb = LivePtr(*b);
    if (!pa || !pb) {
      eq = !pa && !pb;  // two destroyed objects are both null
    } else if (a->cls == b->cls) {
      eq = pa == pb;
    } else if (auto up = CastTo(a->cls, pa, b->cls->slot)) {
      eq = *up == pb;
    } else if (auto up2 = CastTo(b->cls, pb, a->cls->slot)) {
      eq = *up2 == pa;
    }
  }
  lua_pushboolean(L, eq);
  return 1;
}

int BoxToString(lua_State* L) {
  Box* b = ToBox(L, 1);
  if (!b) {
    lua_pushstring(L, "userdata");
    return 1;
  }
  if (!LivePtr(*b)) lua_pushstring(L, "null");
  else lua_pushstring(L, b->cls->displayName.c_str());
  return 1;
}

const char* KeyText(lua_State* L, int idx) {
  return lua_type(L, idx) == LUA_TSTRING ? lua_tostring(L, idx) : luaL_typename(L, idx);
}

// obj.key: a property, then a method (own or inherited).
int InstanceIndex(lua_State* L) {
  lua_pushvalue(L, 2);
  if (lua_gettable(L, lua_upvalueindex(1)) != LUA_TNIL) {
    lua_pushvalue(L, 1);
    lua_call(L, 1, 1);
    return 1;
  }
  lua_pop(L, 1);
  lua_pushvalue(L, 2);
  if (lua_gettable(L, lua_upvalueindex(2)) != LUA_TNIL) return 1;
  Box* b = ToBox(L, 1);
  return luaL_error(L, "'%s' is not a member of %s", KeyText(L, 2), b ? b->cls->displayName.c_str() : "?");
}

int InstanceNewIndex(lua_State* L) {
  lua_pushvalue(L, 2);
  if (lua_gettable(L, lua_upvalueindex(1)) != LUA_TNIL) {
    lua_pushvalue(L, 1);
    lua_pushvalue(L, 3);
    lua_call(L, 2, 0);
    return 0;
  }
  Box* b = ToBox(L, 1);
  return luaL_error(L, "'%s' of %s cannot be set", KeyText(L, 2), b ? b->cls->displayName.c_str() : "?");
}

// Class.key: a static property, then a method (to call with an explicit object).
int ClassIndex(lua_State* L) {
  lua_pushvalue(L, 2);
  if (lua_rawget(L, lua_upvalueindex(1)) != LUA_TNIL) {
    lua_call(L, 0, 1);
    return 1;
  }
  lua_pop(L, 1);
  lua_pushvalue(L, 2);
  if (lua_gettable(L, lua_upvalueindex(2)) != LUA_TNIL) return 1;
  return luaL_error(L, "'%s' is not a member of %s", KeyText(L, 2), lua_tostring(L, lua_upvalueindex(3)));
}

int ClassNewIndex(lua_State* L) {
  lua_pushvalue(L, 2);
  if (lua_rawget(L, lua_upvalueindex(1)) != LUA_TNIL) {
    lua_pushvalue(L, 3);
    lua_call(L, 1, 0);
    return 0;
  }
  return luaL_error(L, "'%s' of %s cannot be set", KeyText(L, 2), lua_tostring(L, lua_upvalueindex(2)));
}

// Class(args) is Class.new(args).
int ClassCall(lua_State* L) {
  lua_pushstring(L, "new");
  if (lua_rawget(L, 1) != LUA_TFUNCTION) return luaL_error(L, "%s has no constructor", lua_tostring(L, lua_upvalueindex(1)));
  lua_replace(L, 1);
  lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
  return lua_gettop(L);
}

// ---- overload sets ----

struct OverloadSet {
  std::string display;
  bool isMethod = false;
  std::vector<Overload> entries;
};

int OverloadSetGc(lua_State* L) {
  if (auto* s = static_cast<OverloadSet*>(lua_touserdata(L, 1))) s->~OverloadSet();
  return 0;
}

// Keeps the text of the exception being handled, after prefix, for the thunk to raise.
void KeepCurrentError(const std::string& prefix) {
  try {
    throw;
  } catch (const std::exception& e) {
    tlsError = prefix + ": " + platform::engine::ExceptionText(e);
  } catch (...) {
    tlsError = prefix + ": a non-standard exception was thrown";
  }
}

// Raises the message that a failing *Impl function left in tlsError. The Impl has returned, so
// no C++ frame with a destructor is crossed.
template <int (*Impl)(lua_State*) noexcept>
int RaisingThunk(lua_State* L) {
  int r = Impl(L);
  if (r < 0) {
    lua_pushlstring(L, tlsError.data(), tlsError.size());
    return lua_error(L);
  }
  return r;
}

// Counts the host functions that the script is running (for PushTraceback), keeps the thread
// that called the innermost one, and lifts the memory cap while host code runs.
struct HostCallScope {
  DomainCore& core;
  lua_State* outerThread;
  ScriptRunScope hostCode{core, false};
  explicit HostCallScope(lua_State* L) : core(CoreOf(L)), outerThread(core.callingThread) {
    ++core.hostCallDepth;
    core.callingThread = L;
  }
  ~HostCallScope() {
    core.callingThread = outerThread;
    if (--core.hostCallDepth > 0) return;
    auto done = std::move(core.callAdaptors);  // released after the list is empty again
    core.callAdaptors.clear();
  }
};

int OverloadImpl(lua_State* L) noexcept {
  auto* set = static_cast<OverloadSet*>(lua_touserdata(L, lua_upvalueindex(1)));
  HostCallScope hostCall(L);
  try {
    int nargs = lua_gettop(L);
    int n = set->isMethod ? nargs - 1 : nargs;
    const Overload* chosen = nullptr;
    for (const auto& o : set->entries)
      if (!o.variadic && o.arity == n) {
        chosen = &o;
        break;
      }
    if (!chosen)
      for (const auto& o : set->entries)
        if (o.variadic && n >= o.arity) {
          chosen = &o;
          break;
        }
    if (!chosen) {
      tlsError = set->display + ": no overload takes " + std::to_string(n < 0 ? 0 : n) + " argument" +
                 (n == 1 ? "" : "s");
      return -1;
    }
    if (set->isMethod && lua_isnoneornil(L, 1)) throw NullReferenceError("called on a null object");
    if (chosen->redirection) {
      Redirection handler = chosen->redirection;  // the set may change under the handler
      CallContext ctx(L, set->isMethod ? 2 : 1, n);
      handler(ctx);
      return 0;
    }
    // A method's callable takes the object first, so its parameters start at the object.
    std::shared_ptr<void> fn = chosen->fn;
    return chosen->call(L, fn.get(), 1);
  } catch (...) {
    KeepCurrentError(set->display);
  }
  return -1;
}

constexpr lua_CFunction OverloadThunk = RaisingThunk<OverloadImpl>;

// ---- host functions handed to the script ----

struct HostFn {
  std::shared_ptr<void> fn;
  int (*call)(lua_State*, void*);
  int typeSlot;
};

int HostFnGc(lua_State* L) {
  if (auto* h = static_cast<HostFn*>(lua_touserdata(L, 1))) h->~HostFn();
  return 0;
}

int HostFnImpl(lua_State* L) noexcept {
  auto* h = static_cast<HostFn*>(lua_touserdata(L, lua_upvalueindex(1)));
  HostCallScope hostCall(L);
  try {
    std::shared_ptr<void> keep = h->fn;
    return h->call(L, keep.get());
  } catch (...) {
    KeepCurrentError("callback");
  }
  return -1;
}

constexpr lua_CFunction HostFnThunk = RaisingThunk<HostFnImpl>;

// ---- protected calls ----

// Message handler: the error's message and the traceback where it was raised.
int Traceback(lua_State* L) {
  if (lua_type(L, 1) != LUA_TSTRING) {
    luaL_tolstring(L, 1, nullptr);
    lua_replace(L, 1);
  }
  lua_createtable(L, 2, 0);
  lua_pushvalue(L, 1);
  lua_rawseti(L, -2, 1);
  luaL_traceback(L, L, nullptr, 1);
  lua_rawseti(L, -2, 2);
  return 1;
}

int ToStringHelper(lua_State* L) {
  luaL_tolstring(L, 1, nullptr);
  return 1;
}

std::string StringAt(lua_State* L, int idx) {
  size_t n = 0;
  const char* s = lua_tolstring(L, idx, &n);
  return s ? std::string(s, n) : std::string();
}

ScriptError ErrorFromTop(lua_State* L, int status) {
  if (lua_type(L, -1) == LUA_TTABLE) {
    lua_rawgeti(L, -1, 1);
    std::string msg = lua_type(L, -1) == LUA_TSTRING ? StringAt(L, -1) : "(error object is not a string)";
    lua_pop(L, 1);
    lua_rawgeti(L, -1, 2);
    std::string tb = lua_type(L, -1) == LUA_TSTRING ? StringAt(L, -1) : "";
    lua_pop(L, 1);
    return ScriptError(std::move(msg), std::move(tb));
  }
  if (lua_type(L, -1) == LUA_TSTRING) return ScriptError(StringAt(L, -1));
  if (status == LUA_ERRMEM) return ScriptError("not enough memory");
  return ScriptError("error in the script's error handling");
}

[[noreturn]] void Panic(const char* msg) {
  std::fprintf(stderr, "unprotected error in the script interpreter: %s\n", msg ? msg : "?");
  std::abort();
}

int AtPanic(lua_State* L) { Panic(lua_tostring(L, -1)); }

// The interpreter's allocator: counts what the state holds and refuses to grow past the
// domain's limit while script code runs. Shrinking never fails.
void* Allocate(void* ud, void* ptr, size_t osize, size_t nsize) {
  auto* core = static_cast<DomainCore*>(ud);
  size_t old = ptr ? osize : 0;
  if (nsize == 0) {
    std::free(ptr);
    core->allocated -= old;
    return nullptr;
  }
  if (nsize > old && core->limited && core->allocated + (nsize - old) > core->memoryLimit) return nullptr;
  void* p = std::realloc(ptr, nsize);
  if (!p) return nullptr;
  core->allocated = core->allocated - old + nsize;
  return p;
}

std::optional<std::chrono::steady_clock::time_point> gDeadline;
bool gDeadlineReached = false;

// Looks at the deadline every few thousand instructions. Once it has passed, every
// instruction raises again, so a pcall in the script cannot keep it running.
void DeadlineHook(lua_State* L, lua_Debug*) {
  if (!gDeadline || std::chrono::steady_clock::now() < *gDeadline) return;
  gDeadlineReached = true;
  lua_sethook(L, DeadlineHook, LUA_MASKCOUNT, 1);
  luaL_error(L, "the script did not return before the run's deadline");
}

// Creates a table at a dotted path of globals (intermediate tables as needed) and leaves it on
// the stack; an existing table there is reused. Raises a Lua error for a non-table in the way.
int PlaceAt(lua_State* L) {
  // (path, value or nil)
  size_t n = 0;
  const char* path = luaL_checklstring(L, 1, &n);
  bool hasValue = !lua_isnoneornil(L, 2);
  lua_pushglobaltable(L);
  const char* start = path;
  const char* end = path + n;
  while (true) {
    const char* dot = start;
    while (dot < end && *dot != '.') ++dot;
    if (dot == start) return luaL_error(L, "'%s' is not a valid full name", path);
    lua_pushlstring(L, start, static_cast<size_t>(dot - start));  // key
    bool last = dot == end;
    if (last && hasValue) {
      lua_pushvalue(L, -1);
      if (lua_rawget(L, -3) != LUA_TNIL) return luaL_error(L, "the name '%s' is already in use", path);
      lua_pop(L, 1);
      lua_pushvalue(L, 2);
      lua_rawset(L, -3);
      lua_pushvalue(L, 2);
      return 1;
    }
    lua_pushvalue(L, -1);
    int t = lua_rawget(L, -3);
    if (t == LUA_TNIL) {
      lua_pop(L, 1);
      lua_newtable(L);
      lua_pushvalue(L, -2);
      lua_pushvalue(L, -2);
      lua_rawset(L, -5);  // parent[key] = new
    } else if (t != LUA_TTABLE) {
      return luaL_error(L, "the name '%s' is already in use", path);
    }
    lua_remove(L, -2);  // key
    lua_remove(L, -2);  // parent
    if (last) return 1;
    start = dot + 1;
  }
}

int IsHostClass(lua_State* L) {
  DomainCore& core = CoreOf(L);
  lua_rawgeti(L, LUA_REGISTRYINDEX, core.hostClassesRef);
  lua_pushvalue(L, 1);
  lua_pushboolean(L, lua_rawget(L, -2) != LUA_TNIL);
  return 1;
}

// The class model and the sandbox. Arguments: the class registry, isHostClass, placeAt.
const char kPrelude[] = R"LUA(
local classes, isHostClass, placeAt = ...
local rawload, select, setmetatable, rawget, type, error = load, select, setmetatable, rawget, type, error

-- Text chunks only: a precompiled chunk would bypass every check of the loader.
load = function(chunk, chunkname, mode, ...)
  if select('#', ...) > 0 then return rawload(chunk, chunkname, "t", ...) end
  return rawload(chunk, chunkname, "t")
end
dofile, loadfile = nil, nil

local function newObject(cls, ...)
  local o = setmetatable({}, cls)
  local ctor = cls.ctor
  if ctor then ctor(o, ...) end
  return o
end

function class(fullName, base)
  if type(fullName) ~= "string" or fullName == "" then
    error("class: the first argument is the class's full name", 2)
  end
  if classes[fullName] ~= nil then error("class '" .. fullName .. "' is already declared", 2) end
  local cls = {}
  cls.__index = cls
  cls.__name = fullName
  cls.__tostring = function(o)
    local f = o.ToString
    if f then return f(o) end
    return fullName
  end
  if base ~= nil then
    if type(base) ~= "table" then error("class '" .. fullName .. "': the base is not a class", 2) end
    local baseName = rawget(base, "__name")
    if baseName ~= nil and classes[baseName] == base then
      cls.super = base
      setmetatable(cls, { __index = base })
    elseif isHostClass(base) then
      cls.__host = base
    else
      error("class '" .. fullName .. "': the base is neither a script class nor a host class", 2)
    end
  end
  cls.new = function(...) return newObject(cls, ...) end
  placeAt(fullName, cls)
  classes[fullName] = cls
  return cls
end
)LUA";

int NewTableRef(lua_State* L) {
  lua_newtable(L);
  return luaL_ref(L, LUA_REGISTRYINDEX);
}

// A table whose keys ("k") or values ("v") are weak.
int NewWeakTableRef(lua_State* L, const char* mode) {
  lua_newtable(L);
  lua_newtable(L);
  lua_pushstring(L, mode);
  lua_setfield(L, -2, "__mode");
  lua_setmetatable(L, -2);
  return luaL_ref(L, LUA_REGISTRYINDEX);
}

// The metatable of a kind of host userdata: its finaliser, out of the script's reach.
int NewHostMetatableRef(lua_State* L, lua_CFunction gc) {
  lua_newtable(L);
  lua_pushcfunction(L, gc);
  lua_setfield(L, -2, "__gc");
  lua_pushstring(L, "host object");
  lua_setfield(L, -2, "__metatable");
  return luaL_ref(L, LUA_REGISTRYINDEX);
}

int SetupState(lua_State* L) {
  DomainCore& core = CoreOf(L);
  const luaL_Reg libs[] = {{LUA_GNAME, luaopen_base},       {LUA_COLIBNAME, luaopen_coroutine},
                           {LUA_TABLIBNAME, luaopen_table}, {LUA_STRLIBNAME, luaopen_string},
                           {LUA_MATHLIBNAME, luaopen_math}, {LUA_UTF8LIBNAME, luaopen_utf8}};
  for (const auto& lib : libs) {
    luaL_requiref(L, lib.name, lib.func, 1);
    lua_pop(L, 1);
  }
  core.classesRef = NewTableRef(L);
  core.hostOfRef = NewWeakTableRef(L, "k");
  core.cacheRef = NewWeakTableRef(L, "v");
  core.hostClassesRef = NewTableRef(L);
  core.overloadMetaRef = NewHostMetatableRef(L, OverloadSetGc);
  core.hostFnMetaRef = NewHostMetatableRef(L, HostFnGc);
  lua_pushcfunction(L, Traceback);
  core.tracebackRef = luaL_ref(L, LUA_REGISTRYINDEX);
  lua_pushcfunction(L, ToStringHelper);
  core.toStringRef = luaL_ref(L, LUA_REGISTRYINDEX);

  if (luaL_loadbufferx(L, kPrelude, sizeof(kPrelude) - 1, "=prelude", "t") != LUA_OK) return lua_error(L);
  lua_rawgeti(L, LUA_REGISTRYINDEX, core.classesRef);
  lua_pushcfunction(L, IsHostClass);
  lua_pushcfunction(L, PlaceAt);
  lua_call(L, 3, 0);
  return 0;
}

// Creates a table at path (reusing a table there) and returns its registry ref; logic_error
// when the path is not a usable name.
int TableAtPath(lua_State* L, std::string_view path) {
  lua_pushcfunction(L, PlaceAt);
  lua_pushlstring(L, path.data(), path.size());
  if (lua_pcall(L, 1, 1, 0) != LUA_OK) {
    std::string why = StringAt(L, -1);
    lua_pop(L, 1);
    throw std::logic_error("cannot bind '" + std::string(path) + "': " + why);
  }
  return luaL_ref(L, LUA_REGISTRYINDEX);
}

ClassInfo* ClassInSlot(const DomainCore& core, int slot) {
  return static_cast<size_t>(slot) < core.bySlot.size() ? core.bySlot[static_cast<size_t>(slot)] : nullptr;
}

void PutInSlot(DomainCore& core, int slot, ClassInfo* info) {
  if (core.bySlot.size() <= static_cast<size_t>(slot)) core.bySlot.resize(static_cast<size_t>(slot) + 1, nullptr);
  core.bySlot[static_cast<size_t>(slot)] = info;
}

ClassInfo* NewClassInfo(lua_State* L, int slot, const std::type_info* type) {
  DomainCore& core = CoreOf(L);
  auto info = std::make_unique<ClassInfo>();
  info->slot = slot;
  info->type = type;
  info->displayName = type ? TypeDisplayName(*type) : "?";
  info->methodsRef = NewTableRef(L);
  info->gettersRef = NewTableRef(L);
  info->settersRef = NewTableRef(L);
  lua_newtable(L);  // the instance metatable
  lua_pushboolean(L, 1);
  lua_rawsetp(L, -2, &kBoxMarker);
  lua_rawgeti(L, LUA_REGISTRYINDEX, info->gettersRef);
  lua_rawgeti(L, LUA_REGISTRYINDEX, info->methodsRef);
  lua_pushcclosure(L, InstanceIndex, 2);
  lua_setfield(L, -2, "__index");
  lua_rawgeti(L, LUA_REGISTRYINDEX, info->settersRef);
  lua_pushcclosure(L, InstanceNewIndex, 1);
  lua_setfield(L, -2, "__newindex");
  lua_pushcfunction(L, BoxGc);
  lua_setfield(L, -2, "__gc");
  lua_pushcfunction(L, BoxEq);
  lua_setfield(L, -2, "__eq");
  lua_pushcfunction(L, BoxToString);
  lua_setfield(L, -2, "__tostring");
  // getmetatable from the script sees this, not the table: its __gc must stay out of reach.
  lua_pushstring(L, "host object");
  lua_setfield(L, -2, "__metatable");
  info->metatableRef = luaL_ref(L, LUA_REGISTRYINDEX);
  ClassInfo* raw = info.get();
  core.classes.push_back(std::move(info));
  if (slot >= 0) PutInSlot(core, slot, raw);
  if (type) core.byType[std::type_index(*type)] = raw;
  return raw;
}

// Gives a class its script-visible table at fullName.
void NameClass(lua_State* L, ClassInfo* info, std::string_view fullName) {
  DomainCore& core = CoreOf(L);
  int ref = TableAtPath(L, fullName);
  info->scriptName = std::string(fullName);
  info->displayName = info->scriptName;
  info->classTableRef = ref;
  info->staticGettersRef = NewTableRef(L);
  info->staticSettersRef = NewTableRef(L);
  lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
  lua_newtable(L);  // the class table's metatable
  lua_rawgeti(L, LUA_REGISTRYINDEX, info->staticGettersRef);
  lua_rawgeti(L, LUA_REGISTRYINDEX, info->methodsRef);
  lua_pushstring(L, info->scriptName.c_str());
  lua_pushcclosure(L, ClassIndex, 3);
  lua_setfield(L, -2, "__index");
  lua_rawgeti(L, LUA_REGISTRYINDEX, info->staticSettersRef);
  lua_pushstring(L, info->scriptName.c_str());
  lua_pushcclosure(L, ClassNewIndex, 2);
  lua_setfield(L, -2, "__newindex");
  lua_pushstring(L, info->scriptName.c_str());
  lua_pushcclosure(L, ClassCall, 1);
  lua_setfield(L, -2, "__call");
  lua_pushstring(L, info->scriptName.c_str());
  lua_setfield(L, -2, "__name");
  lua_pushstring(L, "host class");
  lua_setfield(L, -2, "__metatable");
  lua_setmetatable(L, -2);
  lua_rawgeti(L, LUA_REGISTRYINDEX, core.hostClassesRef);
  lua_pushvalue(L, -2);
  lua_pushlightuserdata(L, info);
  lua_rawset(L, -3);
  lua_pop(L, 2);
  core.byName[info->scriptName] = info;
}

ClassInfo* ClassInfoOfHostTable(lua_State* L, int idx) {
  DomainCore& core = CoreOf(L);
  idx = lua_absindex(L, idx);
  lua_rawgeti(L, LUA_REGISTRYINDEX, core.hostClassesRef);
  lua_pushvalue(L, idx);
  lua_rawget(L, -2);
  auto* info = static_cast<ClassInfo*>(lua_touserdata(L, -1));
  lua_pop(L, 2);
  return info;
}

// The host class at the root of the class chain of the script class table at the top, or null;
// pops that table.
ClassInfo* HostBaseOfTop(lua_State* L) {
  const int top = lua_gettop(L);
  ClassInfo* info = nullptr;
  for (int depth = 0; depth < 256 && lua_type(L, -1) == LUA_TTABLE; ++depth) {
    lua_pushstring(L, "__host");
    if (lua_rawget(L, -2) == LUA_TTABLE) {
      info = ClassInfoOfHostTable(L, -1);
      break;
    }
    lua_pop(L, 1);
    lua_pushstring(L, "super");
    lua_rawget(L, -2);
    lua_remove(L, -2);
  }
  lua_settop(L, top - 1);
  return info;
}

void PushNewBox(lua_State* L, Box&& box) {
  void* mem = lua_newuserdatauv(L, sizeof(Box), 0);
  Box* b = new (mem) Box(std::move(box));
  lua_rawgeti(L, LUA_REGISTRYINDEX, b->cls->metatableRef);
  lua_setmetatable(L, -2);
}

}  // namespace

ClassInfo* ClassForSlot(lua_State* L, int slot, const std::type_info& type) {
  if (ClassInfo* info = ClassInSlot(CoreOf(L), slot)) return info;
  return NewClassInfo(L, slot, &type);
}

ClassInfo* ClassForDynamicType(lua_State* L, const std::type_info& type) {
  DomainCore& core = CoreOf(L);
  auto it = core.byType.find(std::type_index(type));
  return it == core.byType.end() ? nullptr : it->second;
}

ClassInfo* BindClass(lua_State* L, int slot, const std::type_info& type, std::string_view fullName,
                     void* (*fromEngineObject)(platform::engine::Object*)) {
  DomainCore& core = CoreOf(L);
  ClassInfo* info = ClassInSlot(core, slot);
  auto named = core.byName.find(std::string(fullName));
  if (info) {
    if (!info->scriptName.empty()) {
      if (info->scriptName != fullName)
        throw std::logic_error("the type " + TypeDisplayName(type) + " is already bound as '" + info->scriptName + "'");
    } else {
      if (named != core.byName.end()) throw std::logic_error("the name '" + std::string(fullName) + "' is already bound");
      NameClass(L, info, fullName);
    }
  } else if (named != core.byName.end()) {
    info = named->second;
    if (info->slot >= 0 && info->slot != slot)
      throw std::logic_error("the name '" + std::string(fullName) + "' is already bound to another type");
    // A name reserved by a redirection before its class was bound.
    info->slot = slot;
    info->type = &type;
    PutInSlot(core, slot, info);
    core.byType[std::type_index(type)] = info;
  } else {
    info = NewClassInfo(L, slot, &type);
    NameClass(L, info, fullName);
  }
  if (fromEngineObject) info->fromEngineObject = fromEngineObject;
  return info;
}

void AddBase(lua_State* L, ClassInfo* cls, ClassInfo* base, void* (*upcast)(void*)) {
  for (const auto& b : cls->bases)
    if (b.base == base) return;
  bool first = cls->bases.empty();
  cls->bases.push_back({base, upcast});
  if (!first) return;  // the script reaches the members of the first base
  int pairs[][2] = {{cls->methodsRef, base->methodsRef},
                    {cls->gettersRef, base->gettersRef},
                    {cls->settersRef, base->settersRef}};
  for (auto& p : pairs) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, p[0]);
    lua_newtable(L);
    lua_rawgeti(L, LUA_REGISTRYINDEX, p[1]);
    lua_setfield(L, -2, "__index");
    lua_setmetatable(L, -2);
    lua_pop(L, 1);
  }
}

void SetConstant(lua_State* L, ClassInfo* cls, std::string_view name, int valueIdx) {
  valueIdx = lua_absindex(L, valueIdx);
  if (cls->classTableRef == LUA_NOREF) {
    lua_settop(L, valueIdx - 1);
    throw std::logic_error("a constant needs a bound class");
  }
  lua_rawgeti(L, LUA_REGISTRYINDEX, cls->classTableRef);
  lua_pushlstring(L, name.data(), name.size());
  lua_pushvalue(L, valueIdx);
  lua_rawset(L, -3);
  lua_settop(L, valueIdx - 1);
}

void BindEnum(lua_State* L, std::string_view fullName, const std::vector<std::pair<std::string, long long>>& values) {
  int ref = TableAtPath(L, fullName);
  lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
  for (const auto& [name, value] : values) {
    lua_pushinteger(L, static_cast<lua_Integer>(value));
    lua_setfield(L, -2, name.c_str());
  }
  lua_pop(L, 1);
  luaL_unref(L, LUA_REGISTRYINDEX, ref);
}

bool AddOverload(lua_State* L, ClassInfo* cls, MemberKind kind, std::string_view name, Overload overload) {
  DomainCore& core = CoreOf(L);
  auto key = std::make_tuple(cls, static_cast<int>(kind), std::string(name));
  auto it = core.overloadSets.find(key);
  if (it != core.overloadSets.end()) {
    auto* set = static_cast<OverloadSet*>(it->second);
    for (const auto& o : set->entries)
      if (o.arity == overload.arity && o.variadic == overload.variadic) return false;  // the first stays
    set->entries.push_back(std::move(overload));
    return true;
  }
  int tableRef = LUA_NOREF;
  bool isMethod = false;
  switch (kind) {
    case MemberKind::Static: tableRef = cls->classTableRef; break;
    case MemberKind::StaticGetter: tableRef = cls->staticGettersRef; break;
    case MemberKind::StaticSetter: tableRef = cls->staticSettersRef; break;
    case MemberKind::Method: tableRef = cls->methodsRef; isMethod = true; break;
    case MemberKind::Getter: tableRef = cls->gettersRef; isMethod = true; break;
    case MemberKind::Setter: tableRef = cls->settersRef; isMethod = true; break;
  }
  if (tableRef == LUA_NOREF) throw std::logic_error("static members need a bound class: " + std::string(name));
  void* mem = lua_newuserdatauv(L, sizeof(OverloadSet), 0);
  auto* set = new (mem) OverloadSet();
  lua_rawgeti(L, LUA_REGISTRYINDEX, core.overloadMetaRef);
  lua_setmetatable(L, -2);
  set->display = (cls->scriptName.empty() ? cls->displayName : cls->scriptName) + "." + std::string(name);
  set->isMethod = isMethod;
  set->entries.push_back(std::move(overload));
  lua_pushcclosure(L, OverloadThunk, 1);
  lua_rawgeti(L, LUA_REGISTRYINDEX, tableRef);
  lua_pushlstring(L, name.data(), name.size());
  lua_pushvalue(L, -3);
  lua_rawset(L, -3);
  lua_pop(L, 2);
  core.overloadSets.emplace(std::move(key), set);
  return true;
}

void PushBox(lua_State* L, Box&& box) {
  DomainCore& core = CoreOf(L);
  void* key = box.ptr;
  lua_rawgeti(L, LUA_REGISTRYINDEX, core.cacheRef);
  lua_rawgetp(L, -1, key);
  if (Box* cached = ToBox(L, -1)) {
    if (cached->cls == box.cls && SameObject(*cached, box) && LivePtr(*cached)) {
      lua_remove(L, -2);
      return;
    }
  }
  lua_pop(L, 1);
  PushNewBox(L, std::move(box));
  lua_pushvalue(L, -1);
  lua_rawsetp(L, -3, key);
  lua_remove(L, -2);
}

std::string SafeToString(lua_State* L, int idx) {
  switch (lua_type(L, idx)) {
    case LUA_TNIL:
    case LUA_TNONE: return "null";
    case LUA_TSTRING: return StringAt(L, idx);
    case LUA_TBOOLEAN: return lua_toboolean(L, idx) ? "true" : "false";
    default: break;
  }
  idx = lua_absindex(L, idx);
  lua_rawgeti(L, LUA_REGISTRYINDEX, CoreOf(L).toStringRef);
  lua_pushvalue(L, idx);
  int status;
  {
    ScriptRunScope run(CoreOf(L), true);  // a __tostring of the script's runs here
    status = lua_pcall(L, 1, 1, 0);
  }
  if (status != LUA_OK) {
    std::string msg = "(tostring failed: " + StringAt(L, -1) + ")";
    lua_pop(L, 1);
    return msg;
  }
  std::string s = StringAt(L, -1);
  lua_pop(L, 1);
  return s;
}

void ThrowArgument(lua_State* L, int idx, std::string_view expected) {
  throw ArgumentError("bad argument #" + std::to_string(idx) + " (" + std::string(expected) + " expected, got " +
                      LuaTypeName(L, idx) + ")");
}

void ThrowArgumentFor(lua_State* L, int idx, int slot, const std::type_info& type) {
  const ClassInfo* info = ClassInSlot(CoreOf(L), slot);
  std::string name = info ? info->displayName : TypeDisplayName(type);
  std::string got = LuaTypeName(L, idx);
  if (Box* b = ToBox(L, idx)) got = b->cls->displayName;
  else if (lua_type(L, idx) == LUA_TTABLE) got = "a table that is not a " + name + " object";
  throw ArgumentError("bad argument #" + std::to_string(idx) + " (" + name + " expected, got " + got + ")");
}

std::shared_ptr<void> AdaptorOf(lua_State* L, int idx, int targetSlot) {
  DomainCore& core = CoreOf(L);
  idx = lua_absindex(L, idx);
  TopGuard guard(L);
  if (lua_type(L, idx) != LUA_TTABLE) return nullptr;
  lua_rawgeti(L, LUA_REGISTRYINDEX, core.hostOfRef);
  int hostOf = lua_gettop(L);
  lua_pushvalue(L, idx);
  lua_rawget(L, hostOf);
  if (Box* b = ToBox(L, -1)) {
    if (auto live = b->weak.lock()) {
      auto cast = CastTo(b->cls, b->ptr, targetSlot);
      return cast ? std::shared_ptr<void>(live, *cast) : nullptr;
    }
  }
  lua_pop(L, 1);
  // The host base at the root of the object's class chain.
  if (!lua_getmetatable(L, idx)) return nullptr;
  ClassInfo* hostBase = HostBaseOfTop(L);
  if (!hostBase) return nullptr;
  const CrossBindingAdaptor* reg = nullptr;
  for (const auto& a : core.adaptors)
    if (a.baseSlot == hostBase->slot) {
      reg = &a;
      break;
    }
  if (!reg) return nullptr;
  auto owner = core.owner.lock();
  std::shared_ptr<void> adaptor = reg->factory(owner, ScriptObject(MakeRef(L, idx)));
  if (!adaptor) return nullptr;
  Box box;
  box.cls = hostBase;
  box.ptr = adaptor.get();
  box.kind = Box::Kind::Weak;
  box.weak = adaptor;
  lua_pushvalue(L, idx);
  PushNewBox(L, std::move(box));
  lua_rawset(L, hostOf);
  if (core.hostCallDepth > 0) core.callAdaptors.push_back(adaptor);
  auto cast = CastTo(hostBase, adaptor.get(), targetSlot);
  return cast ? std::shared_ptr<void>(adaptor, *cast) : nullptr;
}

Box LifetimeOf(lua_State* L, int idx) {
  Box* b = ToBox(L, idx);
  if (!b && lua_type(L, idx) == LUA_TTABLE) {
    // A script object: its adaptor, which the object holds weakly.
    DomainCore& core = CoreOf(L);
    idx = lua_absindex(L, idx);
    lua_rawgeti(L, LUA_REGISTRYINDEX, core.hostOfRef);
    lua_pushvalue(L, idx);
    lua_rawget(L, -2);
    b = ToBox(L, -1);
    lua_pop(L, 2);  // the adaptor's userdata stays in the table while the object lives
  }
  if (!b) throw NotSupportedError("an object returned by reference needs an owner the script holds");
  Box lifetime;
  lifetime.kind = b->kind;
  lifetime.owner = b->owner;
  lifetime.weak = b->weak;
  lifetime.engine = b->engine;
  return lifetime;
}

void PushAdaptorInstance(lua_State* L, const void* adaptorObject) {
  ScriptObject o = static_cast<const CrossBindingAdaptorObject*>(adaptorObject)->GetInstance();
  if (!o || !o.ref()->core()->L) {
    lua_pushnil(L);
    return;
  }
  PushRef(L, o.ref());
}

void PushHostFunction(lua_State* L, std::shared_ptr<void> fn, int (*call)(lua_State*, void*), int typeSlot) {
  void* mem = lua_newuserdatauv(L, sizeof(HostFn), 0);
  new (mem) HostFn{std::move(fn), call, typeSlot};
  lua_rawgeti(L, LUA_REGISTRYINDEX, CoreOf(L).hostFnMetaRef);
  lua_setmetatable(L, -2);
  lua_pushcclosure(L, HostFnThunk, 1);
}

void* HostFunctionOf(lua_State* L, int idx, int typeSlot) {
  if (lua_tocfunction(L, idx) != HostFnThunk) return nullptr;
  if (!lua_getupvalue(L, idx, 1)) return nullptr;
  auto* h = static_cast<HostFn*>(lua_touserdata(L, -1));
  lua_pop(L, 1);
  return (h && h->typeSlot == typeSlot) ? h->fn.get() : nullptr;
}

int PushTracebackSlow(lua_State* L) {
  lua_rawgeti(L, LUA_REGISTRYINDEX, CoreOf(L).tracebackRef);
  return lua_gettop(L);
}

void ThrowCallError(lua_State* L, int handlerIdx, int status) {
  // The error value sits where the function was.
  int base = lua_gettop(L) - 1;
  ScriptError err = ErrorFromTop(L, status);
  lua_settop(L, handlerIdx ? handlerIdx - 1 : base);
  throw err;
}

}  // namespace detail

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
  core->EnsureCallable();
  CallScope scope(core);
  lua_State* L = core->L;
  detail::PushRef(L, ref_);
  std::string s = detail::SafeToString(L, -1);
  lua_pop(L, 1);
  return s;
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
  DomainCore* core = ref_->core();
  core->EnsureCallable();
  CallScope scope(core);
  lua_State* L = core->L;
  detail::PushRef(L, ref_);
  std::string s = detail::SafeToString(L, -1);
  lua_pop(L, 1);
  return s;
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

// ---- ScriptDomain ----

std::shared_ptr<ScriptDomain> ScriptDomain::Create() {
  std::shared_ptr<ScriptDomain> d(new ScriptDomain());
  auto* core = new DomainCore();
  d->core_ = std::shared_ptr<DomainCore>(core, [](DomainCore* c) {
    // A core whose last reference goes while a call runs is freed when the call returns.
    if (c->depth > 0) c->deletePending = true;
    else delete c;
  });
  core->owner = d;
  core->self = d->core_;
  core->L = lua_newstate(detail::Allocate, core);
  if (!core->L) throw std::bad_alloc();
  if (detail::gDeadline) lua_sethook(core->L, detail::DeadlineHook, LUA_MASKCOUNT, kDeadlineCheckInstructions);
  *static_cast<DomainCore**>(lua_getextraspace(core->L)) = core;
  lua_atpanic(core->L, detail::AtPanic);
  lua_pushcfunction(core->L, detail::SetupState);
  if (lua_pcall(core->L, 0, 0, 0) != LUA_OK) {
    std::string msg = detail::StringAt(core->L, -1);
    throw ScriptError("the script interpreter could not start: " + msg);
  }
  // The bottom slot of the main stack holds the traceback handler for the whole life of the
  // state (see PushTraceback).
  lua_settop(core->L, 0);
  lua_rawgeti(core->L, LUA_REGISTRYINDEX, core->tracebackRef);
  return d;
}

ScriptDomain::~ScriptDomain() {
  if (core_) core_->OwnerReleased();
}

lua_State* ScriptDomain::L() const {
  if (!core_->L) throw DomainReleasedError();
  return core_->L;
}

void ScriptDomain::LoadAssembly(std::string_view bytes, std::string_view chunkName) { Execute(bytes, chunkName); }

ScriptFunction ScriptDomain::CompileAssembly(std::string_view bytes, std::string_view chunkName) {
  core_->EnsureCallable();
  lua_State* L = core_->L;
  std::string name = "=" + std::string(chunkName);
  if (luaL_loadbufferx(L, bytes.data(), bytes.size(), name.c_str(), "t") != LUA_OK) {
    std::string msg = detail::StringAt(L, -1);
    lua_pop(L, 1);
    throw ScriptError(msg);
  }
  ScriptFunction fn(detail::MakeRef(L, -1), lua_topointer(L, -1));
  lua_pop(L, 1);
  return fn;
}

ScriptValue ScriptDomain::Execute(std::string_view code, std::string_view chunkName) {
  [[maybe_unused]] auto self = shared_from_this();  // the script may release the domain while it runs
  core_->EnsureCallable();
  DomainCore* core = core_.get();
  lua_State* L = core->L;
  CallScope scope(core);
  std::string name = "=" + std::string(chunkName);
  int h = detail::PushTraceback(L);
  int before = lua_gettop(L);
  if (luaL_loadbufferx(L, code.data(), code.size(), name.c_str(), "t") != LUA_OK) {
    std::string msg = detail::StringAt(L, -1);
    lua_settop(L, h ? h - 1 : before);
    throw ScriptError(msg);
  }
  detail::PCall(L, h, 0, 1);
  ScriptValue v = ScriptValue::FromStack(L, -1);
  lua_pop(L, 1);
  return v;
}

bool ScriptDomain::RegisterRedirection(std::string_view className, std::string_view member, int parameterCount,
                                       Redirection handler) {
  if (!handler || parameterCount < 0) return false;
  lua_State* L = this->L();
  DomainCore& core = *core_;
  detail::ClassInfo* info = nullptr;
  auto it = core.byName.find(std::string(className));
  if (it != core.byName.end()) {
    info = it->second;
  } else {
    // The class may be bound later: reserve its name.
    info = detail::NewClassInfo(L, -1, nullptr);
    detail::NameClass(L, info, className);
  }
  detail::Overload o;
  o.arity = parameterCount;
  o.redirection = std::move(handler);
  if (!detail::AddOverload(L, info, detail::MemberKind::Static, member, std::move(o))) return false;
  core.redirections.emplace(std::string(className), std::string(member), parameterCount);
  return true;
}

bool ScriptDomain::HasRedirection(std::string_view className, std::string_view member, int parameterCount) const {
  return core_->redirections.count({std::string(className), std::string(member), parameterCount}) > 0;
}

DelegateManager& ScriptDomain::delegateManager() { return core_->delegates; }

bool ScriptDomain::AddCrossBindingAdaptor(CrossBindingAdaptor adaptor) {
  for (const auto& a : core_->adaptors)
    if (a.baseSlot == adaptor.baseSlot) return false;
  core_->adaptors.push_back(std::move(adaptor));
  return true;
}

std::vector<std::pair<const std::type_info*, const std::type_info*>> ScriptDomain::CrossBindingAdaptors() const {
  std::vector<std::pair<const std::type_info*, const std::type_info*>> out;
  for (const auto& a : core_->adaptors) out.emplace_back(a.baseType, a.adaptorType);
  return out;
}

std::optional<ScriptClass> ScriptDomain::FindClass(std::string_view fullName) const {
  lua_State* L = this->L();
  lua_rawgeti(L, LUA_REGISTRYINDEX, core_->classesRef);
  lua_pushlstring(L, fullName.data(), fullName.size());
  if (lua_rawget(L, -2) != LUA_TTABLE) {
    lua_pop(L, 2);
    return std::nullopt;
  }
  ScriptClass c(detail::MakeRef(L, -1), std::string(fullName));
  lua_pop(L, 2);
  return c;
}

ScriptObject ScriptDomain::CreateObject(std::string_view fullName) {
  [[maybe_unused]] auto self = shared_from_this();
  auto cls = FindClass(fullName);
  if (!cls) return {};
  DomainCore* core = core_.get();
  lua_State* L = core->L;
  CallScope scope(core);
  int h = detail::PushTraceback(L);
  detail::PushRef(L, cls->ref());
  lua_pushstring(L, "new");
  lua_rawget(L, -2);
  lua_remove(L, -2);
  detail::PCall(L, h, 0, 1);
  ScriptObject o;
  if (lua_type(L, -1) == LUA_TTABLE) o = ScriptObject(detail::MakeRef(L, -1));
  lua_pop(L, 1);
  return o;
}

std::shared_ptr<void> ScriptDomain::AdaptorFor(const ScriptObject& o, int baseSlot) {
  if (!o) return nullptr;
  [[maybe_unused]] auto self = shared_from_this();
  lua_State* L = this->L();
  detail::PushRef(L, o.ref());
  std::shared_ptr<void> a;
  try {
    a = detail::AdaptorOf(L, -1, baseSlot);
  } catch (...) {
    lua_pop(L, 1);
    throw;
  }
  lua_pop(L, 1);
  return a;
}

void ScriptDomain::SetMemoryLimit(std::size_t bytes) { core_->memoryLimit = bytes; }

void SetScriptDeadline(std::optional<std::chrono::steady_clock::time_point> deadline) {
  detail::gDeadline = deadline;
  detail::gDeadlineReached = false;
}

bool ScriptDeadlineReached() { return detail::gDeadlineReached; }

void ScriptDomain::CollectGarbage() {
  if (core_->L) lua_gc(core_->L, LUA_GCCOLLECT);
}

std::size_t ScriptDomain::MemoryInUse() const {
  if (!core_->L) return 0;
  return static_cast<std::size_t>(lua_gc(core_->L, LUA_GCCOUNT)) * 1024u +
         static_cast<std::size_t>(lua_gc(core_->L, LUA_GCCOUNTB));
}

ScriptValue ScriptDomain::Global(std::string_view dottedPath) const {
  lua_State* L = this->L();
  detail::TopGuard guard(L);
  lua_pushglobaltable(L);
  size_t start = 0;
  while (start <= dottedPath.size()) {
    size_t dot = dottedPath.find('.', start);
    std::string_view part = dottedPath.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    if (lua_type(L, -1) != LUA_TTABLE) return {};
    lua_pushlstring(L, part.data(), part.size());
    lua_rawget(L, -2);
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return ScriptValue::FromStack(L, -1);
}

}  // namespace platform::script

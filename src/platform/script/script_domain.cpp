/*
 * Creates and runs one Lua state behind a host-facing object. The object holds a shared core that
 * owns the state, and the methods reach Lua through that core. Setup has to finish before the
 * watchdog is told of the state. After that, host code loads text chunks, registers static
 * redirections and adaptors, and looks up classes or globals. Calls into script go through a
 * traceback handler and a protected call, and values handed back to the host are registry
 * references or converted copies, so the Lua stack can be popped before returning.
 */
#include "platform/script/script_domain.h"

#include <string>

#include "platform/engine/log.h"
#include "platform/script/binder.h"
#include "platform/script/domain_internal.h"

namespace platform::script {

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
  // The core is the allocator's user data, so it has to exist before the state does.
  core->L = lua_newstate(detail::Allocate, core);
  if (!core->L) throw std::bad_alloc();
  *static_cast<DomainCore**>(lua_getextraspace(core->L)) = core;
  lua_atpanic(core->L, detail::AtPanic);
  // The watch must exist before WatchState runs, because that function stores its raw pointer in
  // the userdata whose finaliser detaches it.
  core->watch = std::make_shared<detail::DomainWatch>();
  core->watch->core = core;
  // Order matters: WatchState goes first so that its finaliser runs last as the state closes, and
  // SetupState opens the string library before BoundStringLibrary replaces parts of it.
  for (lua_CFunction setup : {detail::WatchState, detail::SetupState, detail::BoundStringLibrary}) {
    lua_pushcfunction(core->L, setup);
    if (lua_pcall(core->L, 0, 0, 0) != LUA_OK) {
      std::string msg = detail::StringAt(core->L, -1);
      throw ScriptError("the script interpreter could not start: " + msg);
    }
  }
  detail::StartWatching(core->watch);
  // The bottom slot of the main stack holds the traceback handler for the whole life of the
  // state (see PushTraceback).
  lua_settop(core->L, 0);
  lua_rawgeti(core->L, LUA_REGISTRYINDEX, core->tracebackRef);
  return d;
}

// The core is still null here if allocating it threw inside Create.
ScriptDomain::~ScriptDomain() {
  if (core_) core_->OwnerReleased();
}

// Throws once the state is gone, so callers never get a null pointer to work with.
lua_State* ScriptDomain::L() const {
  if (!core_->L) throw DomainReleasedError();
  return core_->L;
}

void ScriptDomain::LoadAssembly(std::string_view bytes, std::string_view chunkName) { Execute(bytes, chunkName); }

// Compiles without running: the chunk stays in the registry as a function reference, which keeps
// it alive after the pop.
ScriptFunction ScriptDomain::CompileAssembly(std::string_view bytes, std::string_view chunkName) {
  core_->EnsureCallable();
  lua_State* L = core_->L;
  std::string name = "=" + std::string(chunkName);
  // The leading "=" makes Lua show the chunk name as given in messages, and mode "t" refuses
  // precompiled bytecode.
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
  // Exactly one result is requested, so a chunk that returns nothing yields nil and extra results
  // are dropped.
  detail::PCall(L, h, 0, 1);
  ScriptValue v = ScriptValue::FromStack(L, -1);
  lua_pop(L, 1);
  return v;
}

// An empty handler or a negative count is refused before anything is touched. The triple of class,
// member and count is recorded only after AddOverload accepts it, so HasRedirection does not
// report a refused one.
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

void ScriptDomain::BindEnum(std::string_view fullName, const std::vector<std::pair<std::string, long long>>& values) {
  detail::BindEnum(L(), fullName, values);
}

DelegateManager& ScriptDomain::delegateManager() { return core_->delegates; }

// The first adaptor for a slot wins; a second one returns false and leaves the list unchanged.
bool ScriptDomain::AddCrossBindingAdaptor(CrossBindingAdaptor adaptor) {
  detail::ClassForSlot(L(), adaptor.baseSlot, *adaptor.baseType);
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
  // The raw lookup skips metamethods, and both exits pop two values: the class table and the
  // lookup result.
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
  // Also a raw lookup, so "new" must sit in the class table itself; an inherited one is not found
  // through a metatable.
  lua_rawget(L, -2);
  lua_remove(L, -2);
  detail::PCall(L, h, 0, 1);
  ScriptObject o;
  // A constructor result that is not a table gives an empty object, the same answer as an unknown
  // class.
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
  // AdaptorOf may throw, and the object pushed above must come off the stack on that path too.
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

void ScriptDomain::CloseToHost() { core_->hostClosed = true; }

void ScriptDomain::CollectGarbage() {
  if (core_->L) lua_gc(core_->L, LUA_GCCOLLECT);
}

std::size_t ScriptDomain::MemoryInUse() const {
  if (!core_->L) return 0;
  // Lua reports whole kilobytes and the remaining bytes separately: 3 and 100 give 3 * 1024 + 100
  // = 3172.
  return static_cast<std::size_t>(lua_gc(core_->L, LUA_GCCOUNT)) * 1024u +
         static_cast<std::size_t>(lua_gc(core_->L, LUA_GCCOUNTB));
}

// Walks the path one table at a time with raw reads. For "a.b" the first pass reads "a" and moves
// start to 2, and the second finds no further dot, reads "b" and stops. A missing or non-table
// value before the last part gives an empty value.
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

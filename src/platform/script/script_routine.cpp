#include "platform/script/script_routine.h"

#include <exception>

#include "platform/script/binder.h"

namespace platform::script {

namespace {

using platform::engine::RoutineWait;

// What a wait's function answered: nil (nothing yet) is not done.
bool PredicateHolds(const ScriptFunction& fn) {
  ScriptValue v = fn.Call<ScriptValue>();
  return !v.IsNil() && v.AsBool();
}

// What the value at idx asks the routine to wait for.
RoutineWait WaitFromValue(lua_State* L, int idx) {
  using namespace platform::engine;
  if (detail::Box* b = detail::ToBox(L, idx)) {
    void* p = detail::LivePtr(*b);
    if (auto w = detail::CastTo(b->cls, p, detail::TypeSlot<WaitForSeconds>()); w && *w)
      return *static_cast<WaitForSeconds*>(*w);
    if (auto w = detail::CastTo(b->cls, p, detail::TypeSlot<WaitForSecondsRealtime>()); w && *w)
      return *static_cast<WaitForSecondsRealtime*>(*w);
    if (auto w = detail::CastTo(b->cls, p, detail::TypeSlot<WaitForEndOfFrame>()); w && *w)
      return WaitForEndOfFrame{};
    if (auto w = detail::CastTo(b->cls, p, detail::TypeSlot<WaitUntil>()); w && *w)
      return *static_cast<WaitUntil*>(*w);
  }
  if (lua_type(L, idx) == LUA_TFUNCTION) {
    ScriptFunction fn(detail::MakeRef(L, idx), lua_topointer(L, idx));
    return WaitUntil{[fn] { return PredicateHolds(fn); }};
  }
  return NextFrame{};
}

// A predicate that raises ends its routine: the failure is kept and the wait reports done, so
// that the routine's next step raises it once, where the engine ends the routine and logs it.
// Left to the engine, the predicate would be run and its error logged at every frame.
RoutineWait EndOnFailure(RoutineWait wait, const std::shared_ptr<std::exception_ptr>& failure) {
  if (auto* until = std::get_if<platform::engine::WaitUntil>(&wait)) {
    if (!until->condition) return wait;
    until->condition = [condition = std::move(until->condition), failure] {
      if (*failure) return true;
      try {
        return condition();
      } catch (...) {
        *failure = std::current_exception();
        return true;
      }
    };
  }
  return wait;
}

// Throws the failure a predicate kept, once.
void RaiseKeptFailure(std::exception_ptr& failure) {
  if (!failure) return;
  std::exception_ptr e = std::move(failure);
  failure = nullptr;
  std::rethrow_exception(e);
}

// Whether the thread at the top of L may be resumed by a routine: only a coroutine that has
// not started or is suspended at a yield. Anything else (the main thread, the running thread,
// one that resumed another, a finished one) would be unwound or corrupted by lua_resume.
const char* WhyNotResumable(lua_State* L, lua_State* co, lua_State* running) {
  lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_MAINTHREAD);
  bool isMain = lua_tothread(L, -1) == co;
  lua_pop(L, 1);
  if (isMain) return "the main thread cannot be run as a routine";
  if (co == running) return "a coroutine cannot run itself as a routine: it is running";
  switch (lua_status(co)) {
    case LUA_YIELD: return nullptr;
    case LUA_OK: {
      lua_Debug ar;
      if (lua_getstack(co, 0, &ar)) return "the coroutine is running (it has resumed another one)";
      if (lua_gettop(co) == 0) return "the coroutine has finished";
      return nullptr;
    }
    default: return "the coroutine has died with an error";
  }
}

class ScriptRoutine final : public platform::engine::RoutineBody {
 public:
  explicit ScriptRoutine(ScriptCoroutine co) : co_(std::move(co)) {}

  std::optional<RoutineWait> Resume() override {
    if (done_ || !co_) return std::nullopt;
    if (*failure_) {
      done_ = true;
      RaiseKeptFailure(*failure_);
    }
    DomainCore* core = co_.ref()->core();
    if (!core->Alive()) {  // the domain was released: the routine ends with it, quietly
      done_ = true;
      return std::nullopt;
    }
    core->EnsureCallable();
    lua_State* L = core->L;
    CallScope scope(core);
    // Nothing stays on the main stack while the routine runs: routines nested in routines
    // would pile their slots up on it without bound.
    detail::PushRef(L, co_.ref());
    lua_State* co = lua_tothread(L, -1);  // kept alive by the routine's reference
    lua_pop(L, 1);
    lua_State* from = core->RunningThread();
    if (!co) {
      done_ = true;
      return std::nullopt;
    }
    if (const char* why = WhyNotResumable(L, co, from)) {
      done_ = true;
      throw ScriptError(std::string("the routine cannot go on: ") + why);
    }
    int nres = 0;
    int status;
    {
      detail::ScriptRunScope run(*core, true);
      status = lua_resume(co, from, 0, &nres);
    }
    if (status == LUA_YIELD) {
      RoutineWait w = nres > 0 ? WaitFromValue(co, -1) : RoutineWait(platform::engine::NextFrame{});
      lua_pop(co, nres);
      return EndOnFailure(std::move(w), failure_);
    }
    done_ = true;
    if (status == LUA_OK) {
      lua_pop(co, nres);
      return std::nullopt;
    }
    std::string msg = detail::SafeToString(co, -1);
    int after = lua_status(co);
    if (after == LUA_OK || after == LUA_YIELD) {
      // Refused before it ran ("C stack overflow"): the coroutine is as it was, less the
      // message lua_resume left on it.
      lua_pop(co, 1);
      throw ScriptError(msg);
    }
    // It died in this resume: its stack is this routine's to close.
    luaL_traceback(L, co, nullptr, 0);
    std::string tb = lua_tostring(L, -1) ? lua_tostring(L, -1) : "";
    lua_pop(L, 1);
    lua_resetthread(co);
    throw ScriptError(msg, tb);
  }

 private:
  ScriptCoroutine co_;
  bool done_ = false;
  std::shared_ptr<std::exception_ptr> failure_ = std::make_shared<std::exception_ptr>();
};

struct EnumeratorBase {
  virtual ~EnumeratorBase() = default;
};

}  // namespace

std::unique_ptr<platform::engine::RoutineBody> MakeScriptRoutine(const ScriptCoroutine& coroutine) {
  if (coroutine) {
    DomainCore* core = coroutine.ref()->core();
    core->EnsureCallable();
    lua_State* L = core->L;
    detail::TopGuard guard(L);
    detail::PushRef(L, coroutine.ref());
    if (lua_State* co = lua_tothread(L, -1))
      if (const char* why = WhyNotResumable(L, co, core->RunningThread()))
        throw ScriptError(std::string("a routine takes a fresh or suspended coroutine: ") + why);
  }
  return std::make_unique<ScriptRoutine>(coroutine);
}

std::optional<RoutineWait> ScriptEnumerator::Resume() {
  if (*failure_) {
    moveNext_.reset();  // ended: a later step goes no further
    looked_ = true;
    RaiseKeptFailure(*failure_);
  }
  if (!looked_) {
    moveNext_ = instance_.FindMethod("MoveNext", 0);
    current_ = instance_.FindMethod("Current", 0);
    looked_ = true;
  }
  if (!moveNext_) return std::nullopt;
  if (!moveNext_->InvokeWithResult(instance_).AsBool()) return std::nullopt;
  ScriptValue current = current_ ? current_->InvokeWithResult(instance_) : instance_.Field("Current");
  DomainCore* core = instance_.ref()->core();
  core->EnsureCallable();
  lua_State* L = core->L;
  detail::TopGuard guard(L);
  current.Push(L);
  return EndOnFailure(WaitFromValue(L, -1), failure_);
}

void BindRoutines(ScriptDomain& domain) {
  using namespace platform::engine;
  domain.Class<WaitForSeconds>("WaitForSeconds").Constructor([](double s) { return WaitForSeconds{s}; });
  domain.Class<WaitForSecondsRealtime>("WaitForSecondsRealtime").Constructor([](double s) {
    return WaitForSecondsRealtime{s};
  });
  domain.Class<WaitForEndOfFrame>("WaitForEndOfFrame").Constructor([] { return WaitForEndOfFrame{}; });
  domain.Class<WaitUntil>("WaitUntil").Constructor([](ScriptFunction fn) {
    if (!fn) throw NullReferenceError("WaitUntil needs a function");
    return WaitUntil{[fn] { return PredicateHolds(fn); }};
  });
  domain.Class<RoutineBody>("IEnumerator");
}

void RegisterRoutineAdaptor(ScriptDomain& domain) {
  domain.RegisterCrossBindingAdaptor<platform::engine::RoutineBody, ScriptEnumerator>(
      [](const std::shared_ptr<ScriptDomain>&, const ScriptObject& o) { return std::make_shared<ScriptEnumerator>(o); });
}

}  // namespace platform::script

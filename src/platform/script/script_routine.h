#pragma once
// Script routines as engine routines. A script coroutine (or a function run as one) is resumed
// by the player's routine pass; what it yields says how long it waits:
//   nothing, nil or any other value -> the next frame
//   WaitForSeconds(s)               -> s seconds of scaled game time
//   WaitForSecondsRealtime(s)       -> s seconds of real time
//   WaitForEndOfFrame()             -> the end of this frame
//   WaitUntil(fn) or a function     -> until fn() returns true (checked once per frame)
// A script error inside the routine, or in the function it waits on, ends it with a
// ScriptError (the engine logs it).

#include <exception>
#include <memory>

#include "platform/engine/routine.h"
#include "platform/script/script_domain.h"

namespace platform::script {

// The routine body of a script coroutine.
std::unique_ptr<platform::engine::RoutineBody> MakeScriptRoutine(const ScriptCoroutine& coroutine);

// Script-defined enumerators: an object of a script class derived from the host class
// "IEnumerator" with MoveNext() (true while it goes on) and a Current field or method that
// gives the wait. This is the cross-binding adaptor of that class.
class ScriptEnumerator : public platform::engine::RoutineBody, public CrossBindingAdaptorObject {
 public:
  explicit ScriptEnumerator(ScriptObject instance) : instance_(std::move(instance)) {}
  std::optional<platform::engine::RoutineWait> Resume() override;
  ScriptObject GetInstance() const override { return instance_; }

 private:
  ScriptObject instance_;
  std::optional<ScriptMethod> moveNext_;
  std::optional<ScriptMethod> current_;
  bool looked_ = false;
  // The error of a WaitUntil predicate it yielded, raised at its next step.
  std::shared_ptr<std::exception_ptr> failure_ = std::make_shared<std::exception_ptr>();
};

// Binds WaitForSeconds, WaitForSecondsRealtime, WaitForEndOfFrame, WaitUntil and the host
// class IEnumerator.
void BindRoutines(ScriptDomain& domain);
// Registers ScriptEnumerator as the adaptor of IEnumerator (after BindRoutines).
void RegisterRoutineAdaptor(ScriptDomain& domain);

}  // namespace platform::script

#include "scripthost/hot_fix_abs_class_adapter.h"

#include "platform/script/binder.h"

namespace orlimet {

using platform::script::ScriptDomain;
using platform::script::ScriptObject;

HotFixAbsClassAdapter::Adaptor::Adaptor(const std::shared_ptr<ScriptDomain>& domain, ScriptObject object)
    : instance(std::move(object)), appdomain(domain) {}

// Counts a script call on the adaptor; the last one to return frees an adaptor whose owners
// let it go meanwhile. The guard flag, if any, is cleared on every exit: a method that failed
// once is called again next time.
class HotFixAbsClassAdapter::Adaptor::Running {
 public:
  Running(Adaptor& a, bool* flag) : a_(a), flag_(flag) {
    ++a_.running_;
    if (flag_) *flag_ = true;
  }
  ~Running() {
    if (flag_) *flag_ = false;
    if (--a_.running_ == 0 && a_.released_) delete &a_;
  }
  Running(const Running&) = delete;
  Running& operator=(const Running&) = delete;

 private:
  Adaptor& a_;
  bool* flag_;
};

void HotFixAbsClassAdapter::Adaptor::Forward(Method& method, bool& invoking, const char* name) {
  if (!instance.Alive()) return;  // the domain has been released: nothing is left to call
  const auto* m = method.Get(instance, name, 0);
  if (!m) return;
  if (invoking) return;  // the script method called its base operation, whose body is empty
  Running running(*this, &invoking);
  m->Invoke(instance);
}

void HotFixAbsClassAdapter::Adaptor::Instantiate(std::shared_ptr<HotFixedObject> obj) {
  if (!instance.Alive()) return;
  if (const auto* m = mInstantiateAbs.Get(instance, "Instantiate", 1)) {
    Running running(*this, nullptr);
    m->Invoke(instance, std::move(obj));
  }
}

void HotFixAbsClassAdapter::Adaptor::Awake() { Forward(mAwakeVirtual, isAwakeVirtualInvoking, "Awake"); }
void HotFixAbsClassAdapter::Adaptor::Start() { Forward(mStartVirtual, isStartVirtualInvoking, "Start"); }
void HotFixAbsClassAdapter::Adaptor::Update() { Forward(mUpdateVirtual, isUpdateVirtualInvoking, "Update"); }
void HotFixAbsClassAdapter::Adaptor::OnDestory() {
  Forward(mOnDestoryVirtual, isOnDestoryVirtualInvoking, "OnDestory");
}
void HotFixAbsClassAdapter::Adaptor::LateUpdate() {
  Forward(mLateUpdateVirtual, isLateUpdateVirtualInvoking, "LateUpdate");
}
void HotFixAbsClassAdapter::Adaptor::FixedUpdate() {
  Forward(mFixedUpdateVirtual, isFixedUpdateVirtualInvoking, "FixedUpdate");
}

std::string HotFixAbsClassAdapter::Adaptor::ToString() const {
  if (!instance.Alive()) return HotFixAbsClass::ToString();
  if (auto m = instance.FindMethod("ToString", 0)) {
    Running running(const_cast<Adaptor&>(*this), nullptr);
    return m->InvokeWithResult(instance).ToText();
  }
  auto cls = instance.Class();
  return cls ? cls->FullName() : HotFixAbsClass::ToString();
}

std::shared_ptr<HotFixAbsClassAdapter::Adaptor> HotFixAbsClassAdapter::Make(const std::shared_ptr<ScriptDomain>& d,
                                                                          ScriptObject o) {
  return std::shared_ptr<Adaptor>(new Adaptor(d, std::move(o)), [](Adaptor* a) {
    if (a->running_ > 0) a->released_ = true;
    else delete a;
  });
}

bool HotFixAbsClassAdapter::Register(ScriptDomain& domain) {
  return domain.RegisterCrossBindingAdaptor<HotFixAbsClass, Adaptor>(
      [](const std::shared_ptr<ScriptDomain>& d, const ScriptObject& o) { return Make(d, o); });
}

}  // namespace orlimet

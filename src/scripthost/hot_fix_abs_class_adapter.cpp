#include "scripthost/hot_fix_abs_class_adapter.h"

#include "platform/script/binder.h"

namespace orlimet {

using platform::script::ScriptDomain;
using platform::script::ScriptObject;

HotFixAbsClassAdapter::Adaptor::Adaptor(const std::shared_ptr<ScriptDomain>& domain, ScriptObject object)
    : instance(std::move(object)), appdomain(domain) {}

void HotFixAbsClassAdapter::Adaptor::Forward(Method& method, bool& invoking, const char* name) {
  if (!instance.Alive()) return;  // the domain has been released: nothing is left to call
  const auto* m = method.Get(instance, name, 0);
  if (!m) return;
  if (invoking) return;  // the script method called its base operation, whose body is empty
  invoking = true;
  // The guard is cleared on every exit: a method that failed once is called again next time.
  struct Clear {
    bool& flag;
    ~Clear() { flag = false; }
  } clear{invoking};
  m->Invoke(instance);
}

void HotFixAbsClassAdapter::Adaptor::Instantiate(std::shared_ptr<HotFixedObject> obj) {
  if (!instance.Alive()) return;
  if (const auto* m = mInstantiateAbs.Get(instance, "Instantiate", 1)) m->Invoke(instance, std::move(obj));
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
  if (auto m = instance.FindMethod("ToString", 0)) return m->InvokeWithResult(instance).ToText();
  auto cls = instance.Class();
  return cls ? cls->FullName() : HotFixAbsClass::ToString();
}

bool HotFixAbsClassAdapter::Register(ScriptDomain& domain) {
  return domain.RegisterCrossBindingAdaptor<HotFixAbsClass, Adaptor>(
      [](const std::shared_ptr<ScriptDomain>& d, const ScriptObject& o) { return std::make_shared<Adaptor>(d, o); });
}

}  // namespace orlimet

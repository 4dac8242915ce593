#include <memory>
#include <string>
#include <variant>

#include "bindings/bindings.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/script/binder.h"
#include "scripthost/client_message_dis_patcher.h"
#include "scripthost/comparer_adapters.h"
#include "scripthost/comparer_hash_set.h"
#include "scripthost/hot_fix_abs_class.h"
#include "scripthost/method_manager.h"
#include "scripthost/net_work_manager.h"

namespace orlimet {

using platform::engine::RoutineHandle;
using platform::script::ScriptCoroutine;
using platform::script::Pick;
using platform::script::ScriptDomain;
using platform::script::ScriptFunction;
using platform::script::ScriptObject;

namespace {

void BindMethodManager(ScriptDomain& d) {
  d.Class<MethodManager>("MethodManager")
      .StaticProperty("Singleton", &MethodManager::Singleton)
      .StaticFunction("GetResPath", &MethodManager::GetResPath)
      .Method("GetMethodName", &MethodManager::GetMethodName)
      .Method("GetNetWrokManager", &MethodManager::GetNetWrokManager)
      .Method("Clear", &MethodManager::Clear)
      .Method("OnExitMethod", &MethodManager::OnExitMethod)
      .Method("DoCoroutine", Pick<RoutineHandle(const ScriptCoroutine&)>(&MethodManager::DoCoroutine))
      .Method("StopCoroutine", [](MethodManager& m, std::variant<ScriptCoroutine, RoutineHandle> routine) {
        if (auto* co = std::get_if<ScriptCoroutine>(&routine)) m.StopCoroutine(*co);
        else m.StopCoroutine(std::get<RoutineHandle>(routine));
      });
}

void BindEntryContract(ScriptDomain& d) {
  // The base operations, for a script method that calls its base: they forward to the script
  // object's adaptor, whose guard makes the base body empty.
  d.Class<HotFixAbsClass>("HotFixAbsClass")
      .Method("Instantiate", &HotFixAbsClass::Instantiate)
      .Method("Awake", &HotFixAbsClass::Awake)
      .Method("Start", &HotFixAbsClass::Start)
      .Method("Update", &HotFixAbsClass::Update)
      .Method("OnDestory", &HotFixAbsClass::OnDestory)
      .Method("LateUpdate", &HotFixAbsClass::LateUpdate)
      .Method("FixedUpdate", &HotFixAbsClass::FixedUpdate)
      .StaticFunction("ListenerEvent", &HotFixAbsClass::ListenerEvent);
  using platform::ui::EventTriggerType;
  d.Enum<EventTriggerType>("EventTriggerType", platform::ui::kEventTriggerTypeNames);
  using Data = HotFixedObject::HotFixedData;
  using Value = HotFixedObject::HotFixedValue;
  d.Class<HotFixedObject>("HotFixedObject")
      .Constructor<>()
      .Field("hotFixedClassName", &HotFixedObject::hotFixedClassName)
      .Field("datas", &HotFixedObject::datas)
      .Field("values", &HotFixedObject::values);
  d.Class<Data>("HotFixedObject.HotFixedData")
      .Constructor<>()
      .Field("objname", &Data::objname)
      .Field("o", &Data::o)
      .Field("compoent", &Data::compoent);
  d.Class<Value>("HotFixedObject.HotFixedValue")
      .Constructor<>()
      .Field("strKey", &Value::strKey)
      .Field("strValue", &Value::strValue);
}

void BindDispatcher(ScriptDomain& d) {
  d.Class<ClientCallBackList>("ClientCallBackList")
      .Method("Add",
              [](ClientCallBackList& list, ScriptFunction fn) {
                if (!fn) return;
                auto listener = platform::script::ToCallback<ClientCallBackList::Listener>(fn);
                list.Add(std::move(listener), fn.Identity());
              })
      .Method("Remove", [](ClientCallBackList& list, ScriptFunction fn) { return list.Remove(fn.Identity()); })
      .Method("Clear", &ClientCallBackList::Clear)
      .Property("Count", [](const ClientCallBackList& l) { return static_cast<int>(l.Count()); });
  d.Class<ClientMessageDisPatcher>("ClientMessageDisPatcher")
      .StaticField("Singleton", &ClientMessageDisPatcher::Singleton)
      .Property("ClientCallBackAction", &ClientMessageDisPatcher::ClientCallBackAction)
      .Method("ClientCallBack", &ClientMessageDisPatcher::ClientCallBack);
}

void BindComparers(ScriptDomain& d) {
  d.Class<IEqualityComparer<ScriptObject>>("IEqualityComparer")
      .Method("Equals", &IEqualityComparer<ScriptObject>::Equals)
      .Method("GetHashCode", &IEqualityComparer<ScriptObject>::GetHashCode);
  d.Class<IComparer<ScriptObject>>("IComparer").Method("Compare", &IComparer<ScriptObject>::Compare);
  d.Class<IComparable<ScriptObject>>("IComparable").Method("CompareTo", &IComparable<ScriptObject>::CompareTo);
  d.Class<ComparerHashSet>("ComparerHashSet")
      .Constructor<>()
      .Method("Add", &ComparerHashSet::Add)
      .Method("Remove", &ComparerHashSet::Remove)
      .Method("Contains", &ComparerHashSet::Contains)
      .Method("Clear", &ComparerHashSet::Clear)
      .Method("ToArray", &ComparerHashSet::ToArray)
      .Property("Count", &ComparerHashSet::Count);
}

}  // namespace

void BindScriptHost(ScriptDomain& d) {
  BindMethodManager(d);
  BindEntryContract(d);
  BindDispatcher(d);
  BindComparers(d);
}

}  // namespace orlimet

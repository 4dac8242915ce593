#pragma once
// The host-side face of every script object whose class derives from HotFixAbsClass: each
// contract operation goes to the script method of the same name and parameter count.

#include <memory>
#include <optional>
#include <string>

#include "platform/script/script_domain.h"
#include "scripthost/cached_script_method.h"
#include "scripthost/hot_fix_abs_class.h"

namespace orlimet {

class HotFixAbsClassAdapter {
 public:
  class Adaptor : public HotFixAbsClass, public platform::script::CrossBindingAdaptorObject {
   public:
    Adaptor() = default;
    Adaptor(const std::shared_ptr<platform::script::ScriptDomain>& appdomain, platform::script::ScriptObject instance);

    void Instantiate(std::shared_ptr<HotFixedObject> obj) override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestory() override;
    void LateUpdate() override;
    void FixedUpdate() override;
    // The script's own text when its class defines ToString, else the script class's full name.
    std::string ToString() const override;

    platform::script::ScriptObject GetInstance() const override { return instance; }

    platform::script::ScriptObject instance;

   private:
    friend class HotFixAbsClassAdapter;
    // A class may gain a contract operation later: a missing one is looked up on every call.
    using Method = CachedScriptMethod<MissingMethod::LookAgain>;
    void Forward(Method& method, bool& invoking, const char* name);
    class Running;

    // Script calls running on this object. The script may let its last owner go from inside
    // one (clearing the domain from its Update or OnDestory): the object then outlives that
    // owner until the outermost call has returned, so that nothing is freed under a call.
    int running_ = 0;
    bool released_ = false;

    // The per-frame ones first: they share cache lines with the instance.
    bool isUpdateVirtualInvoking = false;
    bool isLateUpdateVirtualInvoking = false;
    bool isFixedUpdateVirtualInvoking = false;
    bool isAwakeVirtualInvoking = false;
    bool isStartVirtualInvoking = false;
    bool isOnDestoryVirtualInvoking = false;
    Method mUpdateVirtual;
    Method mLateUpdateVirtual;
    Method mFixedUpdateVirtual;
    Method mAwakeVirtual;
    Method mInstantiateAbs;
    Method mStartVirtual;
    Method mOnDestoryVirtual;

   public:
    std::weak_ptr<platform::script::ScriptDomain> appdomain;
  };

  // Registers the adaptor with the domain (HotFixAbsClass must be bound).
  static bool Register(platform::script::ScriptDomain& domain);
  // A new adaptor of instance, owned so that it is freed only once no call of the script on it
  // runs.
  static std::shared_ptr<Adaptor> Make(const std::shared_ptr<platform::script::ScriptDomain>& appdomain,
                                       platform::script::ScriptObject instance);
};

}  // namespace orlimet

#include "bindings/bind_native.h"
#include "bindings/bind_upload.h"
#include "bindings/bindings.h"
#include "foundation/type_registry.h"
#include "platform/script/script_routine.h"
#include "scripthost/method_manager.h"

namespace orlimet {

namespace {

class BindingRegistry : public IBindingRegistry {
 public:
  void Initialize(const std::shared_ptr<platform::script::ScriptDomain>& appDomain) override {
    auto& d = *appDomain;
    platform::script::BindRoutines(d);
    BindEngine(d);
    BindFoundation(d);
    BindScriptHost(d);
    BindNetwork(d);
    BindStartup(d);
    BindNative(d);
    BindBridges(d);
    BindUpload(d);
    BindWidgets(d);
  }
};

}  // namespace

void RegisterScriptHost(TypeRegistry& registry) {
  registry.RegisterClass<BindingRegistry>(std::string(MethodManager::kBindingRegistryName));
}

}  // namespace orlimet

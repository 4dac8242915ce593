#pragma once
// The source of the callback shapes the script may hand to host code, registered while the
// method manager loads the script.

#include "platform/script/script_domain.h"

namespace orlimet {

class IMethodAdapter {
 public:
  virtual ~IMethodAdapter() = default;
  virtual void DelegaterRegister(platform::script::ScriptDomain* appDomain) = 0;
  virtual void CrossBindingAdaptorRegister(platform::script::ScriptDomain* appDomain) = 0;
};

// The base set of shapes.
class DefaultMethodAdapter : public IMethodAdapter {
 public:
  DefaultMethodAdapter() = default;
  void CrossBindingAdaptorRegister(platform::script::ScriptDomain* appDomain) override;
  void DelegaterRegister(platform::script::ScriptDomain* appDomain) override;
};

}  // namespace orlimet

#pragma once
// The product's method adapter, which the start-up hands to the method manager: the base set
// of callback shapes and the product's own.

#include "scripthost/i_method_adapter.h"

namespace orlimet {

class OrlimetMethodAdapter : public DefaultMethodAdapter {
 public:
  OrlimetMethodAdapter() = default;
  void DelegaterRegister(platform::script::ScriptDomain* appDomain) override;
};

}  // namespace orlimet

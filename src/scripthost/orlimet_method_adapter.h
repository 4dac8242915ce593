#pragma once
// The product's method adapter, which the start-up hands to the method manager.

#include "scripthost/i_method_adapter.h"

namespace orlimet {

class OrlimetMethodAdapter : public DefaultMethodAdapter {
 public:
  OrlimetMethodAdapter() = default;
};

}  // namespace orlimet

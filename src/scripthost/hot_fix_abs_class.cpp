#include "scripthost/hot_fix_abs_class.h"

#include "platform/engine/log.h"

namespace orlimet {

std::string HotFixAbsClass::ToString() const { return platform::engine::DemangledTypeName(typeid(*this)); }

}  // namespace orlimet

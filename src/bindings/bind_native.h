#pragma once

#include "platform/script/script_domain.h"

namespace orlimet {

// Binds the native platform services' members that the script calls.
void BindNative(platform::script::ScriptDomain& domain);

}  // namespace orlimet

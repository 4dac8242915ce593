#pragma once

#include "platform/script/script_domain.h"

namespace orlimet {

// Binds the cloud-storage upload members that the script calls.
void BindUpload(platform::script::ScriptDomain& domain);

}  // namespace orlimet

#pragma once
// The generated binding registry: one Bind<Subsystem> function per file of this folder, each
// binding every member of its subsystem that the script uses. A new subsystem adds its
// function here and one line to BindingRegistry::Initialize (binding_registry.cpp).

#include "platform/script/script_domain.h"

namespace orlimet {

void BindEngine(platform::script::ScriptDomain& domain);
void BindFoundation(platform::script::ScriptDomain& domain);
void BindScriptHost(platform::script::ScriptDomain& domain);
void BindNetwork(platform::script::ScriptDomain& domain);
void BindStartup(platform::script::ScriptDomain& domain);
void BindBridges(platform::script::ScriptDomain& domain);
void BindWidgets(platform::script::ScriptDomain& domain);

class TypeRegistry;
// Registers the script host's classes found by name (the generated binding registry).
void RegisterScriptHost(TypeRegistry& registry);

}  // namespace orlimet

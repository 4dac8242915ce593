#include <stdexcept>
#include <string>

#include "foundation/time_line.h"
#include "scripthost/hot_fix_abs_class_adapter.h"
#include "scripthost/i_method_adapter.h"

namespace orlimet {

using platform::script::ScriptDomain;
using platform::script::ScriptObject;
using platform::script::ScriptValue;

void DefaultMethodAdapter::CrossBindingAdaptorRegister(ScriptDomain*) {}

// The shapes of plain values and of the shell's own types. Shapes over engine and package
// types are registered by the subsystems that bind those types.
void DefaultMethodAdapter::DelegaterRegister(ScriptDomain* appDomain) {
  if (!appDomain) throw platform::script::NullReferenceError("DelegaterRegister needs a script domain");
  auto& dm = appDomain->delegateManager();
  dm.RegisterMethodDelegate<float>();
  dm.RegisterMethodDelegate<float, float>();
  dm.RegisterMethodDelegate<float, ScriptValue>();
  dm.RegisterMethodDelegate<ScriptValue>();
  dm.RegisterMethodDelegate<ScriptValue, ScriptValue>();
  dm.RegisterMethodDelegate<int>();
  dm.RegisterMethodDelegate<int, int>();
  dm.RegisterMethodDelegate<int, ScriptValue>();
  dm.RegisterMethodDelegate<std::string>();
  dm.RegisterMethodDelegate<std::string, std::string>();
  dm.RegisterMethodDelegate<std::string, std::vector<std::uint8_t>>();
  dm.RegisterMethodDelegate<std::string, bool>();
  dm.RegisterMethodDelegate<std::string, ScriptValue>();
  dm.RegisterMethodDelegate<bool>();
  dm.RegisterMethodDelegate<bool, ScriptValue>();
  dm.RegisterMethodDelegate<long long, long long>();
  dm.RegisterMethodDelegate<std::shared_ptr<TimeLine>>();
  dm.RegisterFunctionDelegate<bool(std::string)>();
  dm.RegisterFunctionDelegate<bool(std::shared_ptr<HotFixAbsClassAdapter::Adaptor>)>();
  dm.RegisterFunctionDelegate<bool(ScriptObject)>();
}

}  // namespace orlimet

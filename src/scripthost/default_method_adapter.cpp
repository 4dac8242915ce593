#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/time_line.h"
#include "platform/engine/handle.h"
#include "platform/engine/math_types.h"
#include "platform/engine/object.h"
#include "platform/http/http_request.h"
#include "platform/json/json.h"
#include "platform/ui/event_data.h"
#include "platform/ui/ui_event.h"
#include "scripthost/foundation_callbacks.h"
#include "scripthost/hot_fix_abs_class_adapter.h"
#include "scripthost/i_method_adapter.h"

namespace orlimet {

using platform::engine::Color;
using platform::engine::GameObject;
using platform::engine::Handle;
using platform::engine::Vector2;
using platform::engine::Vector3;
using platform::http::HTTPRequest;
using platform::http::HTTPResponse;
using platform::script::ScriptDomain;
using platform::script::ScriptObject;
using platform::script::ScriptValue;
using platform::ui::BaseEventData;
using platform::ui::RaycastResult;
using platform::ui::UIAction;

namespace {

// Timer callbacks receive the line by reference; the script gets the shared line, so that it
// can keep it and still find it alive.
TimeLineAction ToTimeLineAction(std::function<void(std::shared_ptr<TimeLine>)> captured) {
  return TimeLineAction([captured = std::move(captured)](TimeLine& line) {
    if (!captured) throw platform::script::NullReferenceError("the forwarded script callback is absent");
    captured(line.shared_from_this());
  });
}

}  // namespace

void DefaultMethodAdapter::CrossBindingAdaptorRegister(ScriptDomain*) {}

// The shapes are keyed by the exact types host code passes: "object" is any script value,
// byte arrays are std::vector<uint8_t>, 64-bit integers std::int64_t, scene objects weak
// handles and UI event data the live record by reference, as the event trigger raises it. The HTTP client's callbacks, the
// predicates and the JSON value factory are plain std::function shapes here and need no
// convertor.
void DefaultMethodAdapter::DelegaterRegister(ScriptDomain* appDomain) {
  if (!appDomain) throw platform::script::NullReferenceError("DelegaterRegister needs a script domain");
  auto& dm = appDomain->delegateManager();

  // Plain values.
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
  dm.RegisterMethodDelegate<std::int64_t, std::int64_t>();

  // Engine values.
  dm.RegisterMethodDelegate<Color>();
  dm.RegisterMethodDelegate<Color, ScriptValue>();
  dm.RegisterMethodDelegate<Vector2>();
  dm.RegisterMethodDelegate<Vector3>();
  dm.RegisterMethodDelegate<Handle<GameObject>>();

  // UI: event data, and functions that are handed a UI action.
  dm.RegisterMethodDelegate<BaseEventData&>();
  dm.RegisterMethodDelegate<UIAction<>>();
  dm.RegisterMethodDelegate<UIAction<Vector2>>();
  dm.RegisterMethodDelegate<UIAction<Vector3>>();
  dm.RegisterMethodDelegate<UIAction<bool>>();
  dm.RegisterMethodDelegate<UIAction<int>>();
  dm.RegisterMethodDelegate<UIAction<float>>();
  dm.RegisterMethodDelegate<UIAction<std::string>>();
  dm.RegisterMethodDelegate<UIAction<BaseEventData&>>();

  // The HTTP client's request-finished and download-progress callbacks.
  dm.RegisterMethodDelegate<HTTPRequest&, HTTPResponse*>();
  dm.RegisterMethodDelegate<HTTPRequest&, std::int64_t, std::int64_t>();

  // Timers.
  dm.RegisterMethodDelegate<std::shared_ptr<TimeLine>>();

  // The JSON value factory and the predicates.
  dm.RegisterFunctionDelegate<platform::json::Value()>();
  dm.RegisterFunctionDelegate<bool(std::string)>();
  dm.RegisterFunctionDelegate<bool(std::shared_ptr<HotFixAbsClassAdapter::Adaptor>)>();
  dm.RegisterFunctionDelegate<bool(ScriptObject)>();
  dm.RegisterFunctionDelegate<bool(RaycastResult)>();

  // Callback types of their own.
  dm.RegisterDelegateConvertor<TimeLineAction>(&ToTimeLineAction);
  RegisterForwardingConvertor<UIAction<>>(dm);
  RegisterForwardingConvertor<UIAction<Vector2>>(dm);
  RegisterForwardingConvertor<UIAction<Vector3>>(dm);
  RegisterForwardingConvertor<UIAction<bool>>(dm);
  RegisterForwardingConvertor<UIAction<int>>(dm);
  RegisterForwardingConvertor<UIAction<float>>(dm);
  RegisterForwardingConvertor<UIAction<std::string>>(dm);
  RegisterForwardingConvertor<UIAction<BaseEventData&>>(dm);
}

}  // namespace orlimet

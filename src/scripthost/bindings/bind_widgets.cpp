// The widget members the script calls: the button's click and long-click events and its
// label, the date-time picker's value text and change callback, and the custom images' sprite.

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/script/script_domain.h"
#include "platform/ui/sprite.h"
#include "platform/ui/ui_event.h"
#include "scripthost/bindings/bindings.h"
#include "widgets/base_image.h"
#include "widgets/date_picker.h"
#include "widgets/ui_button_extension.h"

namespace orlimet {

namespace {

using platform::script::ScriptDomain;
using platform::script::ScriptFunction;
using ClickEvent = UIButtonExtension::ButtonClickedEvent;
using Action = platform::ui::UIAction<>;

// A listener made from a script function is the same listener whenever the same function is
// handed over again, so that the script can remove what it added.
Action ListenerOf(const ScriptFunction& fn) {
  Action::Key key{};
  const void* identity = fn.Identity();
  std::memcpy(key.data(), &identity, sizeof identity);
  return Action::Keyed({}, key, platform::script::ToCallback<std::function<void()>>(fn));
}

void BindButton(ScriptDomain& d) {
  d.Class<ClickEvent>("UIButtonExtension.ButtonClickedEvent")
      .Method("AddListener",
              [](ClickEvent& e, ScriptFunction fn) {
                if (fn) e.AddListener(ListenerOf(fn));
              })
      .Method("RemoveListener",
              [](ClickEvent& e, ScriptFunction fn) {
                if (fn) e.RemoveListener(ListenerOf(fn));
              })
      .Method("RemoveAllListeners", &ClickEvent::RemoveAllListeners)
      .Method("Invoke", [](ClickEvent& e) { e.Invoke(); });
  d.Class<UIButtonExtension>("UIButtonExtension")
      .Property("onClick", [](UIButtonExtension& b) { return b.onClick(); })
      .Property("onLongClick", [](UIButtonExtension& b) { return b.onLongClick(); })
      .Property(
          "text", [](UIButtonExtension& b) { return b.text(); },
          [](UIButtonExtension& b, std::string value) { b.SetText(value); });
}

void BindDatePicker(ScriptDomain& d) {
  d.Class<DatePicker>("DatePicker")
      .Method("GetCurTime", &DatePicker::GetCurTime)
      .Field("onTimeChanged", &DatePicker::onTimeChanged);
}

void BindImages(ScriptDomain& d) {
  d.Class<platform::ui::Sprite>("Sprite").Property("texture",
                                                   [](platform::ui::Sprite& s) { return s.texture(); });
  d.Class<BaseImage>("BaseImage")
      .Property(
          "sprite", [](BaseImage& image) { return image.sprite(); },
          [](BaseImage& image, std::shared_ptr<platform::ui::Sprite> sprite) { image.SetSprite(sprite); });
}

}  // namespace

void BindWidgets(ScriptDomain& d) {
  BindButton(d);
  BindDatePicker(d);
  BindImages(d);
}

}  // namespace orlimet

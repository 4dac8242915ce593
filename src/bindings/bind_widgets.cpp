// The widget members the script calls: the extended button, the selection feedback, the
// nested scroll view and the dropdown, the date-time picker, the custom images and the colour
// strip. Each widget class is bound under its own name with its base, so a widget reached as
// a component of any type shows its whole face.

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "bindings/bindings.h"
#include "platform/engine/math_types.h"
#include "platform/script/binder.h"
#include "platform/ui/sprite.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_event.h"
#include "widgets/base_image.h"
#include "widgets/button_transition_graphic.h"
#include "widgets/circle_image.h"
#include "widgets/colored_tape.h"
#include "widgets/date_picker.h"
#include "widgets/empty4_raycast.h"
#include "widgets/op_graphic_raycaster.h"
#include "widgets/radus_image.h"
#include "widgets/rounded.h"
#include "widgets/toggle_group_marker.h"
#include "widgets/toggle_transition_graphic.h"
#include "widgets/ui_button_extension.h"
#include "widgets/varesk_dropdown.h"
#include "widgets/vh_scroll_rect.h"

namespace orlimet {

namespace {

using platform::engine::Color;
using platform::engine::Component;
using platform::engine::GameObject;
using platform::engine::Handle;
using platform::engine::Vector2;
using platform::engine::Vector3;
using platform::script::Pick;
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

void BindValues(ScriptDomain& d) {
  d.Class<Vector3>("Vector3")
      .Constructor<>()
      .Constructor<float, float, float>()
      .Field("x", &Vector3::x)
      .Field("y", &Vector3::y)
      .Field("z", &Vector3::z);
  d.Class<Color>("Color")
      .Constructor<>()
      .Constructor<float, float, float>()
      .Constructor<float, float, float, float>()
      .Field("r", &Color::r)
      .Field("g", &Color::g)
      .Field("b", &Color::b)
      .Field("a", &Color::a);
}

// An event whose button has been destroyed is gone with it, like the button itself.
ClickEvent& Live(ClickEvent& e) {
  if (e.gone())
    throw platform::script::NullReferenceError(
        "the UIButtonExtension.ButtonClickedEvent object has been destroyed with its button");
  return e;
}

template <void (UIButtonExtension::*Set)(UIButtonExtension::EventPtr)>
void SetLiveEvent(UIButtonExtension& b, UIButtonExtension::EventPtr e) {
  if (e) Live(*e);
  (b.*Set)(std::move(e));
}

void BindButton(ScriptDomain& d) {
  d.Class<ClickEvent>("UIButtonExtension.ButtonClickedEvent")
      .Constructor<>()
      .Method("AddListener",
              [](ClickEvent& e, ScriptFunction fn) {
                if (fn) Live(e).AddListener(ListenerOf(fn));
              })
      .Method("RemoveListener",
              [](ClickEvent& e, ScriptFunction fn) {
                if (fn) Live(e).RemoveListener(ListenerOf(fn));
              })
      .Method("RemoveAllListeners", [](ClickEvent& e) { Live(e).RemoveAllListeners(); })
      .Method("Invoke", [](ClickEvent& e) { Live(e).Invoke(); });
  using Button = UIButtonExtension;
  using GameObjectHandle = Button::GameObjectHandle;
  d.Class<Button>("UIButtonExtension")
      .Base<Component>()
      .Field("onLongWaitTime", &Button::onLongWaitTime)
      .Field("onLongContinue", &Button::onLongContinue)
      .Field("clickAuidoName", &Button::clickAuidoName)
      .Property("onClick", &Button::onClick, &SetLiveEvent<&Button::SetOnClick>)
      .Property("onLongClick", &Button::onLongClick, &SetLiveEvent<&Button::SetOnLongClick>)
      .Property("onDown", &Button::onDown, &SetLiveEvent<&Button::SetOnDown>)
      .Property("onUp", &Button::onUp, &SetLiveEvent<&Button::SetOnUp>)
      .Property("onEnter", &Button::onEnter, &SetLiveEvent<&Button::SetOnEnter>)
      .Property("onExit", &Button::onExit, &SetLiveEvent<&Button::SetOnExit>)
      .Property("isDown", &Button::isDown)
      .Property("isEnter", &Button::isEnter)
      .Property("text", &Button::text, &Button::SetText)
      .StaticFunction("CreateUIElementRoot",
                      Pick<GameObjectHandle(const std::string&, Vector2)>(&Button::CreateUIElementRoot))
      .StaticFunction("CreateUIElementRoot",
                      Pick<GameObjectHandle(const std::string&, float, float)>(&Button::CreateUIElementRoot))
      .StaticFunction("CreateUIObject", &Button::CreateUIObject)
      .StaticFunction("CreateUIText", &Button::CreateUIText)
      .StaticFunction("SetDefaultTextValues", &Button::SetDefaultTextValues)
      .StaticFunction("SetParentAndAlign", &Button::SetParentAndAlign)
      .StaticFunction("SetLayerRecursively", &Button::SetLayerRecursively)
      .StaticFunction("CreateNewUI", &Button::CreateNewUI)
      .StaticFunction("GetOrCreateCanvasGameObject", &Button::GetOrCreateCanvasGameObject)
      .StaticFunction("CreateEventSystem", &Button::CreateEventSystem)
      // The script names no C++ type: it finds scene objects by name.
      .StaticFunction("findRes", [](const std::string& name) { return Button::findRes<GameObject>(name); });
}

void BindSelectionFeedback(ScriptDomain& d) {
  d.Class<ToggleGroupMarker>("ToggleGroupMarker")
      .Base<Component>()
      .Field("toggleGroup", &ToggleGroupMarker::toggleGroup)
      .Field("target", &ToggleGroupMarker::target)
      .Field("speed", &ToggleGroupMarker::speed)
      .Field("offset", &ToggleGroupMarker::offset)
      .Field("useAnimation", &ToggleGroupMarker::useAnimation)
      .Method("OnNewToggle", &ToggleGroupMarker::OnNewToggle)
      .Method("SetTargetPos", &ToggleGroupMarker::SetTargetPos)
      .Method("OnValueChanged", &ToggleGroupMarker::OnValueChanged)
      .Method("OnFinished", &ToggleGroupMarker::OnFinished);
  d.Class<ToggleTransitionGraphic>("ToggleTransitionGraphic")
      .Base<Component>()
      .Field("toggle", &ToggleTransitionGraphic::toggle)
      .Field("targetGraphic", &ToggleTransitionGraphic::targetGraphic)
      .Field("offColor", &ToggleTransitionGraphic::offColor)
      .Field("onColor", &ToggleTransitionGraphic::onColor)
      .Method("OnValueChanged", &ToggleTransitionGraphic::OnValueChanged)
      .Method("ChangeTargetColor", &ToggleTransitionGraphic::ChangeTargetColor);
  using Trans = ButtonTransitionGraphic::TransGraphic;
  d.Class<Trans>("ButtonTransitionGraphic.TransGraphic")
      .Constructor<>()
      .Field("targetGraphics", &Trans::targetGraphics)
      .Field("pressColor", &Trans::pressColor)
      .Field("defaultColor", &Trans::defaultColor)
      .Field("disableColor", &Trans::disableColor);
  d.Class<ButtonTransitionGraphic>("ButtonTransitionGraphic")
      .Base<Component>()
      .Field("button", &ButtonTransitionGraphic::button)
      .Field("targetGraphics", &ButtonTransitionGraphic::targetGraphics)
      .WriteOnlyProperty("interactable", &ButtonTransitionGraphic::SetInteractable);
}

void BindScrollAndDropdown(ScriptDomain& d) {
  d.Class<VHScrollRect>("VHScrollRect")
      .Base<Component>()
      .Field("parentScroll", &VHScrollRect::parentScroll)
      .Field("loopView", &VHScrollRect::loopView)
      .Field("isVertical", &VHScrollRect::isVertical);
  d.Class<VareskDropdown>("VareskDropdown")
      .Base<Component>()
      .Field("AlwaysCallback", &VareskDropdown::AlwaysCallback)
      .Field("OnShow", &VareskDropdown::OnShow)
      .Field("IsShow", &VareskDropdown::IsShow)
      .Method("ShowPanel", &VareskDropdown::ShowPanel)
      .Method("OnSelectItemEx", &VareskDropdown::OnSelectItemEx);
}

// The script asks for labels of real columns and items only: a label is no way to do
// arithmetic past the picker's bounds.
std::string PickerText(const DatePicker& p, int columnIndex, int index) {
  if (columnIndex < DatePicker::kYear || columnIndex > DatePicker::kSecond)
    throw platform::script::ArgumentError("the column must be from 0 to 5, got " + std::to_string(columnIndex));
  if (index < 0 || index > DatePicker::kMaxItemIndex)
    throw platform::script::ArgumentError("the item index must be from 0 to " + std::to_string(DatePicker::kMaxItemIndex) +
                                          ", got " + std::to_string(index));
  return p.GetText(columnIndex, index);
}

void BindDatePicker(ScriptDomain& d) {
  d.Class<DatePicker>("DatePicker")
      .Base<Component>()
      .Property("Year", &DatePicker::Year)
      .Property("Month", &DatePicker::Month)
      .Property("Day", &DatePicker::Day)
      .Property("Hour", &DatePicker::Hour)
      .Property("Minute", &DatePicker::Minute)
      .Property("Second", &DatePicker::Second)
      .Method("GetText", &PickerText)
      .Method("OnSelectItem", &DatePicker::OnSelectItem)
      .Method("SetDayItemCount", &DatePicker::SetDayItemCount)
      .Method("GetCurTime", &DatePicker::GetCurTime)
      .Method("InitNowTime", &DatePicker::InitNowTime)
      .Method("UpdateNowTime", &DatePicker::UpdateNowTime)
      .Field("onTimeChanged", &DatePicker::onTimeChanged);
}

void BindImages(ScriptDomain& d) {
  d.Class<platform::ui::Sprite>("Sprite").Property("texture", &platform::ui::Sprite::texture);
  d.Class<BaseImage>("BaseImage")
      .Base<Component>()
      .Property("sprite", &BaseImage::sprite, &BaseImage::SetSprite)
      .Property("overrideSprite", &BaseImage::overrideSprite, &BaseImage::SetOverrideSprite)
      .Property("pixelsPerUnit", &BaseImage::pixelsPerUnit);
  d.Class<CircleImage>("CircleImage")
      .Base<BaseImage>()
      .Property("fillPercent", &CircleImage::FillPercent, &CircleImage::StoreFillPercent)
      .Field("fill", &CircleImage::fill)
      .Field("thickness", &CircleImage::thickness)
      .Property("segements", [](const CircleImage& c) { return c.segements; }, &CircleImage::StoreSegements)
      .Property("FillPercent", &CircleImage::FillPercent, &CircleImage::SetFillPercent);
  d.Class<RadusImage>("RadusImage")
      .Base<BaseImage>()
      .Field("firstPercent", &RadusImage::firstPercent)
      .Field("secondePercent", &RadusImage::secondePercent)
      .Field("thirdPercent", &RadusImage::thirdPercent);
  d.Class<Empty4Raycast>("Empty4Raycast").Base<Component>();
  d.Class<Rounded>("Rounded")
      .Base<Component>()
      .Field("radius", &Rounded::radius)
      .Field("isHideLeft", &Rounded::isHideLeft)
      .Method("Refresh", &Rounded::Refresh);
  d.Class<OpGraphicRaycaster>("OpGraphicRaycaster").Base<Component>();
}

void BindColoredTape(ScriptDomain& d) {
  using Tape = ColoredTape;
  using Mode = Tape::E_PaletteMode;
  using Direction = Tape::E_DrawDirection;
  d.Enum<Mode>("ColoredTape.E_PaletteMode", {{"Hue", Mode::Hue},
                                             {"Saturation", Mode::Saturation},
                                             {"Brightness", Mode::Brightness},
                                             {"Red", Mode::Red},
                                             {"Green", Mode::Green},
                                             {"Blue", Mode::Blue}});
  d.Enum<Direction>("ColoredTape.E_DrawDirection",
                    {{"Vertical", Direction::Vertical}, {"Horizontal", Direction::Horizontal}});
  d.Class<Tape>("ColoredTape")
      .Base<Component>()
      .Field("TapeDirection", &Tape::TapeDirection)
      .Field("Outline", &Tape::Outline)
      .Field("OuelineWidth", &Tape::OuelineWidth)
      .Field("OutlineColor", &Tape::OutlineColor)
      .Field("RectSize", &Tape::RectSize)
      .Method("SetColors", Pick<void(const std::vector<Color>&)>(&Tape::SetColors))
      .Method("SetColors", Pick<void(float, Mode)>(&Tape::SetColors))
      // One argument either way: a position (a Vector2) or a stop's index.
      .Method("GetColor",
              [](const Tape& t, std::variant<Vector2, int> at) {
                if (auto* index = std::get_if<int>(&at)) return t.GetColor(*index);
                return t.GetColor(std::get<Vector2>(at));
              })
      .Method("GetPosition", &Tape::GetPosition)
      .Method("GetScale", &Tape::GetScale)
      .Method("Rebuild", &Tape::Rebuild);
}

}  // namespace

void BindWidgets(ScriptDomain& d) {
  BindValues(d);
  BindButton(d);
  BindSelectionFeedback(d);
  BindScrollAndDropdown(d);
  BindDatePicker(d);
  BindImages(d);
  BindColoredTape(d);
}

}  // namespace orlimet

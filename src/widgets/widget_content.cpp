/*
 * Describes the widget components to the engine's type table: the key of each stored field, the
 * member or setter that takes its value, and the methods that can be found by name.
 * RegisterWidgetContent is the single entry point and passes one ComponentTypes through the group
 * helpers. A member pointer writes the value straight into the widget, while a setter or lambda
 * lets the widget's own code take it. Bases are registered before the types that inherit from
 * them, because a widget takes over its base's fields.
 */
#include "widgets/widget_content.h"

#include "platform/ui/ui_content.h"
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

using platform::engine::ContentCalls;
using platform::engine::ComponentTypes;
using platform::ui::AddStoredListeners;
namespace ui = platform::ui;

// The strings are the keys used by scene data, so a spelling such as clickAuidoName has to stay as
// it is: a corrected key would no longer match stored content.
void RegisterButton(ComponentTypes& types) {
  using B = UIButtonExtension;
  // Turns an event getter into a field setter. For &B::onClick the result adds the stored calls as
  // listeners to the event the button already has, so anyone who shares that event gets them too.
  // Calling the getter also runs Adopt, which can tie the event to its button.
  auto event = [](const B::EventPtr& (B::*get)() const) {
    // The getter is captured by value because the setter is used after this lambda has returned.
    return [get](B& b, ContentCalls<> c) { AddStoredListeners((b.*get)().get(), c); };
  };
  // Each event answers to two keys: m_OnClick and its alias onClick lead to the same setter.
  types.Type<B>("UIButtonExtension")
      .Inherits<ui::Selectable>()
      .Field("onLongWaitTime", &B::onLongWaitTime)
      .Field("onLongContinue", &B::onLongContinue)
      .Field("clickAuidoName", &B::clickAuidoName)
      .Field("m_OnClick", event(&B::onClick))
      .Field("m_OnLongClick", event(&B::onLongClick))
      .Field("m_OnDown", event(&B::onDown))
      .Field("m_OnUp", event(&B::onUp))
      .Field("m_OnEnter", event(&B::onEnter))
      .Field("m_OnExit", event(&B::onExit))
      .Alias("onClick", "m_OnClick")
      .Alias("onLongClick", "m_OnLongClick")
      .Alias("onDown", "m_OnDown")
      .Alias("onUp", "m_OnUp")
      .Alias("onEnter", "m_OnEnter")
      .Alias("onExit", "m_OnExit");
}

void RegisterSelectionFeedback(ComponentTypes& types) {
  types.Type<ToggleGroupMarker>("ToggleGroupMarker")
      .Field("toggleGroup", &ToggleGroupMarker::toggleGroup)
      .Field("target", &ToggleGroupMarker::target)
      .Field("speed", &ToggleGroupMarker::speed)
      .Field("offset", &ToggleGroupMarker::offset)
      .Field("useAnimation", &ToggleGroupMarker::useAnimation)
      .Method("OnValueChanged", &ToggleGroupMarker::OnValueChanged);
  // The private mTextComp and mDuration have no entry, so scene data cannot set them.
  types.Type<ToggleTransitionGraphic>("ToggleTransitionGraphic")
      .Field("toggle", &ToggleTransitionGraphic::toggle)
      .Field("targetGraphic", &ToggleTransitionGraphic::targetGraphic)
      .Field("offColor", &ToggleTransitionGraphic::offColor)
      .Field("onColor", &ToggleTransitionGraphic::onColor)
      .Method("OnValueChanged", &ToggleTransitionGraphic::OnValueChanged)
      .Method("ChangeTargetColor", &ToggleTransitionGraphic::ChangeTargetColor);
  using T = ButtonTransitionGraphic::TransGraphic;
  // Describes the nested record that the component below holds. Both have a field keyed
  // targetGraphics, but the record's belongs to one entry and the component's to the whole widget.
  types.Record<T>("ButtonTransitionGraphic.TransGraphic")
      .Field("targetGraphics", &T::targetGraphics)
      .Field("pressColor", &T::pressColor)
      .Field("defaultColor", &T::defaultColor)
      .Field("disableColor", &T::disableColor);
  types.Type<ButtonTransitionGraphic>("ButtonTransitionGraphic")
      .Field("button", &ButtonTransitionGraphic::button)
      .Field("targetGraphics", &ButtonTransitionGraphic::targetGraphics);
}

// OnShow of the dropdown has no entry here; it is a std::function, which code has to assign at run
// time.
void RegisterScrollAndDropdown(ComponentTypes& types) {
  // A stored isVertical lasts only until VHScrollRect::Start, which overwrites it with the
  // inherited vertical setting. To change the axis in scene data, change that setting.
  types.Type<VHScrollRect>("VHScrollRect")
      .Inherits<ui::ScrollRect>()
      .Field("parentScroll", &VHScrollRect::parentScroll)
      .Field("loopView", &VHScrollRect::loopView)
      .Field("isVertical", &VHScrollRect::isVertical);
  // toggleRoot is not stored: ShowPanel finds it anew each time the list opens.
  types.Type<VareskDropdown>("VareskDropdown")
      .Inherits<ui::Dropdown>()
      .Field("AlwaysCallback", &VareskDropdown::AlwaysCallback)
      .Field("IsShow", &VareskDropdown::IsShow)
      .Method("ShowPanel", &VareskDropdown::ShowPanel);
}

void RegisterDatePicker(ComponentTypes& types) {
  // Lets one SetColumn serve six fields: column(DatePicker::kMonth) gives a setter that passes
  // kMonth along with the stored column. The index is captured by value, since the setter outlives
  // the call.
  auto column = [](int index) {
    return [index](DatePicker& p, DatePicker::Column c) { p.SetColumn(index, c); };
  };
  types.Type<DatePicker>("DatePicker")
      .Field("m_YearPickerScrollRect", column(DatePicker::kYear))
      .Field("m_MonthPickerScrollRect", column(DatePicker::kMonth))
      .Field("m_DayPickerScrollRect", column(DatePicker::kDay))
      .Field("m_HourPickerScrollRect", column(DatePicker::kHour))
      .Field("m_MinutePickerScrollRect", column(DatePicker::kMinute))
      .Field("m_SecondPickerScrollRect", column(DatePicker::kSecond))
      .Field("m_MinYear", &DatePicker::SetMinYear)
      .Method("OnSelectItem", &DatePicker::OnSelectItem)
      .Method("UpdateNowTime", &DatePicker::UpdateNowTime);
  types.Type<DatePickerStringItem>("DatePickerStringItem")
      .Field("m_Parent", &DatePickerStringItem::SetParent)
      .Field("m_ColumnIndex", &DatePickerStringItem::SetColumnIndex);
}

// BaseImage has to stay ahead of RadusImage here, which inherits its fields.
void RegisterImages(ComponentTypes& types) {
  // m_Frame is a second key for the sprite; a value under either key goes to SetSprite.
  types.Type<BaseImage>("BaseImage")
      .Inherits<ui::Graphic>()
      .Field("m_Sprite", &BaseImage::SetSprite)
      .Alias("m_Frame", "m_Sprite");
  types.Type<RadusImage>("RadusImage")
      .Inherits<BaseImage>()
      .Field("firstPercent", &RadusImage::firstPercent)
      .Field("secondePercent", &RadusImage::secondePercent)
      .Field("thirdPercent", &RadusImage::thirdPercent);
  // Has no stored fields of its own, but needs the entry so that scene data can name the type and
  // fill the fields of its base.
  types.Type<Empty4Raycast>("Empty4Raycast").Inherits<ui::Graphic>();
  // roundedShader is a shader asset, which scene content of this engine does not carry.
  types.Type<Rounded>("Rounded").Field("radius", &Rounded::radius).Field("isHideLeft", &Rounded::isHideLeft);
  types.Type<OpGraphicRaycaster>("OpGraphicRaycaster").Inherits<ui::GraphicRaycaster>();
  // The colour list goes through SetColors, while the other fields are written directly into their
  // members.
  types.Type<ColoredTape>("ColoredTape")
      .Inherits<ui::Graphic>()
      .Field("TapeDirection", &ColoredTape::TapeDirection)
      .Field("Outline", &ColoredTape::Outline)
      .Field("OuelineWidth", &ColoredTape::OuelineWidth)
      .Field("OutlineColor", &ColoredTape::OutlineColor)
      .Field("m_Colors", [](ColoredTape& t, std::vector<platform::engine::Color> c) { t.SetColors(c); })
      .Field("RectSize", &ColoredTape::RectSize);
}

}  // namespace

void RegisterWidgetContent(ComponentTypes& types) {
  RegisterButton(types);
  RegisterSelectionFeedback(types);
  RegisterScrollAndDropdown(types);
  RegisterDatePicker(types);
  // Has to run before the CircleImage entry below, which builds on BaseImage.
  RegisterImages(types);
  using Ring = std::vector<platform::engine::Vector3>;
  // The fill percentage and the segment count go through Store functions, the fill flag and the
  // thickness straight into the members. The two ring setters receive their lists by value and
  // move them in, which saves a second copy of the points.
  types.Type<CircleImage>("CircleImage")
      .Inherits<BaseImage>()
      .Field("fillPercent", &CircleImage::StoreFillPercent)
      .Field("fill", &CircleImage::fill)
      .Field("thickness", &CircleImage::thickness)
      .Field("segements", &CircleImage::StoreSegements)
      // The last build's rings, for hit tests before the first build replaces them.
      .Field("innerVertices", [](CircleImage& c, Ring v) { c.innerVertices = std::move(v); })
      .Field("outterVertices", [](CircleImage& c, Ring v) { c.outterVertices = std::move(v); });
}

}  // namespace orlimet

/*
 * Connects stored scene content with the UI's components. One part reads a sprite from its JSON
 * record, checking the whole record before it asks the content reader for the texture. The other
 * part gives the component registry a name for each type and, under it, the names of stored fields
 * with the member, setter or lambda that takes the value. Stored event calls go through
 * AddStoredListeners, so they join the persistent listeners of the widget's event and stay when
 * code calls RemoveAllListeners.
 */
#include "platform/ui/ui_content.h"

#include "platform/ui/button.h"
#include "platform/ui/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/loop_list_view.h"
#include "platform/ui/raycaster.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/selectable.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "platform/ui/wheel_list.h"

namespace platform::engine {

// Returns true with out set, or false with out left as it was, since out is assigned just before
// each successful return. A JSON null is a valid value and gives a null sprite, while an empty
// object fails because texture is required.
bool ContentValue<std::shared_ptr<ui::Sprite>>::Read(const ContentJson& j, std::shared_ptr<ui::Sprite>& out,
                                                     ContentReader& r, const std::string& path) {
  if (j.is_null()) {
    out = nullptr;
    return true;
  }
  // The order of the tests matters: the entry is looked up only once j is known to be an object
  // that contains it.
  if (!j.is_object() || !j.contains("texture") || !j["texture"].is_string())
    return content_detail::Fail(r, path, "a sprite {\"texture\": file}", j);
  // An unknown entry is an error, so a misspelling such as "pixelPerUnit" is reported with its
  // path and does not silently leave the default of 100 in force. The first one found ends the
  // read.
  for (const auto& [key, value] : j.items())
    if (key != "texture" && key != "rect" && key != "pixelsPerUnit") {
      r.Error(path + "." + key, "a sprite has no entry " + key);
      return false;
    }
  // These zeros are never used as an area: without a "rect" entry the texture's own size is taken
  // further down.
  float rect[4] = {0, 0, 0, 0};
  if (j.contains("rect") && !content_detail::ReadFloats(j["rect"], rect, 4, 4))
    return content_detail::Fail(r, path + ".rect", "a rectangle [x, y, width, height]", j["rect"]);
  float pixelsPerUnit = 100;
  if (j.contains("pixelsPerUnit")) {
    // Zero and negative values are refused along with anything that is not a number; the type test
    // comes first so that get<float> sees only numbers.
    if (!j["pixelsPerUnit"].is_number() || j["pixelsPerUnit"].get<float>() <= 0)
      return content_detail::Fail(r, path + ".pixelsPerUnit", "a number above 0", j["pixelsPerUnit"]);
    pixelsPerUnit = j["pixelsPerUnit"].get<float>();
  }
  // Asked for last, so a record with a malformed entry fails without requesting its texture. A
  // null result fails the read, and no further message is added here.
  auto texture = r.Texture(path + ".texture", j["texture"].get<std::string>());
  if (!texture) return false;
  // The default area needs the texture's size, so it can be worked out only now: a 256 by 128
  // texture without "rect" gives (0, 0, 256, 128).
  Rect area = j.contains("rect") ? Rect(rect[0], rect[1], rect[2], rect[3])
                                 : Rect(0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height()));
  out = std::make_shared<ui::Sprite>(std::move(texture), area, pixelsPerUnit);
  return true;
}

}  // namespace platform::engine

namespace platform::ui {

using engine::ContentCalls;
using engine::Handle;

// The strings are the names stored content uses, so renaming one breaks content already written
// with it. A field given as a setter runs that setter's checks and side effects when written; one
// given as a data member, such as those of CanvasScaler, is a plain assignment.
void RegisterUiContent(engine::ComponentTypes& types) {
  types.Type<RectTransform>("RectTransform")
      .Field("anchorMin", &RectTransform::SetAnchorMin)
      .Field("anchorMax", &RectTransform::SetAnchorMax)
      .Field("pivot", &RectTransform::SetPivot)
      .Field("sizeDelta", &RectTransform::SetSizeDelta)
      .Field("anchoredPosition", &RectTransform::SetAnchoredPosition)
      .Field("localScale", &RectTransform::SetLocalScale);
  types.Type<Camera>("Camera")
      .Field("position", &Camera::position)
      .Field("nearClipPlane", &Camera::nearClipPlane)
      .Field("farClipPlane", &Camera::farClipPlane);
  types.Type<Canvas>("Canvas")
      .Field("renderMode", &Canvas::SetRenderMode)
      .Field("scaleFactor", &Canvas::SetScaleFactor)
      .Field("referencePixelsPerUnit", &Canvas::SetReferencePixelsPerUnit)
      .Field("sortingOrder", &Canvas::SetSortingOrder)
      .Field("sortingLayerID", &Canvas::SetSortingLayerID)
      .Field("worldCamera", &Canvas::SetWorldCamera);
  types.Type<CanvasScaler>("CanvasScaler")
      .Field("uiScaleMode", &CanvasScaler::uiScaleMode)
      .Field("scaleFactor", &CanvasScaler::scaleFactor)
      .Field("referencePixelsPerUnit", &CanvasScaler::referencePixelsPerUnit)
      .Field("referenceResolution", &CanvasScaler::referenceResolution)
      .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
  types.Type<CanvasGroup>("CanvasGroup")
      .Field("interactable", &CanvasGroup::SetInteractable)
      .Field("blocksRaycasts", &CanvasGroup::SetBlocksRaycasts)
      .Field("ignoreParentGroups", &CanvasGroup::SetIgnoreParentGroups);
  types.Type<EventSystem>("EventSystem").Field("pixelDragThreshold", &EventSystem::pixelDragThreshold);
  types.Type<GraphicRaycaster>("GraphicRaycaster")
      .Field("ignoreReversedGraphics", &GraphicRaycaster::ignoreReversedGraphics)
      .Field("blockingObjects", &GraphicRaycaster::blockingObjects)
      .Field("blockingMask", &GraphicRaycaster::blockingMask);

  types.Type<Graphic>("Graphic")
      .Field("color", [](Graphic& g, engine::Color c) { g.SetColor(c); })
      .Field("raycastTarget", &Graphic::SetRaycastTarget);
  // This type and Image add no fields of their own; they name Graphic as their base.
  types.Type<MaskableGraphic>("MaskableGraphic").Inherits<Graphic>();
  types.Type<Image>("Image").Inherits<Graphic>();
  types.Type<Text>("Text")
      .Inherits<Graphic>()
      .Field("text", [](Text& t, std::string s) { t.SetText(std::move(s)); })
      .Field("fontSize", &Text::SetFontSize)
      .Field("alignment", &Text::SetAlignment);

  // A record describes a plain value, not a component: ColorBlock is what the "colors" field of
  // Selectable takes.
  types.Record<ColorBlock>("ColorBlock")
      .Field("normalColor", &ColorBlock::normalColor)
      .Field("highlightedColor", &ColorBlock::highlightedColor)
      .Field("pressedColor", &ColorBlock::pressedColor)
      .Field("selectedColor", &ColorBlock::selectedColor)
      .Field("disabledColor", &ColorBlock::disabledColor)
      .Field("colorMultiplier", &ColorBlock::colorMultiplier)
      .Field("fadeDuration", &ColorBlock::fadeDuration);
  types.Type<Selectable>("Selectable")
      .Field("transition", &Selectable::SetTransition)
      .Field("colors", [](Selectable& s, ColorBlock c) { s.SetColors(c); })
      .Field("targetGraphic", &Selectable::SetTargetGraphic)
      .Field("interactable", &Selectable::SetInteractable);
  // The listeners are appended, not replaced, so applying the same stored calls twice would make
  // each of them run twice per click. A null event is skipped.
  types.Type<Button>("Button")
      .Inherits<Selectable>()
      .Field("onClick", [](Button& b, ContentCalls<> c) { AddStoredListeners(b.onClick().get(), c); });
  // Writing this flag checks nothing by itself; the group calls EnsureValidState from its Start
  // and OnEnable.
  types.Type<ToggleGroup>("ToggleGroup").Field("allowSwitchOff", &ToggleGroup::allowSwitchOff);
  // The stored "isOn" goes through the setter that does not notify, so restoring a toggle raises
  // no onValueChanged. The method "SetIsOn" is the notifying one, for calls that should act like a
  // change of state.
  types.Type<Toggle>("Toggle")
      .Inherits<Selectable>()
      .Field("toggleTransition", &Toggle::toggleTransition)
      .Field("graphic", &Toggle::SetGraphic)
      .Field("group", &Toggle::SetGroup)
      .Field("isOn", &Toggle::SetIsOnWithoutNotify)
      .Field("onValueChanged", [](Toggle& t, ContentCalls<bool> c) { AddStoredListeners(t.onValueChanged().get(), c); })
      .Method("SetIsOn", &Toggle::SetIsOn);
  types.Record<Dropdown::OptionData>("OptionData").Field("text", &Dropdown::OptionData::text);
  // As with Toggle, the stored "value" uses the variant without notification, so listeners do not
  // take the restored choice for a new one.
  types.Type<Dropdown>("Dropdown")
      .Inherits<Selectable>()
      .Field("options", &Dropdown::SetOptions)
      .Field("value", &Dropdown::SetValueWithoutNotify)
      .Field("captionText", &Dropdown::SetCaptionText)
      .Field("itemHeight", &Dropdown::itemHeight)
      .Field("onValueChanged", [](Dropdown& d, ContentCalls<int> c) { AddStoredListeners(d.onValueChanged().get(), c); });
  // The value is again written without notification.
  types.Type<Slider>("Slider")
      .Inherits<Selectable>()
      .Field("minValue", &Slider::SetMinValue)
      .Field("maxValue", &Slider::SetMaxValue)
      .Field("wholeNumbers", &Slider::SetWholeNumbers)
      .Field("direction", &Slider::SetDirection)
      .Field("value", &Slider::SetValueWithoutNotify)
      .Field("fillRect", &Slider::SetFillRect)
      .Field("handleRect", &Slider::SetHandleRect)
      .Field("onValueChanged", [](Slider& s, ContentCalls<float> c) { AddStoredListeners(s.onValueChanged().get(), c); });
  types.Type<ScrollRect>("ScrollRect")
      .Field("content", &ScrollRect::SetContent)
      .Field("viewport", &ScrollRect::SetViewport)
      .Field("horizontal", &ScrollRect::SetHorizontal)
      .Field("vertical", &ScrollRect::SetVertical)
      .Field("movementType", &ScrollRect::movementType);
  types.Type<LoopListView>("LoopListView");
  // "itemCount" and "initialItem" refresh the slots but raise no event, whereas the method
  // "Select" raises onItemSelected even if the item was already selected.
  types.Type<WheelList>("WheelList")
      .Field("itemCount", &WheelList::SetItemCount)
      .Field("initialItem", &WheelList::SetInitialItem)
      .Field("scrollDuration", &WheelList::scrollDuration)
      .Field("onItemSelected",
             [](WheelList& w, ContentCalls<int> c) { AddStoredListeners(w.onItemSelected().get(), c); })
      .Method("Select", &WheelList::Select);
  // Has no stored fields: itemIndex is worked out by the wheel each time it refreshes its slots.
  types.Type<WheelListItem>("WheelListItem");
}

}  // namespace platform::ui

/*
 * Drives the script bindings of the UI widgets from both sides. Each test loads a small script
 * class, builds live widgets in C++, hands them to a script method found by name and argument
 * count, and then checks both the widgets and the globals the script wrote. Listeners the script
 * leaves on a widget are fired from C++ afterwards, which covers the way back into the script. The
 * domain comes from InitProductScript, so that call has to precede any lookup of a script class.
 * The fixed clock and the method manager outlive a single test and are reset in the teardown.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <string>

#include "config/game_config.h"
#include "foundation/manager_center.h"
#include "platform/engine/wall_clock.h"
#include "platform/script/binder.h"
#include "platform/ui/button.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/sprite.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_test_scene.h"
#include "platform/ui/wheel_list.h"
#include "script_host_fixture.h"
#include "scripthost/orlimet_method_adapter.h"
#include "widgets/base_image.h"
#include "widgets/button_transition_graphic.h"
#include "widgets/circle_image.h"
#include "widgets/colored_tape.h"
#include "widgets/date_picker.h"
#include "widgets/radus_image.h"
#include "widgets/toggle_group_marker.h"
#include "widgets/toggle_transition_graphic.h"
#include "widgets/ui_button_extension.h"
#include "widgets/varesk_dropdown.h"

namespace {

using namespace orlimet;
using namespace platform::engine;
using namespace platform::ui;
using scripthost_test::ScriptHostTest;

// Wire keeps count in a local because RemoveListener must be given the same function value that
// was added. The first Invoke takes clicks from 0 to 1; the second, after the removal, reaches
// only the other listener.
const char* kScript = R"(
local T = class("Test.Widgets")
function T:Wire(button, picker, image)
  clicks = 0
  local count = function() clicks = clicks + 1 end
  button.onClick:AddListener(count)
  button.onClick:AddListener(function() clickedToo = true end)
  button.onLongClick:AddListener(function() long = true end)
  button.onClick:Invoke()
  button.onClick:RemoveListener(count)
  button.onClick:Invoke()
  button.text = "Start"
  picker.onTimeChanged = function(h, m, s) changed = h .. ":" .. m .. ":" .. s end
  now = picker:GetCurTime()
  hadSprite = image.sprite ~= nil
  kept = image.sprite
end
function T:Swap(image, sprite)
  image.sprite = sprite
  width = image.sprite.texture.width
end
)";

class BindWidgetsTest : public ScriptHostTest {
 protected:
  void TearDown() override {
    // The clock override is shared by the whole process, so a test that set it would otherwise
    // pass its fixed time on to the next one.
    WallClock::SetForTests(std::nullopt);
    // Clearing comes before the base teardown, and the check covers a test that ended with no
    // manager.
    if (auto mm = MethodManager::Singleton()) mm->Clear();
    ScriptHostTest::TearDown();
  }
};

TEST_F(BindWidgetsTest, TheScriptWiresButtonsReadsThePickerAndSwapsSprites) {
  std::tm t{};
  // tm_year counts from 1900 and tm_mon from 0, so these fields give 29 February 2024, a date that
  // exists only because 2024 is a leap year.
  t.tm_year = 2024 - 1900;
  t.tm_mon = 1;
  t.tm_mday = 29;
  t.tm_hour = 23;
  t.tm_min = 5;
  t.tm_sec = 0;
  // With -1, mktime works out daylight saving itself, so the hour stays 23 in the local zone.
  t.tm_isdst = -1;
  WallClock::SetForTests(std::chrono::system_clock::from_time_t(std::mktime(&t)));

  auto mm = InitProductScript(kScript);
  auto button = UIButtonExtension::CreateUIObject("button", {})->AddComponent<UIButtonExtension>();
  auto label = UIButtonExtension::CreateUIText("Text", "", button->gameObject());
  auto pickerObject = GameObject::Create("picker");
  // The picker stays inactive until its six columns are set, so that its creation callback finds
  // them in place.
  pickerObject->SetActive(false);
  auto picker = pickerObject->AddComponent<DatePicker>();
  for (int c = 0; c < 6; ++c) {
    auto wheel = GameObject::Create("column")->AddComponent<WheelList>();
    wheel->SetItemCount(60);
    // This listener is the path from a wheel to the picker: selecting an item calls OnSelectItem,
    // which in turn leads to the script's onTimeChanged.
    wheel->onItemSelected()->AddPersistentListener(UIAction<int>::Bind(picker, &DatePicker::OnSelectItem));
    picker->SetColumn(c, wheel);
  }
  pickerObject->SetActive(true);
  auto image = GameObject::Create("image")->AddComponent<RadusImage>();
  auto first = std::make_shared<Sprite>(std::make_shared<Texture2D>(8, 8), Rect{0, 0, 8, 8});
  image->SetSprite(first);

  auto& d = *mm->AppDomain();
  auto tests = d.CreateObject("Test.Widgets");
  // The 3 counts the arguments after the object itself, which Invoke takes first. The image goes
  // over as its base type, and the script still reaches sprite.
  tests.FindMethod("Wire", 3)->Invoke(tests, button, picker, Handle<BaseImage>(image));
  EXPECT_EQ(Global("clicks").AsInteger(), 1);  // removed before the second call
  EXPECT_TRUE(Global("clickedToo").AsBool());
  EXPECT_EQ(button->text(), "Start");
  EXPECT_EQ(Global("now").AsString(), "2024-02-29 23:05:00");
  EXPECT_TRUE(Global("hadSprite").AsBool());

  button->onLongClick()->Invoke();
  EXPECT_TRUE(Global("long").AsBool());
  // Only the minute moves. The hour 23 and second 0 come from the fixed clock, and the script
  // joins plain numbers, so the text is 23:7:0 without padding.
  picker->column(DatePicker::kMinute)->Select(7);
  EXPECT_EQ(Global("changed").AsString(), "23:7:0");

  // The width of 16 differs from the first sprite's 8, so the last check can tell the new sprite
  // from the old one.
  auto second = std::make_shared<Sprite>(std::make_shared<Texture2D>(16, 4), Rect{0, 0, 16, 4});
  tests.FindMethod("Swap", 2)->Invoke(tests, Handle<BaseImage>(image), second);
  EXPECT_EQ(image->sprite(), second);
  EXPECT_EQ(Global("width").AsInteger(), 16);
}

// Handed over as what they are, or as any component, the custom images show the image base's
// members beside their own.
TEST_F(BindWidgetsTest, CustomImagesShowTheirSpriteWhateverTheyAreHandedOverAs) {
  // The script writes FillPercent and reads fillPercent back, so both spellings must reach one
  // value. The sprite set through radar is read through asComponent, which is the same object
  // under a more general type.
  auto mm = InitProductScript(R"(
    local T = class("Test.Images")
    function T:Use(circle, radar, asComponent, sprite)
      circle.sprite = sprite
      circle.segements = 12
      circle.FillPercent = 0.5
      radar.sprite = sprite
      radar.secondePercent = 0.25
      seen = asComponent.sprite.texture.width .. " " .. circle.segements .. " " .. circle.fillPercent .. " " ..
             asComponent.gameObject.name
    end
  )");
  auto circle = GameObject::Create("circle")->AddComponent<CircleImage>();
  auto radar = GameObject::Create("radar")->AddComponent<RadusImage>();
  auto sprite = std::make_shared<Sprite>(std::make_shared<Texture2D>(8, 4), Rect{0, 0, 8, 4});
  auto& d = *mm->AppDomain();
  auto t = d.CreateObject("Test.Images");
  t.FindMethod("Use", 4)->Invoke(t, circle, radar, Handle<Component>(radar), sprite);
  EXPECT_EQ(circle->sprite(), sprite);
  EXPECT_EQ(radar->sprite(), sprite);
  EXPECT_EQ(circle->segements, 12);
  EXPECT_FLOAT_EQ(radar->secondePercent, 0.25f);
  // The parts are the texture width 8, the segment count 12, the fill 0.5 and the name of the
  // object behind asComponent.
  EXPECT_EQ(Global("seen").AsString(), "8 12 0.5 radar");
}

TEST_F(BindWidgetsTest, TheScriptDrivesTheSelectionFeedback) {
  auto mm = InitProductScript(R"(
    local T = class("Test.Feedback")
    function T:Marker(marker, bar, tab)
      marker.target = bar
      marker.offset = Vector3.new(0, -30, 0)
      marker.useAnimation = true
      marker:SetTargetPos(tab)
      markerState = tostring(marker.useAnimation) .. " " .. marker.offset.y .. " " .. marker.speed
    end
    function T:Tint(tint, label)
      tint.targetGraphic = label
      tint.onColor = Color.new(0, 1, 0, 1)
      tint.offColor = Color.new(1, 0, 0)
      tint:ChangeTargetColor(true)
    end
    function T:Fade(fade, face, button)
      local entry = ButtonTransitionGraphic.TransGraphic.new()
      entry.targetGraphics = face
      entry.pressColor = Color.new(0.5, 0.5, 0.5, 1)
      entry.defaultColor = Color.new(1, 1, 1, 1)
      entry.disableColor = Color.new(0, 0, 1, 1)
      fade.targetGraphics = { entry }
      fade.button = button
      fade.interactable = false
      entries = #fade.targetGraphics
      readable = pcall(function() return fade.interactable end)
    end
  )");
  ui_test::UiScene ui;
  auto tab = ui.Element("tab", {100, 0}, {100, 50});
  auto toggle = tab->AddComponent<Toggle>();
  toggle->SetIsOn(true);
  // The bar starts hidden, so finding it active later shows that SetTargetPos turned it on.
  auto bar = ui.Element("bar", {0, 0}, {100, 5}, ui.Element("markers", {0, 100}, {800, 50}));
  bar->SetActive(false);
  auto marker = GameObject::Create("tabs")->AddComponent<ToggleGroupMarker>();
  auto label = ui.Element("label", {0, 0}, {10, 10})->AddComponent<Image>();
  auto tint = GameObject::Create("tint")->AddComponent<ToggleTransitionGraphic>();
  auto buttonObject = ui.Element("button", {0, 0}, {10, 10});
  auto button = buttonObject->AddComponent<Button>();
  ColorBlock colours = button->colors();
  // No frame runs between the Fade call and the colour check, so the transition must take no time.
  colours.fadeDuration = 0;
  button->SetColors(colours);
  auto fadeObject = GameObject::Create("fade");
  // The list and the button are filled in while the object is inactive, ahead of the creation
  // callback.
  fadeObject->SetActive(false);
  auto fade = fadeObject->AddComponent<ButtonTransitionGraphic>();
  // This starting entry points at the label; the script replaces the whole list with one entry for
  // the face.
  fade->targetGraphics = {{label, {}, {}, {}}};
  fade->button = button;
  fadeObject->SetActive(true);
  auto face = ui.Element("face", {0, 0}, {10, 10})->AddComponent<Image>();

  auto& d = *mm->AppDomain();
  auto t = d.CreateObject("Test.Feedback");
  t.FindMethod("Marker", 3)->Invoke(t, marker, bar, Handle<Component>(toggle));
  EXPECT_TRUE(bar->activeSelf());
  // The tab lies at height 0 and the bar's parent at 100, which puts the tab at -100 in the
  // parent's space. The script's offset of -30 brings that to -130.
  EXPECT_FLOAT_EQ(bar->GetComponent<RectTransform>()->localPosition().y, -130);
  // The speed is a float 0.3 widened to double and printed with 14 significant digits, hence the
  // long tail.
  EXPECT_EQ(Global("markerState").AsString(), "true -30.0 0.30000001192093");
  t.FindMethod("Tint", 2)->Invoke(t, tint, label);
  EXPECT_EQ(label->color(), (Color{0, 1, 0, 1}));
  // The script gave three components, so the alpha of 1 is the default of Color.new.
  EXPECT_EQ(tint->offColor, (Color{1, 0, 0, 1}));
  t.FindMethod("Fade", 3)->Invoke(t, fade, face, Handle<Component>(button));
  // Setting interactable to false applies disableColor, which is blue, through the renderer and
  // not the graphic's own colour.
  EXPECT_EQ(face->canvasRenderer().GetColor(), (Color{0, 0, 1, 1}));
  EXPECT_EQ(Global("entries").AsInteger(), 1);
  EXPECT_FALSE(Global("readable").AsBool());  // write-only
}

TEST_F(BindWidgetsTest, TheScriptUsesTheDropdownTheColourStripAndTheButtonsOtherMembers) {
  auto mm = InitProductScript(R"(
    local T = class("Test.Rest")
    function T:Use(dropdown, tape, button)
      dropdown.AlwaysCallback = true
      dropdown.OnShow = function(shown) told = shown end
      tape:SetColors({ Color.new(1, 0, 0, 1), Color.new(0, 0, 1, 1) })
      tape:SetColors(0.5, ColoredTape.E_PaletteMode.Green)
      tape.TapeDirection = ColoredTape.E_DrawDirection.Horizontal
      local stop = tape:GetColor(1)
      strip = stop.r .. "," .. stop.g .. "," .. stop.b .. " " .. tape:GetColor(Vector2.new(0, 0)).a
      button.onLongWaitTime = 0.5
      button.onDown:AddListener(function() downs = (downs or 0) + 1 end)
      local made = UIButtonExtension.CreateUIObject("made", button.gameObject)
      madeName = made.name .. " " .. tostring(button.isDown) .. " " .. tostring(UIButtonExtension.findRes("made") ~= nil)
      editor = Lancher.EditorRunScript ~= nil
    end
  )");
  auto dropdown = GameObject::Create("dropdown")->AddComponent<VareskDropdown>();
  auto tape = GameObject::Create("tape")->AddComponent<ColoredTape>();
  auto button = UIButtonExtension::CreateUIObject("button", {})->AddComponent<UIButtonExtension>();
  auto& d = *mm->AppDomain();
  auto t = d.CreateObject("Test.Rest");
  // Passed as a plain Component, the dropdown must still offer its own AlwaysCallback and OnShow.
  t.FindMethod("Use", 3)->Invoke(t, Handle<Component>(dropdown), tape, button);
  EXPECT_TRUE(dropdown->AlwaysCallback);
  // This is an assertion that stops the test, because the next line calls the callback.
  ASSERT_TRUE(dropdown->OnShow);
  dropdown->OnShow(true);
  EXPECT_TRUE(Global("told").AsBool());
  EXPECT_EQ(tape->TapeDirection, ColoredTape::E_DrawDirection::Horizontal);
  // Index 1 is the second colour, blue (0, 0, 1), and the green palette call sets its middle
  // channel to 0.5. The final 1.0 is the alpha from GetColor given a Vector2, so the call accepts
  // an index or a point.
  EXPECT_EQ(Global("strip").AsString(), "0.0,0.5,1.0 1.0");
  EXPECT_FLOAT_EQ(button->onLongWaitTime, 0.5f);
  button->onDown()->Invoke();
  EXPECT_EQ(Global("downs").AsInteger(), 1);
  // isDown was read inside the script, before onDown is invoked here, and findRes found the object
  // made one line earlier.
  EXPECT_EQ(Global("madeName").AsString(), "made false true");
  EXPECT_TRUE(Global("editor").AsBool());
}

}  // namespace

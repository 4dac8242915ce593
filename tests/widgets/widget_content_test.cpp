/*
 * Loads scene content written as JSON text and checks what the widgets hold afterwards. The
 * fixture registers the component types, Load feeds text and a stub file reader to
 * LoadSceneContent, and the tests then read the created objects or the logged errors. Between them
 * the tests cover the stored field names, references, sprites and events between objects, the
 * bounds applied to stored numbers, and the size of a mesh built from a bounded number.
 */
#include "widgets/widget_content.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/ui_content.h"
#include "platform/ui/wheel_list.h"
#include "support/engine_fixture.h"
#include "support/png_files.h"
#include "widgets/circle_image.h"
#include "widgets/colored_tape.h"
#include "widgets/date_picker.h"
#include "widgets/radus_image.h"
#include "widgets/ui_button_extension.h"
#include "widgets/varesk_dropdown.h"

using namespace platform::engine;
using namespace orlimet;

namespace {

// Each test gets its own type registry and read log, so registrations and file requests do not
// carry over from one test to another.
class WidgetContentTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    platform::ui::RegisterUiContent(types);
    RegisterWidgetContent(types);
  }
  // Loads text under the content name mainui_w, which is also the prefix of logged errors. The
  // reader knows one file, ring.png, a 4 by 2 image; for another name it returns nullopt, which
  // the loader treats as an unreadable file. Names are recorded before that check, so failed
  // requests appear in reads too.
  ContentLoadResult Load(const std::string& text) {
    return LoadSceneContent(types, "mainui_w", text, [this](const std::string& name) -> std::optional<std::string> {
      reads.push_back(name);
      if (name != "ring.png") return std::nullopt;
      return testing_support::PngOf(4, 2);
    });
  }
  std::vector<std::string> Errors() const { return log->Conditions(LogType::Error); }

  ComponentTypes types;
  std::vector<std::string> reads;
};

// The names that stored scene data uses, misspellings included, each on its widget.
TEST_F(WidgetContentTest, EveryStoredNameOfTheWidgetsIsRegistered) {
  // Pairs a stored type name with field names that must have a setter. The spellings are keys in
  // saved data, so correcting one here or in the registration would stop existing content from
  // matching. The check runs one way: a registered field absent from this table goes unnoticed.
  const std::vector<std::pair<const char*, std::vector<const char*>>> names = {
      {"UIButtonExtension", {"onLongWaitTime", "onLongContinue", "clickAuidoName", "m_OnClick", "m_OnLongClick", "m_OnDown",
                             "m_OnUp", "m_OnEnter", "m_OnExit", "onClick", "onLongClick", "onDown", "onUp", "onEnter",
                             "onExit", "interactable", "targetGraphic"}},
      {"ToggleGroupMarker", {"toggleGroup", "target", "speed", "offset", "useAnimation"}},
      {"ToggleTransitionGraphic", {"toggle", "targetGraphic", "offColor", "onColor"}},
      {"ButtonTransitionGraphic", {"button", "targetGraphics"}},
      {"ButtonTransitionGraphic.TransGraphic", {"targetGraphics", "pressColor", "defaultColor", "disableColor"}},
      {"VHScrollRect", {"parentScroll", "loopView", "isVertical", "content", "vertical"}},
      {"VareskDropdown", {"AlwaysCallback", "IsShow", "options"}},
      {"DatePicker", {"m_YearPickerScrollRect", "m_MonthPickerScrollRect", "m_DayPickerScrollRect",
                      "m_HourPickerScrollRect", "m_MinutePickerScrollRect", "m_SecondPickerScrollRect", "m_MinYear"}},
      {"DatePickerStringItem", {"m_Parent", "m_ColumnIndex"}},
      {"BaseImage", {"m_Sprite", "m_Frame", "color"}},
      {"CircleImage", {"fillPercent", "fill", "thickness", "segements", "innerVertices", "outterVertices", "m_Sprite"}},
      {"RadusImage", {"firstPercent", "secondePercent", "thirdPercent", "m_Sprite"}},
      {"Empty4Raycast", {"raycastTarget"}},
      {"Rounded", {"radius", "isHideLeft"}},
      {"OpGraphicRaycaster", {"ignoreReversedGraphics", "blockingObjects", "blockingMask"}},
      {"ColoredTape", {"TapeDirection", "Outline", "OuelineWidth", "OutlineColor", "m_Colors", "RectSize"}},
  };
  for (const auto& [type, fields] : names) {
    const ComponentType* t = types.Find(type);
    // Stops the test on an unknown type, because the loop below dereferences t.
    ASSERT_TRUE(t) << type;
    for (const char* f : fields) EXPECT_TRUE(t->fields.setters.count(f)) << type << "." << f;
  }
}

TEST_F(WidgetContentTest, StoredWidgetsWakeWithTheirFieldsSpritesAndWiredEvents) {
  // One screen exercises several features together. Minutes names picker as its event target
  // before Picker is declared, and Picker refers back to minutes, so references must resolve in
  // both directions regardless of order. Ring and Radar share ring.png, and Missing asks for a
  // file the reader does not have.
  auto result = Load(R"({"sceneContent": 1, "objects": [{"name": "Screen", "children": [
    {"name": "Ring", "components": [{"type": "CircleImage", "fields": {
      "segements": 8, "fill": false, "m_Frame": {"texture": "ring.png", "pixelsPerUnit": 50}}}]},
    {"name": "Radar", "components": [{"type": "RadusImage", "fields": {"secondePercent": 0.5,
      "m_Sprite": {"texture": "ring.png", "rect": [0, 0, 2, 2]}}}]},
    {"name": "Tape", "components": [{"type": "ColoredTape", "fields": {"OuelineWidth": 3,
      "m_Colors": [[0, 0, 1], [0, 1, 0], [1, 0, 0]]}}]},
    {"name": "Missing", "components": [{"type": "RadusImage", "fields": {"m_Sprite": {"texture": "gone.png"}}}]},
    {"name": "Minutes", "components": [{"type": "WheelList", "id": "minutes", "fields": {"itemCount": 60,
      "onItemSelected": [{"target": "picker", "method": "OnSelectItem"}]}}]},
    {"name": "Picker", "components": [{"type": "DatePicker", "id": "picker", "fields": {
      "m_MinutePickerScrollRect": {"ref": "minutes"}, "m_MinYear": 2000}}]},
    {"name": "OK", "components": [{"type": "UIButtonExtension", "fields": {
      "clickAuidoName": "tap", "onLongContinue": true, "onClick": [{"target": "picker", "method": "UpdateNowTime"}]}}]}]}]})");
  ASSERT_TRUE(result.loaded);
  auto errors = Errors();
  // The unreadable texture costs one error and does not fail the load. Its path counts from zero,
  // so Missing, the fourth child, is children[3].
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0],
            "Scene content mainui_w: objects[0].children[3].components[0].fields.m_Sprite.texture: the texture file "
            "\"gone.png\" could not be read");
  auto screen = result.roots[0]->transform();

  auto ring = screen->Find("Ring")->gameObject()->GetComponent<CircleImage>();
  EXPECT_EQ(ring->segements, 8);
  EXPECT_FALSE(ring->fill);
  ASSERT_TRUE(ring->sprite());
  EXPECT_EQ(ring->sprite()->texture()->width(), 4);
  // Ring stores no rect, so its sprite covers the whole 4 by 2 texture, whereas Radar's stored
  // rect cuts out a 2 by 2 part.
  EXPECT_EQ(ring->sprite()->rect(), Rect(0, 0, 4, 2));
  EXPECT_EQ(ring->sprite()->pixelsPerUnit(), 50);
  auto radar = screen->Find("Radar")->gameObject()->GetComponent<RadusImage>();
  EXPECT_EQ(radar->secondePercent, 0.5f);
  EXPECT_EQ(radar->sprite()->rect(), Rect(0, 0, 2, 2));
  EXPECT_EQ(radar->sprite()->texture(), ring->sprite()->texture());  // one texture per file and load
  EXPECT_EQ(std::count(reads.begin(), reads.end(), "ring.png"), 1);
  auto tape = screen->Find("Tape")->gameObject()->GetComponent<ColoredTape>();
  EXPECT_EQ(tape->OuelineWidth, 3);
  // The stored colours have three numbers; the missing alpha becomes 1. Index 2 is the last of the
  // three, red.
  EXPECT_EQ(tape->GetColor(2), Color(1, 0, 0, 1));

  auto picker = screen->Find("Picker")->gameObject()->GetComponent<DatePicker>();
  EXPECT_EQ(picker->minYear(), 2000);
  std::vector<int> changes;
  // Keeps just the middle argument, the minute, since the other two are not under test.
  picker->onTimeChanged = [&](int, int m, int) { changes.push_back(m); };
  // Selecting item 42 on the wheel reached through the stored reference must arrive at the
  // picker's callback exactly once, as minute 42.
  picker->column(DatePicker::kMinute)->Select(42);
  EXPECT_EQ(changes, std::vector<int>{42});

  auto ok = screen->Find("OK")->gameObject()->GetComponent<UIButtonExtension>();
  EXPECT_EQ(ok->clickAuidoName, "tap");
  EXPECT_TRUE(ok->onLongContinue);
  // Checks that the stored listener was attached to the click event; the event itself is not
  // raised here.
  EXPECT_EQ(ok->onClick()->GetPersistentEventCount(), 1);
}

// Every stored number that sizes an allocation or becomes an integer is held within its
// bound at load; values inside the bounds are kept as they stand.
TEST_F(WidgetContentTest, NumbersOutsideTheirBoundsLoadAtTheNearestBound) {
  // Builds a list of 3000 colours, with a comma before every entry but the first. The case below
  // holds only while ColoredTape::kMaxColors is at most 3000; a higher limit needs a longer list.
  std::string manyColours = "[";
  for (int i = 0; i < 3000; ++i) manyColours += i ? ",[0,0,1]" : "[0,0,1]";
  manyColours += "]";
  std::string manyOptions = "[";
  // Sized from the limit itself, five options over, so this list keeps exceeding the bound if
  // kMaxOptions changes.
  for (int i = 0; i < platform::ui::Dropdown::kMaxOptions + 5; ++i) manyOptions += i ? ",{\"text\": \"o\"}" : "{\"text\": \"o\"}";
  manyOptions += "]";
  // A row gives a component type, its stored fields as JSON text, a reader for the resulting value
  // and the value expected. Rows inside the bounds guard against over-eager clamping: fillPercent
  // keeps -3 and 0.25, while 1e30 becomes 100 and -1e30 becomes -100.
  struct Case {
    const char* type;
    std::string fields;
    // Returns double so that integer, float and size results fit one table. The readers are
    // generic lambdas, which makes go a dependent type and the template keyword before
    // GetComponent necessary.
    std::function<double(const Handle<GameObject>&)> stored;
    // For WheelList both numbers are cut: the count to kMaxItemCount and the initial item to the
    // last zero-based index, one less.
    double expected;
  } cases[] = {
      {"CircleImage", R"("segements": 100000000)", [](auto& go) { return go->template GetComponent<CircleImage>()->segements; },
       CircleImage::kMaxSegements},
      {"CircleImage", R"("segements": -2147483648)", [](auto& go) { return go->template GetComponent<CircleImage>()->segements; }, 0},
      {"CircleImage", R"("segements": 48)", [](auto& go) { return go->template GetComponent<CircleImage>()->segements; }, 48},
      {"CircleImage", R"("fillPercent": 1e30)", [](auto& go) { return go->template GetComponent<CircleImage>()->fillPercent; }, 100},
      {"CircleImage", R"("fillPercent": -3)", [](auto& go) { return go->template GetComponent<CircleImage>()->fillPercent; }, -3},
      {"CircleImage", R"("fillPercent": -1e30)", [](auto& go) { return go->template GetComponent<CircleImage>()->fillPercent; }, -100},
      {"CircleImage", R"("fillPercent": 0.25)", [](auto& go) { return go->template GetComponent<CircleImage>()->fillPercent; }, 0.25},
      {"DatePicker", R"("m_MinYear": -2147483648)", [](auto& go) { return go->template GetComponent<DatePicker>()->minYear(); },
       DatePicker::kMinBaseYear},
      {"DatePicker", R"("m_MinYear": 2147483647)", [](auto& go) { return go->template GetComponent<DatePicker>()->minYear(); },
       DatePicker::kMaxBaseYear},
      {"DatePicker", R"("m_MinYear": 1970)", [](auto& go) { return go->template GetComponent<DatePicker>()->minYear(); }, 1970},
      {"DatePickerStringItem", R"("m_ColumnIndex": 2147483647)",
       [](auto& go) { return go->template GetComponent<DatePickerStringItem>()->columnIndex(); }, DatePicker::kSecond},
      {"DatePickerStringItem", R"("m_ColumnIndex": -1)",
       [](auto& go) { return go->template GetComponent<DatePickerStringItem>()->columnIndex(); }, DatePicker::kYear},
      {"WheelList", R"("itemCount": 2147483647, "initialItem": 2147483647)",
       [](auto& go) { return go->template GetComponent<platform::ui::WheelList>()->selectedItem(); },
       platform::ui::WheelList::kMaxItemCount - 1},
      {"ColoredTape", "\"m_Colors\": " + manyColours,
       [](auto& go) { return go->template GetComponent<ColoredTape>()->colorCount(); }, ColoredTape::kMaxColors},
      {"VareskDropdown", "\"options\": " + manyOptions,
       [](auto& go) { return go->template GetComponent<VareskDropdown>()->options().size(); },
       platform::ui::Dropdown::kMaxOptions},
  };
  for (const auto& c : cases) {
    // The std::string wrapper is needed because c.type is a plain char pointer, which cannot be
    // added to a literal. The closing text ends, in order, the fields, the component, its array,
    // the object, its array and the document.
    auto result = Load(std::string(R"({"sceneContent": 1, "objects": [{"name": "w", "components": [{"type": ")") + c.type +
                       R"(", "fields": {)" + c.fields + "}}]}]}");
    ASSERT_TRUE(result.loaded) << c.fields;
    // The message shows at most 40 characters of the fields, since the colour list alone runs to
    // about 24000.
    EXPECT_EQ(c.stored(result.roots[0]), c.expected) << c.type << " " << c.fields.substr(0, 40);
    // Clamping is silent: an out-of-range number is not logged as an error.
    EXPECT_TRUE(Errors().empty()) << c.fields.substr(0, 40);
    // Removes this case's object before the next one loads its own.
    GameObject::DestroyImmediate(result.roots[0]);
  }
}

// A file of a few bytes must not make a mesh of a hundred million vertices.
TEST_F(WidgetContentTest, AHugeSegmentCountInAFewBytesBuildsABoundedCircle) {
  const std::string file =
      R"({"sceneContent": 1, "objects": [{"name": "c", "components": [{"type": "RectTransform", "fields": )"
      R"({"sizeDelta": [100, 100]}}, {"type": "CircleImage", "fields": {"segements": 100000000}}]}]})";
  // Pins the premise of the test: the input stays under 200 bytes although it asks for 100000000
  // segments.
  ASSERT_LT(file.size(), 200u);
  auto result = Load(file);
  ASSERT_TRUE(result.loaded);
  auto circle = result.roots[0]->GetComponent<CircleImage>();
  // Builds the mesh directly, so its size can be read without waiting for a frame.
  circle->Rebuild();
  // The mesh has one vertex more than the bounded segment count, so its size follows kMaxSegements
  // and not the stored number.
  EXPECT_EQ(circle->mesh().vertices.size(), static_cast<size_t>(CircleImage::kMaxSegements) + 1);
}

}  // namespace

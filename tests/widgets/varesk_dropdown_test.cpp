/*
 * Drives a VareskDropdown with three options through simulated pointer clicks and checks that its
 * expanded list, its IsShow flag and its OnShow callback agree. The fixture logs value changes in
 * values and reported states in told, so a test can assert the exact sequence of notifications and
 * not just the final state. Clicks land at screen positions, so the layout of the list matters to
 * the result.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/toggle.h"
#include "platform/ui/ui_test_scene.h"
#include "support/engine_fixture.h"
#include "widgets/varesk_dropdown.h"

using namespace ui_test;
using orlimet::VareskDropdown;

namespace {

class VareskDropdownTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ui = std::make_unique<UiScene>();
    go = ui->Element("dropdown", {0, 0}, {160, 30});
    go->AddComponent<Image>();
    dropdown = go->AddComponent<VareskDropdown>();
    dropdown->AddOptions({"one", "two", "three"});
    dropdown->onValueChanged()->AddListener([this](int v) { values.push_back(v); });
    dropdown->OnShow = [this](bool shown) { told.push_back(shown); };
  }
  // PointerDown and PointerUp take no position, so the move has to come first. Pressing and
  // releasing at one point makes the click.
  void ClickAt(Vector2 p) {
    auto& es = *ui->events.Lock();
    es.PointerMove(p);
    es.PointerDown();
    es.PointerUp();
  }
  void ClickDropdown() { ClickAt(UiScene::Centre(go)); }
  // Rows are 20 high below the dropdown's bottom edge at y = 345.
  void ClickRow(int i) { ClickAt({640, 345.0f - 10 - 20.0f * i}); }
  std::vector<bool> RowsOn() {
    std::vector<bool> on;
    for (auto& t : GetComponentsInChildren<Toggle>(go)) on.push_back(t->isOn());
    return on;
  }

  std::unique_ptr<UiScene> ui;
  Handle<GameObject> go;
  Handle<VareskDropdown> dropdown;
  std::vector<int> values;
  std::vector<bool> told;
};

TEST_F(VareskDropdownTest, EachClickFlipsTheListAndTellsTheNewState) {
  ClickDropdown();
  EXPECT_TRUE(dropdown->IsExpanded());
  EXPECT_TRUE(dropdown->IsShow);
  ClickDropdown();
  EXPECT_FALSE(dropdown->IsExpanded());
  EXPECT_FALSE(dropdown->IsShow);
  EXPECT_EQ(told, (std::vector<bool>{true, false}));
}

TEST_F(VareskDropdownTest, TheOpenListShowsNoCheckMarkAndItsRowsCountFromTheFirstVisibleOne) {
  // Presets the third option silently, so a check mark would have a row to appear on and values
  // stays empty until the first row click.
  dropdown->SetValueWithoutNotify(2);
  ClickDropdown();
  EXPECT_EQ(RowsOn(), (std::vector<bool>{false, false, false}));
  ClickRow(0);
  EXPECT_EQ(dropdown->value(), 0);
  ClickDropdown();
  ClickRow(1);
  EXPECT_EQ(dropdown->value(), 1);
  EXPECT_EQ(values, (std::vector<int>{0, 1}));
  // A click after a selection opens the list again.
  ClickDropdown();
  EXPECT_TRUE(dropdown->IsExpanded());
  EXPECT_EQ(told, (std::vector<bool>{true, false, true, false, true}));
}

TEST_F(VareskDropdownTest, ChoosingTheSelectedRowAgainRaisesTheEventOnlyWhenAlwaysCallback) {
  struct Case {
    bool always;
    std::vector<int> raised;
  } cases[] = {{true, {1}}, {false, {}}};
  for (const auto& c : cases) {
    dropdown->SetValueWithoutNotify(1);
    dropdown->AlwaysCallback = c.always;
    // Both cases share the fixture's logs, so the first case's entries must go before the second
    // is judged.
    values.clear();
    told.clear();
    ClickDropdown();
    ClickRow(1);
    EXPECT_EQ(values, c.raised) << c.always;
    EXPECT_EQ(dropdown->value(), 1);
    EXPECT_FALSE(dropdown->IsExpanded());
    EXPECT_FALSE(dropdown->IsShow);
    EXPECT_EQ(told, (std::vector<bool>{true, false})) << c.always;
  }
}

TEST_F(VareskDropdownTest, ADropdownThatOpensNoListDoesNotClaimToBeOpen) {
  dropdown->SetInteractable(false);
  ClickDropdown();
  EXPECT_FALSE(dropdown->IsShow);
  // The click is still reported, but with false, because no list opened.
  EXPECT_EQ(told, std::vector<bool>{false});
  dropdown->ShowPanel();  // no list: nothing to wire
  dropdown->SetInteractable(true);
  ClickDropdown();
  EXPECT_TRUE(dropdown->IsShow);
}

TEST_F(VareskDropdownTest, ARowClickedOffIsSwitchedBackOnAndSelected) {
  ClickDropdown();
  auto rows = GetComponentsInChildren<Toggle>(go);
  // Row 1 is already on, so the click turns it off. That must still count as choosing option 1,
  // with one event.
  rows[1]->SetIsOnWithoutNotify(true);
  ClickRow(1);
  EXPECT_EQ(dropdown->value(), 1);
  EXPECT_EQ(values, std::vector<int>{1});
  EXPECT_FALSE(dropdown->IsExpanded());
  EXPECT_EQ(told, (std::vector<bool>{true, false}));
}

TEST_F(VareskDropdownTest, DisablingClosesTheListAndTheNextClickOpensIt) {
  ClickDropdown();
  go->SetActive(false);
  go->SetActive(true);
  // A flag left true here would disagree with the closed list, and the next click has to open, not
  // close.
  EXPECT_FALSE(dropdown->IsShow);
  ClickDropdown();
  EXPECT_TRUE(dropdown->IsExpanded());
}

}  // namespace

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/dropdown.h"
#include "support/engine_fixture.h"
#include "ui_test_scene.h"

using namespace ui_test;

namespace {

class DropdownTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ui = std::make_unique<UiScene>();
    go = ui->Element("dropdown", {0, 0}, {160, 30});
    go->AddComponent<Image>();
    auto caption = ui->Element("Label", {0, 0}, {160, 30}, go)->AddComponent<Text>();
    dropdown = go->AddComponent<Dropdown>();
    dropdown->SetCaptionText(caption);
    dropdown->AddOptions({"red", "green", "blue"});
    dropdown->onValueChanged()->AddListener([this](int v) { values.push_back(v); });
  }
  void ClickAt(Vector2 p) {
    auto& es = *ui->events.Lock();
    es.PointerMove(p);
    es.PointerDown();
    es.PointerUp();
  }
  void ClickDropdown() { ClickAt(UiScene::Centre(go)); }
  // Rows are 20 high below the dropdown's bottom edge at y = 345.
  void ClickRow(int i) { ClickAt({640, 345.0f - 10 - 20.0f * i}); }
  std::vector<std::string> RowNames() {
    std::vector<std::string> names;
    auto list = go->children().back();
    auto content = list->children().front()->children().front();
    for (auto& row : content->children()) names.push_back(row->name());
    return names;
  }

  std::unique_ptr<UiScene> ui;
  Handle<GameObject> go;
  Handle<Dropdown> dropdown;
  std::vector<int> values;
};

TEST_F(DropdownTest, AClickOpensTheListWithTheTemplateFirstAndTheSelectedRowOn) {
  dropdown->SetValueWithoutNotify(1);
  ClickDropdown();
  ASSERT_TRUE(dropdown->IsExpanded());
  EXPECT_EQ(RowNames(), (std::vector<std::string>{"Item", "Item 0: red", "Item 1: green", "Item 2: blue"}));
  std::vector<bool> on;
  for (auto& t : GetComponentsInChildren<Toggle>(go)) on.push_back(t->isOn());
  EXPECT_EQ(on, (std::vector<bool>{false, true, false}));
}

TEST_F(DropdownTest, ChoosingARowSelectsItsOptionAndClosesTheList) {
  ClickDropdown();
  ClickRow(2);
  EXPECT_FALSE(dropdown->IsExpanded());
  EXPECT_EQ(dropdown->value(), 2);
  EXPECT_EQ(values, std::vector<int>{2});
  EXPECT_EQ(dropdown->captionText()->text(), "blue");
  // Choosing the selected option again closes the list and changes nothing.
  ClickDropdown();
  ClickRow(2);
  EXPECT_FALSE(dropdown->IsExpanded());
  EXPECT_EQ(values, std::vector<int>{2});
}

TEST_F(DropdownTest, ANonInteractableDropdownOpensNoList) {
  dropdown->SetInteractable(false);
  ClickDropdown();
  EXPECT_FALSE(dropdown->IsExpanded());
}

TEST_F(DropdownTest, ValuesAreClampedToTheOptions) {
  struct Case {
    int set, expected;
  } cases[] = {{5, 2}, {-3, 0}, {1, 1}};
  for (const auto& c : cases) {
    dropdown->SetValue(c.set);
    EXPECT_EQ(dropdown->value(), c.expected) << c.set;
  }
  EXPECT_EQ(values, (std::vector<int>{2, 0, 1}));
  dropdown->ClearOptions();
  dropdown->SetValue(3);
  EXPECT_EQ(dropdown->value(), 0);
}

TEST_F(DropdownTest, DisablingClosesTheList) {
  ClickDropdown();
  go->SetActive(false);
  go->SetActive(true);
  EXPECT_FALSE(dropdown->IsExpanded());
  EXPECT_EQ(go->children().size(), 1u);
}

}  // namespace

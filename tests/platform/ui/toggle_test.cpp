#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/toggle.h"
#include "support/engine_fixture.h"
#include "ui_test_scene.h"

using namespace ui_test;

namespace {

class ToggleTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ui = std::make_unique<UiScene>();
    auto groupObject = ui->Element("group", {0, 0}, {600, 100});
    group = groupObject->AddComponent<ToggleGroup>();
    for (int i = 0; i < 3; ++i) {
      auto go = ui->Element("toggle" + std::to_string(i), {-200.0f + 200.0f * i, 0}, {100, 50}, groupObject);
      go->AddComponent<Image>();
      auto check = ui->Element("check", {0, 0}, {20, 20}, go);
      auto t = go->AddComponent<Toggle>();
      t->SetGraphic(check->AddComponent<Image>());
      t->SetGroup(group);
      std::string name = "t" + std::to_string(i);
      t->onValueChanged()->AddListener([this, name](bool on) { changes.push_back(name + (on ? "+" : "-")); });
      toggles.push_back(t);
    }
  }
  void Click(int i) {
    auto& es = *ui->events.Lock();
    es.PointerMove(UiScene::Centre(toggles[static_cast<size_t>(i)]->gameObject()));
    es.PointerDown();
    es.PointerUp();
  }
  float CheckAlpha(int i) { return toggles[static_cast<size_t>(i)]->graphic()->canvasRenderer().GetColor().a; }

  std::unique_ptr<UiScene> ui;
  Handle<ToggleGroup> group;
  std::vector<Handle<Toggle>> toggles;
  std::vector<std::string> changes;
};

TEST_F(ToggleTest, AGroupWithoutSwitchOffStartsWithItsFirstToggleOn) {
  Frames(1);
  EXPECT_TRUE(toggles[0]->isOn());
  EXPECT_FALSE(toggles[1]->isOn());
  EXPECT_EQ(group->GetFirstActiveToggle(), toggles[0]);
}

TEST_F(ToggleTest, SwitchingOneOnSwitchesTheOthersOffWithTheirCallbacks) {
  Frames(1);
  changes.clear();
  Click(2);
  EXPECT_EQ(changes, (std::vector<std::string>{"t0-", "t2+"}));
  ASSERT_EQ(group->ActiveToggles().size(), 1u);
  EXPECT_EQ(group->ActiveToggles().front(), toggles[2]);
}

TEST_F(ToggleTest, TheLastToggleOnStaysOnUnlessTheGroupAllowsSwitchingOff) {
  Frames(1);
  Click(0);
  EXPECT_TRUE(toggles[0]->isOn());
  group->allowSwitchOff = true;
  Click(0);
  EXPECT_FALSE(toggles[0]->isOn());
  EXPECT_FALSE(group->AnyTogglesOn());
}

TEST_F(ToggleTest, TheCheckMarkFadesInAndOut) {
  Frames(1);
  EXPECT_EQ(CheckAlpha(0), 1);
  EXPECT_EQ(CheckAlpha(1), 0);
  Click(1);
  // The fade takes 0.1 s of unscaled time.
  Frames(1);
  EXPECT_EQ(CheckAlpha(1), 1);
  EXPECT_EQ(CheckAlpha(0), 0);
}

TEST_F(ToggleTest, ANonInteractableToggleIgnoresClicksButNotCode) {
  Frames(1);
  toggles[1]->SetInteractable(false);
  Click(1);
  EXPECT_FALSE(toggles[1]->isOn());
  toggles[1]->SetIsOn(true);
  EXPECT_TRUE(toggles[1]->isOn());
  EXPECT_FALSE(toggles[0]->isOn());
}

TEST_F(ToggleTest, ALeavingToggleIsNoLongerPartOfTheGroup) {
  Frames(1);
  toggles[0]->gameObject()->SetActive(false);
  EXPECT_EQ(group->toggles().size(), 2u);
  toggles[1]->SetIsOn(true);
  EXPECT_TRUE(toggles[0]->isOn());  // not switched off: it left the group
}

}  // namespace

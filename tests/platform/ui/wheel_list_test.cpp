#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/ui/wheel_list.h"
#include "support/engine_fixture.h"
#include "ui_test_scene.h"

using namespace ui_test;

namespace {

class CountingItem : public WheelListItem {
 public:
  void SetContents(WheelList&, int index) override { shown.push_back(index); }
  std::vector<int> shown;
};

class WheelListTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    auto go = GameObject::Create("wheel");
    wheel = go->AddComponent<WheelList>();
    for (int i = 0; i < 3; ++i) slots.push_back(GameObject::Create("slot", go)->AddComponent<CountingItem>());
    wheel->onItemSelected()->AddListener([this](int i) { selected.push_back(i); });
  }
  std::vector<int> Shown() {
    std::vector<int> out;
    for (auto& s : slots) out.push_back(s->itemIndex());
    return out;
  }

  Handle<WheelList> wheel;
  std::vector<Handle<CountingItem>> slots;
  std::vector<int> selected;
};

TEST_F(WheelListTest, TheMiddleSlotShowsTheSelectionAndSlotsBeyondTheEndsHide) {
  wheel->SetItemCount(10);
  struct Case {
    int item;
    std::vector<int> shown;
  } cases[] = {{0, {-1, 0, 1}}, {4, {3, 4, 5}}, {9, {8, 9, -1}}, {12, {8, 9, -1}}};
  for (const auto& c : cases) {
    wheel->SetInitialItem(c.item);
    EXPECT_EQ(Shown(), c.shown) << c.item;
  }
  EXPECT_FALSE(slots[2]->gameObject()->activeSelf());
  EXPECT_EQ(slots[1]->shown.back(), 9);
  EXPECT_TRUE(selected.empty());
}

TEST_F(WheelListTest, FewerItemsKeepTheSelectionWithinThem) {
  wheel->SetItemCount(31);
  wheel->SetInitialItem(30);
  wheel->SetItemCount(28);
  EXPECT_EQ(wheel->selectedItem(), 27);
  wheel->SetItemCount(-1);
  EXPECT_EQ(wheel->itemCount(), 0);
  EXPECT_EQ(Shown(), (std::vector<int>{-1, -1, -1}));
}

TEST_F(WheelListTest, AnAnimatedScrollComesToRestOnTheItemAfterItsDuration) {
  wheel->SetItemCount(10);
  wheel->scrollDuration = 0.5f;
  wheel->ScrollTo(7, true);
  Frames(1);
  EXPECT_EQ(wheel->selectedItem(), 0);
  Frames(1);
  EXPECT_EQ(wheel->selectedItem(), 7);
  EXPECT_EQ(selected, std::vector<int>{7});
  Frames(2);
  EXPECT_EQ(selected, std::vector<int>{7});
  wheel->ScrollTo(3, false);
  EXPECT_EQ(selected, (std::vector<int>{7, 3}));
}

}  // namespace

#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/slider.h"
#include "support/engine_fixture.h"
#include "ui_test_scene.h"

using namespace ui_test;

namespace {

class SliderTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ui = std::make_unique<UiScene>();
    // A 200 x 20 bar at the screen centre with a fill area that spans it.
    auto bar = ui->Element("slider", {0, 0}, {200, 20});
    bar->AddComponent<Image>();
    slider = bar->AddComponent<Slider>();
    auto area = ui->Element("fill area", {0, 0}, {0, 0}, bar);
    auto art = area->GetComponent<RectTransform>();
    art->SetAnchorMin({0, 0});
    art->SetAnchorMax({1, 1});
    fill = ui->Element("fill", {0, 0}, {0, 0}, area)->GetComponent<RectTransform>();
    slider->SetFillRect(fill);
    slider->onValueChanged()->AddListener([this](float v) { changes.push_back(v); });
  }
  std::unique_ptr<UiScene> ui;
  Handle<Slider> slider;
  Handle<RectTransform> fill;
  std::vector<float> changes;
};

TEST_F(SliderTest, KeepsItsValueInRangeAndReportsChanges) {
  slider->SetValue(0.25f);
  slider->SetValue(0.25f);  // no change, no event
  slider->SetValue(7);      // clamped to the maximum
  slider->SetValue(-1);
  slider->SetValueWithoutNotify(0.5f);
  EXPECT_EQ(changes, (std::vector<float>{0.25f, 1, 0}));
  EXPECT_EQ(slider->value(), 0.5f);

  changes.clear();
  slider->SetMaxValue(10);
  slider->SetWholeNumbers(true);
  slider->SetValue(3.4f);
  EXPECT_EQ(slider->value(), 3);
  EXPECT_FLOAT_EQ(slider->normalizedValue(), 0.3f);
  slider->SetMinValue(5);  // the value moves into the new range
  EXPECT_EQ(changes, (std::vector<float>{1, 3, 5}));
  slider->SetMinValue(10);  // an empty range
  EXPECT_EQ(slider->normalizedValue(), 0);
}

TEST_F(SliderTest, TheFillCoversTheRangeUpToTheValue) {
  struct {
    Slider::Direction direction;
    Vector2 anchorMin, anchorMax;
  } cases[] = {
      {Slider::Direction::LeftToRight, {0, 0}, {0.25f, 1}},
      {Slider::Direction::RightToLeft, {0.75f, 0}, {1, 1}},
      {Slider::Direction::BottomToTop, {0, 0}, {1, 0.25f}},
      {Slider::Direction::TopToBottom, {0, 0.75f}, {1, 1}},
  };
  slider->SetValue(0.25f);
  for (auto& c : cases) {
    fill->SetAnchorMin({0, 0});
    fill->SetAnchorMax({1, 1});
    slider->SetDirection(c.direction);
    slider->SetFillRect(fill);
    EXPECT_EQ(fill->anchorMin(), c.anchorMin) << static_cast<int>(c.direction);
    EXPECT_EQ(fill->anchorMax(), c.anchorMax) << static_cast<int>(c.direction);
  }
}

TEST_F(SliderTest, PressingAndDraggingSetTheValueFromThePointer) {
  // The bar spans x 540..740 on screen.
  ui->events->PointerMove({590, 360});
  ui->events->PointerDown();
  EXPECT_FLOAT_EQ(slider->value(), 0.25f);
  ui->events->PointerMove({700, 360});
  EXPECT_FLOAT_EQ(slider->value(), 0.8f);
  ui->events->PointerMove({900, 360});  // beyond the end
  EXPECT_FLOAT_EQ(slider->value(), 1);
  ui->events->PointerUp();

  slider->SetInteractable(false);
  ui->events->PointerMove({600, 360});
  ui->events->PointerDown();
  EXPECT_FLOAT_EQ(slider->value(), 1);
}

}  // namespace

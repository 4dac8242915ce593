#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/time.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/selectable.h"
#include "support/engine_fixture.h"
#include "ui_test_scene.h"

using namespace ui_test;

namespace {

const Color kNormal{1, 1, 1, 1};
const Color kHighlighted{0.9f, 0.9f, 0.9f, 1};
const Color kPressed{0.5f, 0.5f, 0.5f, 1};
const Color kSelected{0.7f, 0.7f, 0.7f, 1};
const Color kDisabled{0.25f, 0.25f, 0.25f, 0.5f};

ColorBlock DistinctColours(float fade) {
  ColorBlock c;
  c.normalColor = kNormal;
  c.highlightedColor = kHighlighted;
  c.pressedColor = kPressed;
  c.selectedColor = kSelected;
  c.disabledColor = kDisabled;
  c.fadeDuration = fade;
  return c;
}

class SelectableTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ui = std::make_unique<UiScene>();
    panel = ui->Element("panel", {0, 0}, {600, 400});
    go = ui->Element("button", {0, 0}, {100, 50}, panel);
    image = go->AddComponent<Image>();
    button = go->AddComponent<Button>();
    button->SetColors(DistinctColours(0));
  }
  Color Tint() const { return image->canvasRenderer().GetColor(); }

  std::unique_ptr<UiScene> ui;
  Handle<GameObject> panel, go;
  Handle<Image> image;
  Handle<Button> button;
};

TEST_F(SelectableTest, TheTintFollowsTheSelectionState) {
  auto& es = *ui->events.Lock();
  struct Step {
    const char* what;
    std::function<void()> act;
    Color tint;
  } steps[] = {
      {"idle", [] {}, kNormal},
      {"pointer enters", [&] { es.PointerMove({640, 360}); }, kHighlighted},
      {"pressed", [&] { es.PointerDown(); }, kPressed},
      {"released: selected wins over highlighted", [&] { es.PointerUp(); }, kSelected},
      {"pointer leaves, still selected", [&] { es.PointerMove({5, 5}); }, kSelected},
      {"press on nothing deselects", [&] { es.PointerDown(); es.PointerUp(); }, kNormal},
      {"pointer enters again", [&] { es.PointerMove({640, 360}); }, kHighlighted},
      {"not interactable", [&] { button->SetInteractable(false); }, kDisabled},
      {"pointer moves inside while disabled", [&] { es.PointerMove({645, 360}); }, kDisabled},
      {"interactable again, pointer inside", [&] { button->SetInteractable(true); }, kHighlighted},
      {"a canvas group above refuses interaction", [&] { panel->AddComponent<CanvasGroup>()->SetInteractable(false); },
       kDisabled},
      {"the group allows it again", [&] { panel->GetComponent<CanvasGroup>()->SetInteractable(true); }, kHighlighted},
      {"switched off clears the state", [&] { button->SetEnabled(false); }, kNormal},
  };
  for (auto& s : steps) {
    s.act();
    EXPECT_EQ(Tint(), s.tint) << s.what;
  }
  // Transitions tint the draw state; the graphic's own colour is untouched.
  EXPECT_EQ(image->color(), Color::white());
}

TEST_F(SelectableTest, DeselectingANonInteractableButtonIsPartOfSwitchingItOff) {
  ui->events->SetSelectedGameObject(go);
  EXPECT_EQ(Tint(), kSelected);
  button->SetInteractable(false);
  EXPECT_EQ(ui->events->currentSelectedGameObject(), nullptr);
  EXPECT_EQ(Tint(), kDisabled);
}

TEST_F(SelectableTest, TransitionsFadeOverUnscaledTime) {
  button->SetColors(DistinctColours(0.5f));
  Time::SetTimeScale(0);
  Frames(1);                           // the fade counts the frame it starts in
  ui->events->PointerMove({640, 360});  // white -> highlighted: half way at once
  EXPECT_FLOAT_EQ(Tint().r, 0.95f);
  Frames(1);
  EXPECT_FLOAT_EQ(Tint().r, 0.9f);
  Frames(1);
  EXPECT_EQ(Tint(), kHighlighted);

  // A new transition replaces the running one and starts from where the tint is.
  ui->events->PointerDown();  // selected, then pressed
  EXPECT_GT(Tint().r, kPressed.r);
  EXPECT_LT(Tint().r, kHighlighted.r);
  Frames(3);
  EXPECT_EQ(Tint(), kPressed);
  ui->events->PointerUp();
  Frames(3);
  EXPECT_EQ(Tint(), kSelected);
}

TEST_F(SelectableTest, WithoutColourTintNothingIsTinted) {
  button->SetTransition(Selectable::Transition::None);
  ui->events->PointerMove({640, 360});
  ui->events->PointerDown();
  EXPECT_EQ(Tint(), kNormal);
}

TEST_F(SelectableTest, ButtonClicksOnlyWhenInteractableAndWithTheLeftButton) {
  int clicks = 0;
  button->onClick()->AddListener([&] { ++clicks; });
  auto click = [&](InputButton b) {
    ui->events->PointerMove({640, 360});
    ui->events->PointerDown(b);
    ui->events->PointerUp(b);
  };
  click(InputButton::Left);
  click(InputButton::Right);
  click(InputButton::Middle);
  EXPECT_EQ(clicks, 1);
  button->SetInteractable(false);
  click(InputButton::Left);
  EXPECT_EQ(clicks, 1);
  button->SetOnClick(nullptr);  // no event: nothing to raise, nothing to fail
  button->SetInteractable(true);
  click(InputButton::Left);
}

TEST_F(SelectableTest, SubmitClicksAndFlashesThePressedColour) {
  int clicks = 0;
  button->onClick()->AddListener([&] { ++clicks; });
  button->SetColors(DistinctColours(0.5f));
  ui->events->SetSelectedGameObject(go);
  Frames(4);
  ASSERT_EQ(Tint(), kSelected);

  ui->events->Submit();
  EXPECT_EQ(clicks, 1);
  EXPECT_LT(Tint().r, kSelected.r);  // on its way to the pressed colour
  Frames(4);                         // one fade later it heads back
  EXPECT_EQ(Tint(), kSelected);
}

}  // namespace

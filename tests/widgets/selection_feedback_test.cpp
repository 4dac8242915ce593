/*
 * Checks three components that show the state of toggles and buttons: a marker that moves to the
 * toggle that is on in a group, a label that is coloured by its toggle, and graphics that fade
 * with presses and interactability. Each fixture builds a small UI scene and then reads back
 * positions or colours. Time advances only through Frames, in steps of 0.25 s, so a check before
 * the next frame sees an animation that has not moved yet. Components that read their settings on
 * waking are added to an inactive object, which is activated once they are filled in.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/tween/tween_engine.h"
#include "platform/ui/button.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_test_scene.h"
#include "support/engine_fixture.h"
#include "widgets/button_transition_graphic.h"
#include "widgets/toggle_group_marker.h"
#include "widgets/toggle_transition_graphic.h"

using namespace ui_test;
using orlimet::ButtonTransitionGraphic;
using orlimet::ToggleGroupMarker;
using orlimet::ToggleTransitionGraphic;
using platform::tween::TweenEngine;

namespace {

// Tweens end on their target up to float rounding.
void ExpectNear(Color actual, Color expected) {
  EXPECT_NEAR(actual.r, expected.r, 1e-6f);
  EXPECT_NEAR(actual.g, expected.g, 1e-6f);
  EXPECT_NEAR(actual.b, expected.b, 1e-6f);
  EXPECT_NEAR(actual.a, expected.a, 1e-6f);
}

// Two tabs A at x = 440 and B at x = 840 (screen), A on; a marker under a parent whose
// centre is at (640, 460), placed 30 below the tab.
class ToggleGroupMarkerTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The tween engine is static and the tests count its tweens, so leftovers from an earlier test
    // would spoil the numbers.
    TweenEngine::CancelAll();
    ui = std::make_unique<UiScene>();
    tabs = ui->Element("tabs", {0, 0}, {800, 100});
    group = tabs->AddComponent<ToggleGroup>();
    // Lets the toggle that is on be switched off with no other taking its place, which the tests
    // for hiding the marker rely on.
    group->allowSwitchOff = true;
    a = Tab("A", -200);
    b = Tab("B", 200);
    // Switched on before the marker component exists, so that component has to find the current
    // toggle by itself when it starts and cannot rely on a change event.
    a->SetIsOn(true);
    auto markers = ui->Element("markers", {0, 100}, {800, 50});
    marker = ui->Element("bar", {0, 0}, {100, 5}, markers);
    marker->AddComponent<Image>();
    follower = tabs->AddComponent<ToggleGroupMarker>();
    follower->target = marker;
    follower->offset = {0, -30, 0};
  }
  Handle<Toggle> Tab(const std::string& name, float x) {
    auto go = ui->Element(name, {x, 0}, {100, 50}, tabs);
    go->AddComponent<Image>();
    auto t = go->AddComponent<Toggle>();
    t->SetGroup(group);
    return t;
  }
  Vector3 MarkerAt() const { return marker->GetComponent<RectTransform>()->localPosition(); }

  std::unique_ptr<UiScene> ui;
  Handle<GameObject> tabs, marker;
  Handle<ToggleGroup> group;
  Handle<Toggle> a, b;
  Handle<ToggleGroupMarker> follower;
};

// Positions are local to the marker's parent. A is at (440, 360) on the screen and the parent at
// (640, 460), which gives (-200, -100); the offset of -30 makes it (-200, -130).
const Vector3 kAtA{-200, -130, 0};
const Vector3 kAtB{200, -130, 0};

TEST_F(ToggleGroupMarkerTest, TheMarkerSettlesOnTheToggleThatIsOnAfterItsFirstFrame) {
  EXPECT_EQ(follower->toggleGroup, group);  // found on its own object
  Frames(1);
  // The first frame leaves the marker where it was built; it is placed on A only in the second.
  EXPECT_EQ(MarkerAt(), (Vector3{0, 0, 0}));
  Frames(1);
  EXPECT_EQ(MarkerAt(), kAtA);
  b->SetIsOn(true);
  // Without animation the change event moves the marker at once, with no frame in between.
  EXPECT_EQ(MarkerAt(), kAtB);
  // It follows its toggle when the layout moves it.
  b->GetComponent<RectTransform>()->SetAnchoredPosition({250, 0});
  Frames(1);
  EXPECT_EQ(MarkerAt(), (Vector3{250, -130, 0}));
}

TEST_F(ToggleGroupMarkerTest, AnAnimatedMovePausesTheFollowingUntilItEnds) {
  follower->useAnimation = true;
  // One frame to start and one to settle on A, so that the move under test begins from a known
  // place.
  Frames(2);
  b->SetIsOn(true);
  EXPECT_EQ(MarkerAt(), kAtA);
  Frames(1);  // 0.25 s of the 0.3 s move
  Vector3 halfway = MarkerAt();
  EXPECT_GT(halfway.x, kAtA.x);
  EXPECT_LT(halfway.x, kAtB.x);
  // While it moves, a change of layout is not followed.
  b->GetComponent<RectTransform>()->SetAnchoredPosition({250, 0});
  Frames(1);
  // The move ends at the place B had when it began, x 200, although B is at 250 by now. Following
  // resumes with the next frame, which brings the marker to 250.
  EXPECT_EQ(MarkerAt(), kAtB);
  Frames(1);
  EXPECT_EQ(MarkerAt(), (Vector3{250, -130, 0}));
}

TEST_F(ToggleGroupMarkerTest, SwitchingTheFollowedToggleOffHidesTheMarkerAndEndsItsMove) {
  follower->useAnimation = true;
  Frames(2);
  b->SetIsOn(true);
  // Makes sure that a move is running, as otherwise the count of 0 further down would prove
  // nothing.
  ASSERT_EQ(TweenEngine::Count(), 1);
  b->SetIsOn(false);
  EXPECT_FALSE(marker->activeSelf());
  EXPECT_EQ(TweenEngine::Count(), 0);
  Frames(2);
  EXPECT_EQ(MarkerAt(), kAtA);  // left where it was
  a->SetIsOn(true);
  EXPECT_TRUE(marker->activeSelf());
}

TEST_F(ToggleGroupMarkerTest, AGroupWithAllTogglesOffLeavesTheMarkerHiddenWhereItWas) {
  Frames(2);
  a->SetIsOn(false);
  Frames(2);
  EXPECT_FALSE(marker->activeSelf());
  EXPECT_EQ(MarkerAt(), kAtA);
}

TEST_F(ToggleGroupMarkerTest, ATogglesChangesAreHeardOnceHoweverOftenItIsFollowed) {
  int calls = 0;
  // A listener that does not belong to the marker. Following a toggle again must neither remove it
  // nor add it a second time, so it has to count exactly one call.
  b->onValueChanged()->AddListener([&](bool) { ++calls; });
  follower->OnNewToggle(b);
  follower->OnNewToggle(b);
  follower->OnNewToggle({});
  Frames(2);  // the start follows every toggle once more
  follower->useAnimation = true;
  b->SetIsOn(true);
  // A second subscription would start a second move for the same change.
  EXPECT_EQ(TweenEngine::Count(), 1);
  EXPECT_EQ(calls, 1);
}

// ---- ToggleTransitionGraphic ----

const Color kCheck{0.1f, 0.2f, 0.3f, 1};
const Color kBackground{0.9f, 0.8f, 0.7f, 1};

class ToggleTransitionGraphicTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ui = std::make_unique<UiScene>();
    auto go = ui->Element("toggle", {0, 0}, {100, 50});
    go->AddComponent<Image>()->SetColor(kBackground);
    auto check = ui->Element("check", {0, 0}, {20, 20}, go)->AddComponent<Image>();
    check->SetColor(kCheck);
    toggle = go->AddComponent<Toggle>();
    toggle->SetGraphic(check);
  }
  // A label below the toggle whose component is set up before it wakes.
  Handle<ToggleTransitionGraphic> Label(Color off, Color on) {
    auto go = ui->Element("label", {0, 0}, {100, 50}, toggle->gameObject());
    // Keeps the component from waking before its colours are set, because it replaces unset
    // colours at that moment.
    go->SetActive(false);
    label = go->AddComponent<Text>();
    auto t = go->AddComponent<ToggleTransitionGraphic>();
    t->offColor = off;
    t->onColor = on;
    go->SetActive(true);
    return t;
  }

  std::unique_ptr<UiScene> ui;
  Handle<Toggle> toggle;
  Handle<Text> label;
};

TEST_F(ToggleTransitionGraphicTest, UnsetColoursComeFromTheCheckMarkAndTheBackground) {
  // A colour counts as unset when its alpha is exactly 0, whatever its other channels: {0, 1, 0,
  // 0} is replaced by the background colour, while alpha 0.001 is kept. The off colour falls back
  // to the check mark and the on colour to the background.
  struct Case {
    const char* name;
    Color off, on, expectedOff, expectedOn;
  } cases[] = {
      {"both unset", Color::clear(), Color::clear(), kCheck, kBackground},
      {"nearly clear stays", {1, 0, 0, 0.001f}, {0, 1, 0, 0}, {1, 0, 0, 0.001f}, kBackground},
  };
  for (const auto& c : cases) {
    auto t = Label(c.off, c.on);
    EXPECT_EQ(t->offColor, c.expectedOff) << c.name;
    EXPECT_EQ(t->onColor, c.expectedOn) << c.name;
    Object::DestroyImmediate(label->gameObject());
  }
}

TEST_F(ToggleTransitionGraphicTest, TheLabelTakesTheColourOfTheToggleState) {
  const Color off{0.2f, 0.2f, 0.2f, 1}, on{1, 0.5f, 0, 1};
  Label(off, on);
  Frames(1);
  EXPECT_EQ(label->color(), off);
  toggle->SetIsOn(true);
  EXPECT_EQ(label->color(), off);  // tweened over the toggle's fade of 0.1 s
  // One frame of 0.25 s is longer than the fade of 0.1 s, so the tween has finished.
  Frames(1);
  ExpectNear(label->color(), on);
  toggle->SetIsOn(false);
  Frames(1);
  ExpectNear(label->color(), off);
}

TEST_F(ToggleTransitionGraphicTest, ItRemovesItselfUnderAToggleWithoutColourTint) {
  // Has to come before the label is made, since the component looks at the transition when it
  // wakes and is already gone when Label returns.
  toggle->SetTransition(Selectable::Transition::None);
  const Color off{0.2f, 0.2f, 0.2f, 1}, on{1, 0.5f, 0, 1};
  auto t = Label(off, on);
  EXPECT_FALSE(t);
  Color before = label->color();
  Frames(1);
  toggle->SetIsOn(true);
  Frames(2);
  EXPECT_EQ(label->color(), before);
}

// ---- ButtonTransitionGraphic ----

const Color kPressed{0.5f, 0.5f, 0.5f, 1};
const Color kNormal{1, 1, 1, 1};
const Color kDisabled{0.3f, 0.3f, 0.3f, 0.5f};

class ButtonTransitionGraphicTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ui = std::make_unique<UiScene>();
    auto buttonObject = ui->Element("button", {300, 0}, {100, 50});
    buttonObject->AddComponent<Image>();
    button = buttonObject->AddComponent<Button>();
    ColorBlock colours;
    colours.pressedColor = kPressed;
    colours.normalColor = kNormal;
    colours.disabledColor = kDisabled;
    // With no fade the tints reach their target within the call, so these tests need no frames.
    colours.fadeDuration = 0;
    button->SetColors(colours);
    // Stands apart from the button: the face covers 50 to each side of the centre, the button
    // starts 250 to the right. A press on the face can reach the button only through the component
    // under test.
    face = ui->Element("face", {0, 0}, {100, 50});
    face->AddComponent<Image>();
    first = ui->Element("first", {0, 0}, {10, 10}, face)->AddComponent<Image>();
    second = ui->Element("second", {0, 0}, {10, 10}, face)->AddComponent<Image>();
  }
  Handle<ButtonTransitionGraphic> Make(std::vector<ButtonTransitionGraphic::TransGraphic> entries) {
    face->SetActive(false);
    auto t = face->AddComponent<ButtonTransitionGraphic>();
    t->button = button;
    t->targetGraphics = std::move(entries);
    face->SetActive(true);
    return t;
  }
  void Press() {
    auto& es = *ui->events.Lock();
    es.PointerMove(UiScene::Centre(face));
    es.PointerDown();
  }
  // Reads the tint on the canvas renderer, which is what the fades change, and not the colour set
  // on the Image.
  static Color Tint(const Handle<Image>& g) { return g->canvasRenderer().GetColor(); }

  std::unique_ptr<UiScene> ui;
  Handle<Button> button;
  Handle<GameObject> face;
  Handle<Image> first, second;
};

const Color kOwnPress{1, 0, 0, 1}, kOwnDefault{0, 1, 0, 1}, kOwnDisable{0, 0, 1, 1};

TEST_F(ButtonTransitionGraphicTest, PressesFadeTheGraphicsAndReachTheSelectable) {
  // The entries list a graphic and then its press, default and disable colours. The first has none
  // of its own and takes those of the button; the second uses its own.
  Make({{first, {}, {}, {}}, {second, kOwnPress, kOwnDefault, kOwnDisable}});
  Press();
  EXPECT_EQ(Tint(first), kPressed);
  EXPECT_EQ(Tint(second), kOwnPress);
  EXPECT_EQ(button->currentSelectionState(), Selectable::SelectionState::Pressed);
  ui->events->PointerUp();
  EXPECT_EQ(Tint(first), kNormal);
  EXPECT_EQ(Tint(second), kOwnDefault);
  EXPECT_NE(button->currentSelectionState(), Selectable::SelectionState::Pressed);
}

TEST_F(ButtonTransitionGraphicTest, WhileNotInteractablePressesDoNothing) {
  // The third entry has no graphic and must simply be passed over.
  auto t = Make({{first, {}, {}, {}}, {second, kOwnPress, kOwnDefault, kOwnDisable}, {Handle<Graphic>{}, {}, {}, {}}});
  t->SetInteractable(false);
  EXPECT_EQ(Tint(first), kDisabled);
  EXPECT_EQ(Tint(second), kOwnDisable);
  Press();
  EXPECT_EQ(Tint(first), kDisabled);
  EXPECT_NE(button->currentSelectionState(), Selectable::SelectionState::Pressed);
  t->SetInteractable(true);
  EXPECT_EQ(Tint(second), kOwnDefault);
}

TEST_F(ButtonTransitionGraphicTest, WithoutGraphicsItRemovesItself) { EXPECT_FALSE(Make({})); }

TEST_F(ButtonTransitionGraphicTest, WithoutASelectableItFadesTheColoursItHasAndLeavesTheUnsetOnes) {
  face->SetActive(false);
  // No button is assigned here, so there are no colours to fall back on for the second graphic.
  auto t = face->AddComponent<ButtonTransitionGraphic>();
  t->targetGraphics = {{first, kOwnPress, kOwnDefault, kOwnDisable}, {second, {}, {}, {}}};
  face->SetActive(true);
  const Color untouched = Tint(second);
  // The graphic must start out opaque, so that a fade to its unset colours would be noticed at the
  // end.
  ASSERT_EQ(untouched.a, 1);
  Press();
  EXPECT_EQ(Tint(first), kOwnPress);
  ui->events->PointerUp();
  EXPECT_EQ(Tint(first), kOwnDefault);
  t->SetInteractable(false);
  EXPECT_EQ(Tint(first), kOwnDisable);
  EXPECT_EQ(Tint(second), untouched);
}

}  // namespace

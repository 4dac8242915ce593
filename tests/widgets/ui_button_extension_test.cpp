#include <gtest/gtest.h>

#include <ostream>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/engine/time.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/layer_mask.h"
#include "platform/ui/raycaster.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "support/engine_fixture.h"
#include "widgets/ui_button_extension.h"

using namespace platform::engine;
using namespace platform::ui;
using orlimet::UIButtonExtension;

namespace {

class ButtonExtensionTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    canvas = UIButtonExtension::CreateNewUI();
    events = GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    go = UIButtonExtension::CreateUIObject("button", canvas);
    image = go->AddComponent<Image>();
    button = go->AddComponent<UIButtonExtension>();
    // Works on a copy, which takes effect only when it is set back below. The fade of 0 lets Tint
    // be read right after an action, and the distinct colours tell the pressed look from the
    // selected one.
    ColorBlock colours = button->colors();
    colours.fadeDuration = 0;
    colours.pressedColor = {0.5f, 0.5f, 0.5f, 1};
    colours.selectedColor = {0.7f, 0.7f, 0.7f, 1};
    button->SetColors(colours);
    Record("click", button->onClick());
    Record("long", button->onLongClick());
    Record("down", button->onDown());
    Record("up", button->onUp());
    Record("enter", button->onEnter());
    Record("exit", button->onExit());
  }
  void Record(const std::string& what, const UIButtonExtension::EventPtr& e) {
    // The name is captured by value because the listener runs long after this call has returned.
    e->AddListener([this, what] {
      std::ostringstream s;
      s << what << "@" << Time::time();
      raised.push_back(s.str());
    });
  }
  PointerEventData Left() {
    PointerEventData d;
    d.button = InputButton::Left;
    return d;
  }
  Color Tint() const { return image->canvasRenderer().GetColor(); }

  Handle<GameObject> canvas, go;
  Handle<EventSystem> events;
  Handle<Image> image;
  Handle<UIButtonExtension> button;
  std::vector<std::string> raised;
};

// Press after one 0.25 s frame (game time 0.25), hold for a number of frames, release.
struct HoldCase {
  const char* name;
  float waitTime;
  bool repeat;
  float timeScale;
  // Counted from the press at 0.25, so the release comes at 0.25 + 0.25 * holdFrames; 8 frames
  // give 2.25.
  int holdFrames;
  // If false, the pointer leaves the button before the release, which gives an exit, then an up,
  // and no click.
  bool releaseOver;
  std::vector<std::string> expected;
};
// Found by GoogleTest, so a failing case is printed by its name instead of its raw bytes.
void PrintTo(const HoldCase& c, std::ostream* os) { *os << c.name; }

class HoldTimeline : public ButtonExtensionTest, public testing::WithParamInterface<HoldCase> {};

TEST_P(HoldTimeline, RaisesTheEventsInTheirFrames) {
  const auto& c = GetParam();
  button->onLongWaitTime = c.waitTime;
  button->onLongContinue = c.repeat;
  Frames(1);
  // Set after the first frame, so the press happens at 0.25 even in the case whose time then
  // stands still.
  Time::SetTimeScale(c.timeScale);
  events->PointerMoveOnto(go);
  events->PointerDown();
  EXPECT_TRUE(button->isDown());
  Frames(c.holdFrames);
  if (!c.releaseOver) events->PointerMoveOnto({});
  events->PointerUp();
  EXPECT_FALSE(button->isDown());
  Frames(12);  // the hold routine has ended: nothing comes late
  EXPECT_EQ(raised, c.expected);
}

// The hold must last longer than the wait, not just as long. Pressed at 0.25 with a wait of 1.5,
// the time is reached at 1.75 but the long click comes one frame later, at 2. When repeating, the
// count restarts there: 3.5 is exactly 1.5 later and does not count, 3.75 does. A wait of 0 fires
// in each frame after the press, and a negative one already in the press itself. With time scale 0
// the hold never grows, however many frames pass.
INSTANTIATE_TEST_SUITE_P(
    UIButtonExtension, HoldTimeline,
    testing::Values(
        HoldCase{"defaults_held_2s", 1.5f, false, 1, 8, true,
                 {"enter@0.25", "down@0.25", "long@2", "up@2.25", "click@2.25"}},
        HoldCase{"held_exactly_the_hold_time", 1, false, 1, 4, true,
                 {"enter@0.25", "down@0.25", "up@1.25", "click@1.25"}},
        HoldCase{"held_one_frame_longer", 1, false, 1, 5, true,
                 {"enter@0.25", "down@0.25", "long@1.5", "up@1.5", "click@1.5"}},
        HoldCase{"repeating_held_3_25s", 1.5f, true, 1, 13, true,
                 {"enter@0.25", "down@0.25", "long@2", "up@3.5", "click@3.5"}},
        HoldCase{"repeating_held_3_5s", 1.5f, true, 1, 14, true,
                 {"enter@0.25", "down@0.25", "long@2", "long@3.75", "up@3.75", "click@3.75"}},
        HoldCase{"repeating_without_wait", 0, true, 1, 3, true,
                 {"enter@0.25", "down@0.25", "long@0.5", "long@0.75", "long@1", "up@1", "click@1"}},
        HoldCase{"negative_wait_repeats_once_a_frame", -1, true, 1, 2, true,
                 {"enter@0.25", "down@0.25", "long@0.25", "long@0.5", "long@0.75", "up@0.75", "click@0.75"}},
        HoldCase{"released_off_the_button", 1.5f, false, 1, 8, false,
                 {"enter@0.25", "down@0.25", "long@2", "exit@2.25", "up@2.25"}},
        HoldCase{"time_scale_zero", 1.5f, true, 0, 12, true,
                 {"enter@0.25", "down@0.25", "up@0.25", "click@0.25"}}),
    [](const testing::TestParamInfo<HoldCase>& i) { return std::string(i.param.name); });

TEST_F(ButtonExtensionTest, OtherPointerButtonsChangeNothing) {
  events->PointerMoveOnto(go);
  // Drops the enter event, so that the list has to stay empty from here on.
  raised.clear();
  for (auto b : {InputButton::Right, InputButton::Middle}) {
    events->PointerDown(b);
    EXPECT_FALSE(button->isDown());
    // Two seconds, longer than the default wait of 1.5 s, so a hold started by mistake would have
    // produced a long click.
    Frames(8);
    events->PointerUp(b);
  }
  EXPECT_TRUE(raised.empty());
  EXPECT_EQ(events->currentSelectedGameObject(), nullptr);  // the selectable's own press did not run
  EXPECT_EQ(Tint(), button->colors().highlightedColor);
}

TEST_F(ButtonExtensionTest, ANonInteractableButtonOnlyReportsEnterAndExit) {
  button->SetInteractable(false);
  events->PointerMoveOnto(go);
  events->PointerDown();
  EXPECT_TRUE(button->isDown());  // the flags change, only the events are held back
  Frames(8);
  events->PointerUp();
  events->PointerMoveOnto({});
  EXPECT_EQ(raised, (std::vector<std::string>{"enter@0", "exit@2"}));
  EXPECT_FALSE(button->isEnter());
}

TEST_F(ButtonExtensionTest, ARunningHoldStillEndsInALongClickAfterInteractionIsTurnedOff) {
  events->PointerMoveOnto(go);
  events->PointerDown();
  Frames(1);
  // Turned off at 0.25, in the middle of the hold. The running routine still raises the long click
  // at 1.75, but the release that follows brings neither an up nor a click.
  button->SetInteractable(false);
  Frames(7);
  events->PointerUp();
  EXPECT_EQ(raised, (std::vector<std::string>{"enter@0", "down@0", "long@1.75"}));
}

TEST_F(ButtonExtensionTest, ReleaseAndExitNeedTheirPress) {
  auto data = Left();
  // The handlers are called directly to get an order that the event system would not produce: a
  // release without a press, and an exit without an enter. The second exit further down is ignored
  // too, because the first one cleared the flag.
  button->OnPointerUp(data);
  button->OnPointerExit(data);
  EXPECT_TRUE(raised.empty());
  button->OnPointerEnter(data);
  button->OnPointerExit(data);
  button->OnPointerExit(data);
  EXPECT_EQ(raised, (std::vector<std::string>{"enter@0", "exit@0"}));
}

TEST_F(ButtonExtensionTest, SwitchingTheButtonOffEndsAHoldWithoutALongClick) {
  events->PointerMoveOnto(go);
  events->PointerDown();
  Frames(2);
  // Disabling clears both flags without raising an exit or an up, and the hold does not resume
  // when the button is enabled again, although far more than 1.5 s pass.
  button->SetEnabled(false);
  EXPECT_FALSE(button->isDown());
  EXPECT_FALSE(button->isEnter());
  Frames(10);
  button->SetEnabled(true);
  Frames(10);
  EXPECT_EQ(raised, (std::vector<std::string>{"enter@0", "down@0"}));
}

// Frames are 0.25 s. The first press is released and a second one begins in the same frame,
// before the first press's routine has seen the release: that routine ends there, and only
// the second press's hold counts.
TEST_F(ButtonExtensionTest, ANewPressInTheFrameOfARelease) {
  events->PointerMoveOnto(go);
  events->PointerDown();
  Frames(4);
  events->PointerUp();
  events->PointerDown();
  // The second press is at 1, so its wait is reached at 2.5 and exceeded at 2.75, which is the
  // seventh frame. Had the first press's routine gone on, a long click would have come at 1.75.
  Frames(7);
  events->PointerUp();
  EXPECT_EQ(raised, (std::vector<std::string>{"enter@0", "down@0", "up@1", "click@1", "down@1", "long@2.75", "up@2.75",
                                              "click@2.75"}));
}

TEST_F(ButtonExtensionTest, SubmitClicksAndReturnsToTheCurrentStateAfterTheFade) {
  events->SetSelectedGameObject(go);
  ASSERT_EQ(Tint(), button->colors().selectedColor);
  events->Submit();  // fade 0: pressed and back within the call
  EXPECT_EQ(raised, (std::vector<std::string>{"click@0"}));
  EXPECT_EQ(Tint(), button->colors().selectedColor);

  ColorBlock slow = button->colors();
  slow.fadeDuration = 0.5f;
  button->SetColors(slow);
  Time::SetTimeScale(0);  // the fade counts unscaled time
  Frames(1);
  events->Submit();
  Frames(1);
  // One frame is half of the 0.5 s fade, so the tint is on its way from 0.7 to 0.5 and already
  // darker.
  EXPECT_LT(Tint().r, slow.selectedColor.r);  // pressed look
  // Another full second covers the rest of the fade and the equally long way back.
  Frames(4);
  EXPECT_EQ(Tint(), slow.selectedColor);

  button->SetInteractable(false);
  events->Submit();
  // Two clicks from the two submits before; the one on the non-interactable button adds none.
  EXPECT_EQ(raised.size(), 2u);
}

// The children the button is given, each a name and whether it carries a text.
struct LabelCase {
  const char* name;
  std::vector<std::pair<std::string, bool>> children;
  std::optional<std::string> label;  // the text found, or none
};
void PrintTo(const LabelCase& c, std::ostream* os) { *os << c.name; }

class LabelLookup : public ButtonExtensionTest, public testing::WithParamInterface<LabelCase> {};

TEST_P(LabelLookup, FindsTheLabelAnewOnEveryAccess) {
  // Builds the children in the listed order, which matters because the lookup falls back on the
  // first child. Each text starts out holding its object's name, so the text that is read tells
  // which child was found.
  for (const auto& [name, hasText] : GetParam().children) {
    auto child = GameObject::Create(name, go);
    if (hasText) child->AddComponent<Text>()->SetText(name);
  }
  EXPECT_EQ(button->text(), GetParam().label);
  button->SetText("written");
  // Without a label SetText has nothing to write to, and the text stays absent.
  EXPECT_EQ(button->text(), GetParam().label ? std::optional<std::string>("written") : std::nullopt);
}

// A child named "Text" is preferred if it really carries a text. Otherwise only the first child is
// tried: with Icon first and Caption second there is no label, although Caption has a text.
INSTANTIATE_TEST_SUITE_P(
    UIButtonExtension, LabelLookup,
    testing::Values(LabelCase{"no_children", {}, std::nullopt},
                    LabelCase{"child_named_Text", {{"Icon", false}, {"Text", true}}, "Text"},
                    LabelCase{"first_child_otherwise", {{"Caption", true}, {"Other", true}}, "Caption"},
                    LabelCase{"Text_without_a_text_falls_back", {{"Caption", true}, {"Text", false}}, "Caption"},
                    LabelCase{"first_child_without_a_text", {{"Icon", false}, {"Caption", true}}, std::nullopt}),
    [](const testing::TestParamInfo<LabelCase>& i) { return std::string(i.param.name); });

TEST_F(ButtonExtensionTest, BuildsUIElementsInCode) {
  auto root = UIButtonExtension::CreateUIElementRoot("Root", 320, 80);
  EXPECT_EQ(root->name(), "Root");
  EXPECT_EQ(root->parent(), nullptr);
  EXPECT_EQ(root->GetComponent<RectTransform>()->sizeDelta(), (Vector2{320, 80}));
  EXPECT_EQ(UIButtonExtension::CreateUIElementRoot("R", Vector2{1, 2})->GetComponent<RectTransform>()->sizeDelta(),
            (Vector2{1, 2}));

  // The canvas is on the UI layer; what is put under it joins that layer.
  EXPECT_EQ(canvas->name(), "Canvas");
  EXPECT_EQ(canvas->layer(), LayerMask::NameToLayer("UI"));
  EXPECT_EQ(canvas->GetComponent<Canvas>()->renderMode(), RenderMode::ScreenSpaceOverlay);
  EXPECT_TRUE(canvas->GetComponent<CanvasScaler>());
  EXPECT_TRUE(canvas->GetComponent<GraphicRaycaster>());
  EXPECT_EQ(go->parent(), canvas);
  EXPECT_EQ(go->layer(), 5);

  auto label = UIButtonExtension::CreateUIText("Text", "OK", go);
  auto text = label->GetComponent<Text>();
  EXPECT_EQ(text->text(), "OK");
  EXPECT_EQ(text->alignment(), TextAnchor::MiddleCenter);
  EXPECT_EQ(text->color(), (Color{50 / 255.0f, 50 / 255.0f, 50 / 255.0f, 1}));
  // Equal world rectangles mean that the label stretches over the whole button.
  EXPECT_EQ(label->GetComponent<RectTransform>()->worldRect(), go->GetComponent<RectTransform>()->worldRect());
  EXPECT_EQ(button->text(), "OK");

  EXPECT_EQ(UIButtonExtension::GetOrCreateCanvasGameObject(), nullptr);
  auto before = player->scene().objects().size();
  // The fixture already made an event system, so the call must not add another; the object count
  // shows it.
  UIButtonExtension::CreateEventSystem(true, canvas);
  EXPECT_EQ(player->scene().objects().size(), before);
}

TEST_F(ButtonExtensionTest, SetParentAndAlignKeepsLocalPlacementAndSetsLayersDownTheTree) {
  auto panel = GameObject::Create("panel");
  EnsureRectTransform(panel)->SetAnchoredPosition({30, 40});
  auto inner = GameObject::Create("inner", panel);
  auto leaf = GameObject::Create("leaf", inner);
  // A layer of its own, to show that the new one overwrites it and does not only fill in the
  // default.
  leaf->SetLayer(4);

  UIButtonExtension::SetParentAndAlign(panel, {});  // no parent: nothing happens
  EXPECT_EQ(panel->parent(), nullptr);
  EXPECT_EQ(panel->layer(), 0);

  UIButtonExtension::SetParentAndAlign(panel, go);
  EXPECT_EQ(panel->parent(), go);
  // The offset of (30, 40) now counts from the new parent, so the panel keeps its local position
  // and not its place on the screen.
  EXPECT_EQ(panel->GetComponent<RectTransform>()->localPosition(), (Vector3{30, 40, 0}));
  for (const auto& g : {panel, inner, leaf}) EXPECT_EQ(g->layer(), 5) << g->name();

  UIButtonExtension::SetDefaultTextValues({});  // a missing text: nothing to do
}

TEST_F(ButtonExtensionTest, FindResReturnsTheFirstLoadedObjectOfThatName) {
  auto first = GameObject::Create("dup");
  first->AddComponent<Image>();
  // Inactive and still found, because the search covers inactive objects too. The second object of
  // the same name is active and would win if they were left out.
  first->SetActive(false);
  auto second = GameObject::Create("dup");
  second->AddComponent<Image>();

  EXPECT_EQ(UIButtonExtension::findRes<Image>("dup"), first->GetComponent<Image>());
  EXPECT_EQ(UIButtonExtension::findRes<GameObject>("dup"), first);
  EXPECT_EQ(UIButtonExtension::findRes<UIButtonExtension>("button"), button);
  EXPECT_EQ(UIButtonExtension::findRes<Text>("dup"), nullptr);
  // The name must match in case as well.
  EXPECT_EQ(UIButtonExtension::findRes<Image>("Dup"), nullptr);
}

TEST_F(ButtonExtensionTest, CodeReplacesItsOwnClickListenersAndKeepsTheScenes) {
  int scene = 0, first = 0, second = 0;
  // Persistent listeners stand for those set up in a scene: RemoveAllListeners leaves them in
  // place and removes only the ones added at run time.
  button->onClick()->AddPersistentListener([&] { ++scene; });
  button->onClick()->RemoveAllListeners();
  button->onClick()->AddListener([&] { ++first; });
  button->onClick()->RemoveAllListeners();
  button->onClick()->AddListener([&] { ++second; });
  events->PointerMoveOnto(go);
  events->PointerDown();
  events->PointerUp();
  EXPECT_EQ(scene, 1);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  // The click recorder was a run-time listener too.
  EXPECT_EQ(raised, (std::vector<std::string>{"enter@0", "down@0", "up@0"}));
}

// What is reached through a button is gone with it: an event kept after its button was
// destroyed is gone, and another button that holds it raises nothing through it.
TEST_F(ButtonExtensionTest, AnEventKeptAfterItsButtonIsDestroyedIsGone) {
  auto otherObject = UIButtonExtension::CreateUIObject("other", canvas);
  otherObject->AddComponent<Image>();
  auto other = otherObject->AddComponent<UIButtonExtension>();
  auto own = std::make_shared<UIButtonExtension::ButtonClickedEvent>();  // made by code: nobody's yet
  UIButtonExtension::EventPtr kept = button->onClick();
  // From here both buttons refer to the same event, which still belongs to the first.
  other->SetOnClick(kept);
  other->SetOnLongClick(own);
  int runs = 0;
  kept->AddListener([&] { ++runs; });

  Object::DestroyImmediate(go);
  // The test still holds a pointer to the event, so being gone depends on the owning button's life
  // and not on the number of pointers.
  EXPECT_TRUE(kept->gone());
  EXPECT_FALSE(own->gone());  // the other button holds it now and lives
  EXPECT_FALSE(other->onDown()->gone());
  // This click on the other button goes through the kept event, and the listener added above must
  // not run.
  events->PointerMoveOnto(otherObject);
  events->PointerDown();
  events->PointerUp();
  EXPECT_EQ(runs, 0);

  Object::DestroyImmediate(otherObject);
  EXPECT_TRUE(own->gone());
}

// Far deeper than the call stack allows a recursion to go; built bottom-up as a script builds
// one. Every object takes the layer, a side branch included.
TEST_F(ButtonExtensionTest, SetLayerRecursivelyReachesTheBottomOfAChainDeeperThanTheStack) {
  constexpr int kDepth = 200000;
  auto bottom = UIButtonExtension::CreateUIObject("bottom", {});
  auto top = bottom;
  // Each step puts a new parent above the current top, so only a root object is ever moved while
  // the chain grows.
  for (int i = 1; i < kDepth; ++i) {
    auto next = UIButtonExtension::CreateUIObject("n", {});
    top->SetParent(next);
    top = next;
  }
  auto side = UIButtonExtension::CreateUIObject("side", top);
  UIButtonExtension::SetLayerRecursively(top, 5);
  EXPECT_EQ(top->layer(), 5);
  EXPECT_EQ(bottom->layer(), 5);
  EXPECT_EQ(side->layer(), 5);
  auto leaf = UIButtonExtension::CreateUIObject("leaf", {});
  // Takes its layer from the bottom object, which shows that the layer set there can be passed on
  // to new children as usual.
  UIButtonExtension::SetParentAndAlign(leaf, bottom);
  EXPECT_EQ(leaf->layer(), 5);
}

}  // namespace

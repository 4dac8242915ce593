#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/time.h"
#include "platform/tween/tween_engine.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "support/engine_fixture.h"

using namespace platform::engine;
using namespace platform::ui;
using platform::tween::TweenEngine;

namespace {

class TweenTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    TweenEngine::CancelAll();
    TweenEngine::Init(256);
  }
  void TearDown() override {
    TweenEngine::CancelAll();
    EngineTest::TearDown();
  }
  static Handle<GameObject> Element(const std::string& name) {
    auto go = GameObject::Create(name);
    EnsureRectTransform(go);
    return go;
  }
  static float X(const Handle<GameObject>& go) { return go->GetComponent<RectTransform>()->localPosition().x; }
};

TEST_F(TweenTest, MoveLocalAdvancesLinearlyByGameTimeAndCompletesOnce) {
  auto go = Element("mover");
  go->GetComponent<RectTransform>()->SetLocalPosition({0, 10, 0});
  int done = 0;
  ASSERT_TRUE(TweenEngine::MoveLocal(go, {100, 10, 0}, 1.0f, [&] { ++done; }));
  struct {
    float x;
    int done;
  } frames[] = {{25, 0}, {50, 0}, {75, 0}, {100, 1}, {100, 1}};
  for (auto& f : frames) {
    Frames(1);
    EXPECT_FLOAT_EQ(X(go), f.x) << "at time " << Time::time();
    EXPECT_EQ(done, f.done) << "at time " << Time::time();
  }
  EXPECT_EQ(go->GetComponent<RectTransform>()->localPosition().y, 10);
  EXPECT_EQ(TweenEngine::Count(), 0);
}

// Starts a tween from its Start callback, in the middle of a frame.
class StartsATween : public Component {
 public:
  void Start() override { TweenEngine::MoveLocal(gameObject(), {100, 0, 0}, 0.5f); }
};

TEST_F(TweenTest, ATweenStartedDuringAFrameBeginsWithTheNextOne) {
  auto go = Element("mover");
  go->AddComponent<StartsATween>();
  Frames(1);
  EXPECT_EQ(X(go), 0);
  Frames(1);
  EXPECT_FLOAT_EQ(X(go), 50);
  Frames(1);
  EXPECT_FLOAT_EQ(X(go), 100);
}

TEST_F(TweenTest, TintsGraphicsAndTexts) {
  auto image = Element("image");
  image->AddComponent<Image>()->SetColor(Color::white());
  auto label = Element("label");
  label->AddComponent<Text>()->SetColor(Color::black());
  std::vector<std::string> done;
  auto irt = image->GetComponent<RectTransform>();
  auto lrt = label->GetComponent<RectTransform>();

  EXPECT_TRUE(TweenEngine::Color(irt, {1, 0, 0, 0}, 0.5f, [&] { done.push_back("image"); }));
  EXPECT_TRUE(TweenEngine::TextColor(lrt, {0, 0, 1, 1}, 0.5f, [&] { done.push_back("text"); }));
  EXPECT_FALSE(TweenEngine::TextColor(irt, Color::red(), 0.5f));  // no text there
  EXPECT_FALSE(TweenEngine::Color({}, Color::red(), 0.5f));

  Frames(1);
  EXPECT_EQ(image->GetComponent<Image>()->color(), (Color{1, 0.5f, 0.5f, 0.5f}));  // alpha too
  EXPECT_EQ(label->GetComponent<Text>()->color(), (Color{0, 0, 0.5f, 1}));
  Frames(1);
  EXPECT_EQ(image->GetComponent<Image>()->color(), (Color{1, 0, 0, 0}));
  EXPECT_EQ(label->GetComponent<Text>()->color(), (Color{0, 0, 1, 1}));
  EXPECT_EQ(done, (std::vector<std::string>{"image", "text"}));
}

TEST_F(TweenTest, CancellingStopsTweensWithoutTheirCallbacks) {
  auto a = Element("a");
  auto b = Element("b");
  a->AddComponent<Image>();
  std::vector<std::string> done;
  TweenEngine::MoveLocal(a, {100, 0, 0}, 1, [&] { done.push_back("a move"); });
  TweenEngine::Color(a->GetComponent<RectTransform>(), Color::black(), 1, [&] { done.push_back("a colour"); });
  TweenEngine::MoveLocal(b, {100, 0, 0}, 1, [&] { done.push_back("b"); });
  Frames(1);
  TweenEngine::Cancel(a);
  EXPECT_EQ(TweenEngine::Count(), 1);
  Frames(4);
  EXPECT_FLOAT_EQ(X(a), 25);  // stays where the cancel left it
  EXPECT_EQ(done, (std::vector<std::string>{"b"}));

  TweenEngine::MoveLocal(a, {0, 0, 0}, 1, [&] { done.push_back("a again"); });
  TweenEngine::MoveLocal(b, {0, 0, 0}, 1, [&] { done.push_back("b again"); });
  TweenEngine::CancelAll();
  Frames(5);
  EXPECT_EQ(done, (std::vector<std::string>{"b"}));
  EXPECT_FLOAT_EQ(X(a), 25);
}

TEST_F(TweenTest, CompletionCallbacksMayStartAndCancelTweens) {
  auto a = Element("a");
  auto b = Element("b");
  auto c = Element("c");
  std::vector<std::string> done;
  // a's completion chains a second move; b's completion cancels everything, c's included,
  // although c ends in the same pass.
  TweenEngine::MoveLocal(a, {10, 0, 0}, 0.25f, [&] {
    done.push_back("a");
    TweenEngine::MoveLocal(a, {20, 0, 0}, 0.25f, [&] { done.push_back("a chained"); });
  });
  Frames(1);
  EXPECT_FLOAT_EQ(X(a), 10);
  Frames(1);
  EXPECT_FLOAT_EQ(X(a), 20);
  EXPECT_EQ(done, (std::vector<std::string>{"a", "a chained"}));

  TweenEngine::MoveLocal(b, {10, 0, 0}, 0.25f, [&] {
    done.push_back("b");
    TweenEngine::CancelAll();
  });
  TweenEngine::MoveLocal(c, {10, 0, 0}, 0.25f, [&] { done.push_back("c"); });
  Frames(2);
  EXPECT_EQ(done, (std::vector<std::string>{"a", "a chained", "b"}));
  EXPECT_EQ(X(c), 0);
}

TEST_F(TweenTest, TheCapacityLimitsTweensRunningAtOnce) {
  TweenEngine::Init(2);
  auto go = Element("go");
  EXPECT_TRUE(TweenEngine::MoveLocal(go, {1, 0, 0}, 0.25f));
  EXPECT_TRUE(TweenEngine::MoveLocal(go, {2, 0, 0}, 0.5f));
  EXPECT_FALSE(TweenEngine::MoveLocal(go, {3, 0, 0}, 0.5f));
  EXPECT_EQ(log->Containing("Tween capacity of 2").size(), 1u);
  Frames(1);  // the first one ends and frees its place
  EXPECT_TRUE(TweenEngine::MoveLocal(go, {3, 0, 0}, 0.5f));
}

TEST_F(TweenTest, ADestroyedTargetEndsItsTweensQuietly) {
  auto go = Element("go");
  auto label = Element("label");
  label->AddComponent<Text>();
  int done = 0;
  TweenEngine::MoveLocal(go, {100, 0, 0}, 0.5f, [&] { ++done; });
  TweenEngine::TextColor(label->GetComponent<RectTransform>(), Color::red(), 0.5f, [&] { ++done; });
  Frames(1);
  Object::DestroyImmediate(go);
  Object::DestroyImmediate(label->GetComponent<Text>());  // the object stays, its text goes
  Frames(3);
  EXPECT_EQ(done, 0);
  EXPECT_EQ(TweenEngine::Count(), 0);
  EXPECT_TRUE(log->lines().empty());
}

TEST_F(TweenTest, GameTimeDrivesTweens) {
  auto go = Element("go");
  auto instant = Element("instant");
  int done = 0;
  Time::SetTimeScale(0);
  TweenEngine::MoveLocal(go, {100, 0, 0}, 0.5f);
  TweenEngine::MoveLocal(instant, {7, 0, 0}, 0, [&] { ++done; });  // ends at the next pass
  Frames(4);
  EXPECT_EQ(X(go), 0);
  EXPECT_EQ(X(instant), 7);
  EXPECT_EQ(done, 1);
  Time::SetTimeScale(2);
  Frames(1);
  EXPECT_EQ(X(go), 100);
}

TEST_F(TweenTest, AFailingCallbackIsLoggedAndTheOthersComplete) {
  auto a = Element("a");
  auto b = Element("b");
  int done = 0;
  TweenEngine::MoveLocal(a, {1, 0, 0}, 0.25f, [] { throw std::runtime_error("completion failed"); });
  TweenEngine::MoveLocal(b, {1, 0, 0}, 0.25f, [&] { ++done; });
  TweenEngine::MoveLocal(Element("bare"), {1, 0, 0}, 0.25f);
  EXPECT_FALSE(TweenEngine::MoveLocal(GameObject::Create("no rect transform"), {1, 0, 0}, 0.25f));
  Frames(1);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(log->Containing("completion failed").size(), 1u);
}

}  // namespace

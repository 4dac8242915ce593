/*
 * Checks when SingletonTessel creates, adopts, keeps or refuses an instance, using three small
 * component types inside the fixture's player. SetUp resets the singleton state of all three types
 * before a test body runs, so one test's destroyed instance can't change the next one's answers.
 * The tests ask for the singleton, destroy it or run a frame, ask again, then compare handles and
 * count live scene objects by name.
 */
#include "foundation/singleton_tessel.h"

#include <gtest/gtest.h>

#include <string>

#include "support/engine_fixture.h"

namespace singleton_test {

using orlimet::SingletonTessel;
using platform::engine::GameObject;
using platform::engine::Handle;
using platform::engine::LogType;
using platform::engine::Object;

class Console : public SingletonTessel<Console> {};

// Skips the base destruction callback, as the script entry host does.
class EntryHost : public SingletonTessel<EntryHost> {
 protected:
  // The empty override keeps the base callback from running. That is the difference from Console,
  // which answers null after the same kind of destruction, while this type gets a fresh instance.
  void OnDestroy() override {}
};

// Asks for its own singleton while it is being created, as the script entry host's Awake
// does through the script.
class SelfAsking : public SingletonTessel<SelfAsking> {
 public:
  void Awake() override {
    ++awakes;
    // Keeps the handle that the nested request returned, so the test can compare it with the one
    // the outer request returns later.
    fromAwake = Singleton();
  }
  static inline int awakes = 0;
  static inline Handle<SelfAsking> fromAwake;
};

class SingletonTesselTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Console::ResetForTests();
    EntryHost::ResetForTests();
    SelfAsking::ResetForTests();
    // These two statics belong to the test type itself, so they are cleared by hand; a count left
    // over from an earlier run would break the check for exactly one Awake.
    SelfAsking::awakes = 0;
    SelfAsking::fromAwake = {};
  }
  // Destroyed objects that the scene still lists are left out, so the result counts live objects
  // only.
  size_t ObjectsNamed(const std::string& name) {
    size_t n = 0;
    for (const auto& go : player->scene().objects())
      if (!go->IsDestroyed() && go->name() == name) ++n;
    return n;
  }
  const std::string kWarning = "[SingletonPattern] Console instance is already destroyed.";
};

TEST_F(SingletonTesselTest, CreatesOneComponentOnAnObjectNamedAfterTheTypeAndKeepsIt) {
  Handle<Console> first = Console::Singleton();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->gameObject()->name(), "Console");
  EXPECT_TRUE(first->gameObject()->keptAcrossLoads());
  EXPECT_TRUE(first->cachedGameObject().SameAs(first->gameObject()));
  EXPECT_TRUE(Console::Singleton().SameAs(first));

  player->RegisterScene("Other", [](platform::engine::Player&) {});
  player->LoadScene("Other");
  Frames(1);
  EXPECT_TRUE(first);
  EXPECT_TRUE(Console::Singleton().SameAs(first));
  EXPECT_EQ(ObjectsNamed("Console"), 1u);
}

TEST_F(SingletonTesselTest, AdoptsTheFirstExistingComponentAndDestroysTheOthers) {
  auto a = GameObject::Create("a");
  auto kept = a->AddComponent<Console>();
  auto b = GameObject::Create("b");
  b->AddComponent<Console>();

  EXPECT_TRUE(Console::Singleton().SameAs(kept));
  Frames(1);
  EXPECT_TRUE(a);
  EXPECT_FALSE(b);
  // Zero objects with the type's name shows that the component on "a" was adopted and no new
  // object was made for it.
  EXPECT_EQ(ObjectsNamed("Console"), 0u);
  EXPECT_TRUE(a->keptAcrossLoads());
}

TEST_F(SingletonTesselTest, AfterAnOrdinaryDestructionItAnswersNullWithAWarningEachTime) {
  auto console = Console::Singleton();
  Object::DestroyImmediate(console->gameObject());
  // Drops whatever creation and destruction logged, so the two lines counted below come from the
  // two requests alone.
  log->Clear();

  EXPECT_FALSE(Console::Singleton());
  EXPECT_FALSE(Console::Singleton());
  ASSERT_EQ(log->lines().size(), 2u);
  for (const auto& line : log->lines()) {
    EXPECT_EQ(line.condition, kWarning);
    EXPECT_EQ(line.type, LogType::Warning);
  }
  EXPECT_EQ(ObjectsNamed("Console"), 0u);
}

TEST_F(SingletonTesselTest, AfterForceDestroyTheNextOneIsFresh) {
  auto old = Console::Singleton();
  old->ForceDestroy();
  Frames(1);
  EXPECT_FALSE(old);
  log->Clear();

  auto fresh = Console::Singleton();
  ASSERT_TRUE(fresh);
  EXPECT_FALSE(fresh.SameAs(old));
  EXPECT_EQ(fresh->gameObject()->name(), "Console");
  EXPECT_TRUE(log->Containing("[SingletonPattern]").empty());
}

TEST_F(SingletonTesselTest, ASubclassSkippingTheBaseDestructionGetsAFreshOne) {
  auto old = EntryHost::Singleton();
  Object::DestroyImmediate(old->gameObject());
  auto fresh = EntryHost::Singleton();
  ASSERT_TRUE(fresh);
  EXPECT_FALSE(fresh.SameAs(old));
  EXPECT_EQ(ObjectsNamed("EntryHost"), 1u);
}

TEST_F(SingletonTesselTest, AskingAgainFromItsOwnAwakeFindsTheHalfBuiltOne) {
  auto self = SelfAsking::Singleton();  // would deadlock or build a second one
  ASSERT_TRUE(self);
  EXPECT_TRUE(SelfAsking::fromAwake.SameAs(self));
  EXPECT_EQ(SelfAsking::awakes, 1);
  EXPECT_EQ(ObjectsNamed("SelfAsking"), 1u);
  EXPECT_EQ(self->gameObject()->name(), "SelfAsking");
  Frames(1);
  EXPECT_TRUE(self);
}

}  // namespace singleton_test

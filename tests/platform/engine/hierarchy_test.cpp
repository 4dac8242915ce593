// The hierarchy stays a tree, and activation and destruction survive callbacks that change the
// tree they are walking.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/object.h"
#include "platform/engine/player.h"
#include "support/engine_fixture.h"

using namespace platform::engine;

namespace {

std::vector<std::string>* gTrace = nullptr;

// Notes its callbacks and runs the hooks a case gives it.
class Hook : public Component {
 public:
  explicit Hook(std::string tag) : tag_(std::move(tag)) {}
  std::function<void()> onAwake, onEnable, onDestroy;
  void Awake() override { Run("Awake", onAwake); }
  void OnEnable() override { Run("OnEnable", onEnable); }
  void OnDisable() override { Run("OnDisable", nullptr); }
  void OnDestroy() override { Run("OnDestroy", onDestroy); }

 private:
  void Run(const char* what, const std::function<void()>& hook) {
    if (gTrace) gTrace->push_back(tag_ + "." + what);
    if (auto run = hook) run();  // a copy: the hook may replace itself
  }
  std::string tag_;
};

class HierarchyTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    gTrace = &trace;
  }
  void TearDown() override {
    EngineTest::TearDown();
    gTrace = nullptr;
  }
  int Count(const std::string& entry) const { return static_cast<int>(std::count(trace.begin(), trace.end(), entry)); }
  std::vector<std::string> Names(const Handle<GameObject>& go) const {
    std::vector<std::string> out;
    for (const auto& c : go->children()) out.push_back(c->name());
    return out;
  }
  std::vector<std::string> trace;
};

TEST_F(HierarchyTest, AReparentingThatWouldMakeACycleIsRefusedAndChangesNothing) {
  auto a = GameObject::Create("a");
  auto b = GameObject::Create("b", a);
  auto c = GameObject::Create("c", b);
  auto other = GameObject::Create("other");
  for (const auto& target : {a, b, c}) {
    SCOPED_TRACE(target->name());
    try {
      a->SetParent(target);
      ADD_FAILURE() << "accepted";
    } catch (const HierarchyError& e) {
      EXPECT_STREQ(e.what(), "the new parent is the object itself or one of its children");
    }
    EXPECT_FALSE(a->parent());
    EXPECT_EQ(Names(a), std::vector<std::string>{"b"});
    EXPECT_EQ(Names(b), std::vector<std::string>{"c"});
    EXPECT_TRUE(c->activeInHierarchy());
  }
  EXPECT_THROW(b->SetParent(c), HierarchyError);
  EXPECT_TRUE(b->parent().SameAs(a));
  // Moving under an unrelated object, or back to a root, still works.
  b->SetParent(other);
  EXPECT_TRUE(c->root().SameAs(other));
  b->SetParent(nullptr);
  EXPECT_TRUE(Names(other).empty());
  a->SetParent(c);
  EXPECT_TRUE(a->root().SameAs(b));
}

// A child's Awake that adds siblings (the list being walked grows), deactivates the parent
// or destroys a later sibling: every component wakes at most once, the rest of the walk
// follows what the callback left, and nothing reads freed memory.
TEST_F(HierarchyTest, ActivationToleratesCallbacksThatChangeTheTree) {
  struct Case {
    const char* name;
    std::function<void(const Handle<GameObject>& parent, const Handle<GameObject>& last)> awake;
    std::vector<std::string> expected;  // the trace after the parent is activated
  } cases[] = {
      {"adds siblings",
       [](const Handle<GameObject>& parent, const Handle<GameObject>&) {
         for (int i = 0; i < 64; ++i) GameObject::Create("added", parent)->AddComponent<Hook>("added");
       },
       {}},
      {"deactivates the parent",
       [](const Handle<GameObject>& parent, const Handle<GameObject>&) { parent->SetActive(false); },
       {"first.Awake"}},
      {"destroys the last sibling",
       [](const Handle<GameObject>&, const Handle<GameObject>& last) { Object::DestroyImmediate(last); },
       {"first.Awake", "first.OnEnable"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    trace.clear();
    auto parent = GameObject::Create("parent");
    parent->SetActive(false);
    auto first = GameObject::Create("first", parent)->AddComponent<Hook>("first");
    auto last = GameObject::Create("last", parent);
    last->AddComponent<Hook>("last");
    first->onAwake = [&, parent, last] {
      first->onAwake = nullptr;
      c.awake(parent, last);
    };
    parent->SetActive(true);
    if (c.expected.empty()) {
      EXPECT_EQ(Count("first.Awake"), 1);
      EXPECT_EQ(Count("last.Awake"), 1);
      EXPECT_EQ(Count("added.Awake"), 64);
      EXPECT_EQ(Count("added.OnEnable"), 64);
      EXPECT_EQ(parent->children().size(), 66u);
    } else {
      EXPECT_EQ(trace, c.expected);
    }
    Object::DestroyImmediate(parent);
  }
}

// OnDestroy that destroys other objects (its own included), creates new ones, or tries to
// place something under the dying object.
TEST_F(HierarchyTest, DestructionToleratesCallbacksThatChangeTheTree) {
  auto parent = GameObject::Create("parent");
  auto child = GameObject::Create("child", parent);
  auto sibling = GameObject::Create("sibling", parent);
  auto elsewhere = GameObject::Create("elsewhere");
  auto moved = GameObject::Create("moved", parent);
  elsewhere->AddComponent<Hook>("elsewhere");
  sibling->AddComponent<Hook>("sibling");
  auto hook = child->AddComponent<Hook>("child");
  Handle<GameObject> made;
  hook->onDestroy = [&] {
    Object::DestroyImmediate(elsewhere);
    Object::DestroyImmediate(sibling);
    Object::DestroyImmediate(parent);  // already being destroyed: nothing more happens
    moved->SetParent(nullptr);         // leaves the dying object before it is reached
    made = GameObject::Create("made");
    GameObject::Create("orphan", parent);  // refused: the parent is being destroyed
  };
  Object::DestroyImmediate(parent);
  for (const char* entry : {"child.OnDestroy", "elsewhere.OnDestroy", "sibling.OnDestroy"}) EXPECT_EQ(Count(entry), 1) << entry;
  EXPECT_FALSE(parent);
  EXPECT_FALSE(child);
  EXPECT_FALSE(sibling);
  EXPECT_FALSE(elsewhere);
  EXPECT_TRUE(made);
  EXPECT_TRUE(moved);
  EXPECT_FALSE(moved->parent());
  EXPECT_FALSE(GameObject::Find("orphan"));
  EXPECT_EQ(log->Containing("the new parent is being destroyed").size(), 1u);
  for (const auto& go : player->scene().objects()) EXPECT_FALSE(go->IsDestroyed()) << go->name();
  EXPECT_EQ(player->scene().objects().size(), 2u);  // made, moved
}

TEST_F(HierarchyTest, AComponentThatDestroysItselfInOnDestroyEndsOnce) {
  auto go = GameObject::Create("self");
  auto hook = go->AddComponent<Hook>("self");
  hook->onDestroy = [&] { Object::DestroyImmediate(hook); };
  Object::DestroyImmediate(hook);
  EXPECT_EQ(Count("self.OnDestroy"), 1);
  EXPECT_TRUE(go->components().empty());
}

// Many destructions in one frame are swept together; the survivors keep their order.
TEST_F(HierarchyTest, DeferredDestructionsOfSiblingsAndComponentsLeaveTheRestInOrder) {
  auto parent = GameObject::Create("parent");
  std::vector<Handle<GameObject>> kids;
  for (int i = 0; i < 6; ++i) kids.push_back(GameObject::Create("k" + std::to_string(i), parent));
  auto keep = parent->AddComponent<Hook>("keep");
  auto drop = parent->AddComponent<Hook>("drop");
  for (int i : {0, 2, 3, 5}) Object::Destroy(kids[i]);
  Object::Destroy(drop);
  Frames(1);
  EXPECT_EQ(Names(parent), (std::vector<std::string>{"k1", "k4"}));
  ASSERT_EQ(parent->components().size(), 1u);
  EXPECT_EQ(parent->components()[0].get(), keep.Get());
  EXPECT_EQ(player->scene().objects().size(), 3u);
  EXPECT_EQ(player->scene().components().size(), 1u);
}

// Far deeper than the call stack allows a recursion to go, and deep enough that a walk to the
// root per object visited would not end in a test's time.
constexpr int kDeepChain = 200000;

// A chain built bottom-up, as a script builds one: each new object becomes the old root's
// parent. Returns {top, bottom}.
std::pair<Handle<GameObject>, Handle<GameObject>> DeepChain() {
  auto bottom = GameObject::Create("bottom");
  auto top = bottom;
  for (int i = 1; i < kDeepChain; ++i) {
    auto next = GameObject::Create("n");
    top->SetParent(next);
    top = next;
  }
  return {top, bottom};
}

TEST_F(HierarchyTest, AChainDeeperThanTheStackIsSwitchedSearchedAndKeptATree) {
  auto [top, bottom] = DeepChain();
  bottom->AddComponent<Hook>("bottom");
  trace.clear();
  top->SetActive(false);
  EXPECT_FALSE(bottom->activeInHierarchy());
  top->SetActive(true);
  EXPECT_TRUE(bottom->activeInHierarchy());
  EXPECT_EQ(trace, (std::vector<std::string>{"bottom.OnDisable", "bottom.OnEnable"}));
  EXPECT_TRUE(top->GetComponentInChildren<Hook>());
  bottom->SetActive(false);
  EXPECT_FALSE(top->GetComponentInChildren<Hook>());
  EXPECT_TRUE(top->GetComponentInChildren<Hook>(true));
  EXPECT_THROW(top->SetParent(bottom), HierarchyError);
  auto leaf = GameObject::Create("leaf", top);
  leaf->SetParent(bottom);  // the leaf's own subtree is all the cycle check needs to see
  EXPECT_TRUE(leaf->root().SameAs(top));
  EXPECT_FALSE(leaf->activeInHierarchy());
  Object::DestroyImmediate(top);
  EXPECT_FALSE(leaf);
}

// activeInHierarchy after each move or switch, below an inactive object included.
TEST_F(HierarchyTest, ActiveInHierarchyFollowsEveryMoveAndSwitch) {
  auto on = GameObject::Create("on");
  auto off = GameObject::Create("off");
  off->SetActive(false);
  auto a = GameObject::Create("a", on);
  auto b = GameObject::Create("b", a);
  auto sleeper = GameObject::Create("sleeper", a);
  sleeper->SetActive(false);
  auto c = GameObject::Create("c", sleeper);
  auto read = [&] {
    std::string out;
    for (const auto& g : {a, b, sleeper, c}) out += g->activeInHierarchy() ? '1' : '0';
    return out;
  };
  struct Step {
    const char* name;
    std::function<void()> act;
    const char* expected;  // a, b, sleeper, c
  } steps[] = {
      {"start", [] {}, "1100"},
      {"moved under an inactive root", [&] { a->SetParent(off); }, "0000"},
      {"the sleeper woken there", [&] { sleeper->SetActive(true); }, "0000"},
      {"the root switched on", [&] { off->SetActive(true); }, "1111"},
      {"the sleeper put back to sleep", [&] { sleeper->SetActive(false); }, "1100"},
      {"a switched off", [&] { a->SetActive(false); }, "0000"},
      {"moved back to the active root", [&] { a->SetParent(on); }, "0000"},
      {"a switched on", [&] { a->SetActive(true); }, "1100"},
      {"c moved out to the root", [&] { c->SetParent(nullptr); }, "1101"},
      {"c moved under b", [&] { c->SetParent(b); }, "1101"},
      {"on switched off", [&] { on->SetActive(false); }, "0000"},
  };
  for (const auto& step : steps) {
    step.act();
    EXPECT_EQ(read(), step.expected) << step.name;
  }
}

}  // namespace

#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

#include "platform/ui/ui_event.h"
#include "support/engine_fixture.h"

using namespace platform::engine;
using platform::ui::UIAction;
using platform::ui::UIEvent;

namespace {

std::vector<std::string> calls;

UIAction<> Note(const std::string& what) {
  return UIAction<>([what] { calls.push_back(what); });
}

class Listener : public Component {
 public:
  void Hit(int v) { calls.push_back("hit" + std::to_string(v)); }
  void Other(int v) { calls.push_back("other" + std::to_string(v)); }
};

class UIEventTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    calls.clear();
  }
};

TEST_F(UIEventTest, PersistentListenersRunFirstAndSurviveRemoveAll) {
  UIEvent<> e;
  e.AddListener(Note("runtime1"));
  e.AddPersistentListener(Note("scene"));
  e.AddListener(Note("runtime2"));
  e.Invoke();
  EXPECT_EQ(calls, (std::vector<std::string>{"scene", "runtime1", "runtime2"}));

  calls.clear();
  e.RemoveAllListeners();
  e.AddListener(Note("replacement"));
  e.Invoke();
  EXPECT_EQ(calls, (std::vector<std::string>{"scene", "replacement"}));
  EXPECT_EQ(e.GetPersistentEventCount(), 1);
}

TEST_F(UIEventTest, RemovesListenersByIdentity) {
  UIEvent<> e;
  auto a = Note("a");
  auto twin = Note("a");  // same behaviour, different listener
  e.AddListener(a);
  e.AddListener(twin);
  e.AddListener(a);
  e.RemoveListener(a);  // both entries of a go, the twin stays
  e.Invoke();
  EXPECT_EQ(calls, (std::vector<std::string>{"a"}));

  calls.clear();
  e.RemoveListener(Note("a"));  // a new action is not the twin
  e.Invoke();
  EXPECT_EQ(calls.size(), 1u);
}

TEST_F(UIEventTest, BoundListenersMatchByObjectAndMethod) {
  auto go = GameObject::Create("listener");
  auto first = go->AddComponent<Listener>();
  auto second = go->AddComponent<Listener>();
  UIEvent<int> e;
  e.AddListener(UIAction<int>::Bind(first, &Listener::Hit));
  e.AddListener(UIAction<int>::Bind(first, &Listener::Other));
  e.AddListener(UIAction<int>::Bind(second, &Listener::Hit));
  // Remove-then-add keeps exactly one subscription.
  e.RemoveListener(UIAction<int>::Bind(first, &Listener::Hit));
  e.AddListener(UIAction<int>::Bind(first, &Listener::Hit));
  e.Invoke(7);
  EXPECT_EQ(calls, (std::vector<std::string>{"other7", "hit7", "hit7"}));

  calls.clear();
  Object::DestroyImmediate(first);
  e.Invoke(8);  // the destroyed listener's calls are skipped, not crashed into
  EXPECT_EQ(calls, (std::vector<std::string>{"hit8"}));
}

// What a listener does to the list while the event is being raised, and who is called in
// that call and in the next one.
struct MutationCase {
  const char* name;
  std::vector<std::string> firstCall;
  std::vector<std::string> secondCall;
};
void PrintTo(const MutationCase& c, std::ostream* os) { *os << c.name; }

class ListenerMutation : public UIEventTest, public testing::WithParamInterface<MutationCase> {};

TEST_P(ListenerMutation, DispatchStaysConsistent) {
  UIEvent<> e;
  std::string mode = GetParam().name;
  auto later = Note("later");
  auto added = Note("added");
  bool reentered = false;
  UIAction<> self;
  self = UIAction<>([&] {
    calls.push_back("first");
    if (mode == "remove-later") e.RemoveListener(later);
    if (mode == "add") e.AddListener(added);
    if (mode == "remove-all") e.RemoveAllListeners();
    if (mode == "remove-self") e.RemoveListener(self);
    if (mode == "reenter" && !reentered) {
      reentered = true;
      e.Invoke();
    }
  });
  e.AddPersistentListener(Note("scene"));
  e.AddListener(self);
  e.AddListener(later);
  calls.clear();
  e.Invoke();
  EXPECT_EQ(calls, GetParam().firstCall);
  calls.clear();
  e.Invoke();
  EXPECT_EQ(calls, GetParam().secondCall);
}

INSTANTIATE_TEST_SUITE_P(
    UIEvent, ListenerMutation,
    testing::Values(
        MutationCase{"remove-later", {"scene", "first"}, {"scene", "first"}},
        MutationCase{"add", {"scene", "first", "later"}, {"scene", "first", "later", "added"}},
        MutationCase{"remove-all", {"scene", "first"}, {"scene"}},
        MutationCase{"remove-self", {"scene", "first", "later"}, {"scene", "later"}},
        MutationCase{"reenter", {"scene", "first", "scene", "first", "later", "later"},
                     {"scene", "first", "later"}}),
    [](const testing::TestParamInfo<MutationCase>& i) {
      std::string n = i.param.name;
      for (auto& c : n)
        if (c == '-') c = '_';
      return n;
    });

TEST_F(UIEventTest, ACopiedEventHasItsOwnListeners) {
  UIEvent<> original;
  auto a = Note("a");
  original.AddListener(a);
  UIEvent<> copy = original;
  copy.RemoveListener(a);
  copy.AddListener(Note("b"));
  original.Invoke();
  copy.Invoke();
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
}

TEST_F(UIEventTest, AThrowingListenerStopsTheCallAndReachesTheCaller) {
  UIEvent<> e;
  e.AddListener([] { throw std::runtime_error("listener failed"); });
  e.AddListener(Note("after"));
  EXPECT_THROW(e.Invoke(), std::runtime_error);
  EXPECT_TRUE(calls.empty());
}

}  // namespace

/*
 * Checks how ListenerEvent attaches actions to an object's pointer events. The first call adds an
 * EventTrigger, later calls reuse it, and actions for the same event kind share one entry and run
 * in the order they were added.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/event_trigger.h"
#include "scripthost/hot_fix_abs_class.h"
#include "support/engine_fixture.h"

namespace {

using namespace orlimet;
using platform::ui::BaseEventData;
using platform::ui::EventTrigger;
using platform::ui::EventTriggerType;
using platform::ui::PointerEventData;
using Action = platform::ui::UIAction<BaseEventData&>;

class ListenerEventTest : public testing_support::EngineTest {};

TEST_F(ListenerEventTest, OneEntryPerKindInFirstCallOrderOnOneTrigger) {
  auto go = platform::engine::GameObject::Create("Button");
  std::vector<std::string> calls;
  // The label is captured by value because the parameter is gone by the time the action runs;
  // calls is captured by reference to collect the results.
  auto note = [&](std::string what) { return Action([&calls, what](BaseEventData&) { calls.push_back(what); }); };
  HotFixAbsClass::ListenerEvent(go, EventTriggerType::PointerDown, note("down1"));
  HotFixAbsClass::ListenerEvent(go, EventTriggerType::PointerClick, note("click1"));
  // The second PointerDown joins the first entry, so three calls leave two entries, with
  // PointerDown still ahead of PointerClick.
  HotFixAbsClass::ListenerEvent(go, EventTriggerType::PointerDown, note("down2"));
  ASSERT_EQ(go->GetComponents<EventTrigger>().size(), 1u);
  auto trigger = go->GetComponent<EventTrigger>();
  ASSERT_EQ(trigger->triggers().size(), 2u);
  EXPECT_EQ(trigger->triggers()[0]->eventID, EventTriggerType::PointerDown);
  EXPECT_EQ(trigger->triggers()[1]->eventID, EventTriggerType::PointerClick);
  PointerEventData e;
  trigger->OnPointerDown(e);
  trigger->OnPointerClick(e);
  EXPECT_EQ(calls, (std::vector<std::string>{"down1", "down2", "click1"}));
}

TEST_F(ListenerEventTest, DestroyedObjectIsAMissingReference) {
  auto go = platform::engine::GameObject::Create("Gone");
  // The handle outlives its object, and using it must raise an error instead of adding a trigger.
  platform::engine::Object::DestroyImmediate(go);
  EXPECT_THROW(HotFixAbsClass::ListenerEvent(go, EventTriggerType::PointerClick, Action([](BaseEventData&) {})),
               platform::engine::MissingReferenceError);
}

}  // namespace

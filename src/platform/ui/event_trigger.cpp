#include "platform/ui/event_trigger.h"

namespace platform::ui {

void EventTrigger::Raise(EventTriggerType id, BaseEventData& e) {
  auto entries = triggers_;  // a callback may change the list
  for (const auto& entry : entries)
    if (entry && entry->eventID == id) entry->callback.Invoke(e);
}

}  // namespace platform::ui

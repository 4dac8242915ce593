#include "scripthost/hot_fix_abs_class.h"

#include "platform/engine/log.h"

namespace orlimet {

std::string HotFixAbsClass::ToString() const { return platform::engine::TextTypeName(typeid(*this)); }

void HotFixAbsClass::ListenerEvent(const platform::engine::Handle<platform::engine::GameObject>& go,
                                   platform::ui::EventTriggerType eventType,
                                   platform::ui::UIAction<platform::ui::BaseEventData&> callback) {
  using platform::ui::EventTrigger;
  auto trigger = go->GetComponent<EventTrigger>();  // a null object raises MissingReferenceError
  if (!trigger) trigger = go->AddComponent<EventTrigger>();
  for (const auto& entry : trigger->triggers())
    if (entry && entry->eventID == eventType) {
      entry->callback.AddListener(std::move(callback));
      return;
    }
  auto entry = std::make_shared<EventTrigger::Entry>();
  entry->eventID = eventType;
  entry->callback.AddListener(std::move(callback));
  trigger->triggers().push_back(std::move(entry));
}

}  // namespace orlimet

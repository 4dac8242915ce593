#pragma once
// The contract between the shell and every script object it hosts on a scene object: the
// abstract base the script's classes derive from, and the record handed to each object first.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/handle.h"
#include "platform/engine/object.h"
#include "platform/ui/event_data.h"
#include "platform/ui/event_trigger.h"
#include "platform/ui/ui_event.h"

namespace orlimet {

// The record handed to a script object before anything else.
class HotFixedObject {
 public:
  class HotFixedData {
   public:
    std::optional<std::string> objname;  // null in the entry host's own entry
    platform::engine::Handle<platform::engine::GameObject> o;
    platform::engine::Handle<platform::engine::Component> compoent;
  };
  class HotFixedValue {
   public:
    std::string strKey;
    std::string strValue;
  };

  std::string hotFixedClassName;
  // Arrays of references: the script reads and writes the entries themselves. Null when unset.
  std::optional<std::vector<std::shared_ptr<HotFixedData>>> datas;
  std::optional<std::vector<std::shared_ptr<HotFixedValue>>> values;
};

class HotFixAbsClass {
 public:
  virtual ~HotFixAbsClass() = default;

  virtual void Instantiate(std::shared_ptr<HotFixedObject> obj) = 0;
  virtual void Awake() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void OnDestory() {}
  virtual void LateUpdate() {}
  virtual void FixedUpdate() {}
  virtual std::string ToString() const;

  // Adds callback to the entry for eventType of go's event trigger (adding the trigger, and the
  // entry at the end of its list, when there is none).
  static void ListenerEvent(const platform::engine::Handle<platform::engine::GameObject>& go,
                            platform::ui::EventTriggerType eventType,
                            platform::ui::UIAction<platform::ui::BaseEventData&> callback);

 protected:
  HotFixAbsClass() = default;
};

}  // namespace orlimet

/*
 * Each handler override passes its event on to Raise with the matching kind, and Raise calls the
 * callbacks of the entries registered for that kind. The component implements the handler
 * interfaces whether or not it has entries, so its object counts as a handler for presses, clicks
 * and drags even with an empty list. That can make it the press or drag target in place of a
 * parent.
 */
#pragma once
// A component that receives the pointer and selection events of its scene object and passes
// each to the callbacks of the entry for that event kind.

#include <memory>
#include <vector>

#include "platform/engine/enum_names.h"
#include "platform/engine/object.h"
#include "platform/ui/event_data.h"
#include "platform/ui/event_interfaces.h"
#include "platform/ui/ui_event.h"

namespace platform::ui {

// The explicit numbers stay put when a kind is added in between. A new kind also needs a row in
// kEventTriggerTypeNames, which lists each of them.
enum class EventTriggerType {
  PointerEnter = 0,
  PointerExit = 1,
  PointerDown = 2,
  PointerUp = 3,
  PointerClick = 4,
  Drag = 5,
  Drop = 6,
  Scroll = 7,
  UpdateSelected = 8,
  Select = 9,
  Deselect = 10,
  Move = 11,
  InitializePotentialDrag = 12,
  BeginDrag = 13,
  EndDrag = 14,
  Submit = 15,
  Cancel = 16,
};

// The event kinds' names, as the script's EventTriggerType shows them.
inline constexpr engine::EnumName<EventTriggerType> kEventTriggerTypeNames[] = {
    {"PointerEnter", EventTriggerType::PointerEnter},
    {"PointerExit", EventTriggerType::PointerExit},
    {"PointerDown", EventTriggerType::PointerDown},
    {"PointerUp", EventTriggerType::PointerUp},
    {"PointerClick", EventTriggerType::PointerClick},
    {"Drag", EventTriggerType::Drag},
    {"Drop", EventTriggerType::Drop},
    {"Scroll", EventTriggerType::Scroll},
    {"UpdateSelected", EventTriggerType::UpdateSelected},
    {"Select", EventTriggerType::Select},
    {"Deselect", EventTriggerType::Deselect},
    {"Move", EventTriggerType::Move},
    {"InitializePotentialDrag", EventTriggerType::InitializePotentialDrag},
    {"BeginDrag", EventTriggerType::BeginDrag},
    {"EndDrag", EventTriggerType::EndDrag},
    {"Submit", EventTriggerType::Submit},
    {"Cancel", EventTriggerType::Cancel},
};

class EventTrigger : public engine::Component,
                     public IPointerEnterHandler,
                     public IPointerExitHandler,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IInitializePotentialDragHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler,
                     public IDropHandler,
                     public ISelectHandler,
                     public IDeselectHandler,
                     public ISubmitHandler {
 public:
  using TriggerEvent = UIEvent<BaseEventData&>;
  // Held by shared pointer, so an entry taken out of the list during a raise stays alive until
  // that raise is over.
  struct Entry {
    EventTriggerType eventID = EventTriggerType::PointerClick;
    TriggerEvent callback;
  };

  // The entries in order; each event kind's callbacks run from every entry of that kind.
  std::vector<std::shared_ptr<Entry>>& triggers() { return triggers_; }

  // The event goes on by reference as its base type. A callback that needs the position or button
  // has to cast it back to PointerEventData, and a call to Use() is visible to the sender.
  void OnPointerEnter(PointerEventData& e) override { Raise(EventTriggerType::PointerEnter, e); }
  void OnPointerExit(PointerEventData& e) override { Raise(EventTriggerType::PointerExit, e); }
  void OnPointerDown(PointerEventData& e) override { Raise(EventTriggerType::PointerDown, e); }
  void OnPointerUp(PointerEventData& e) override { Raise(EventTriggerType::PointerUp, e); }
  void OnPointerClick(PointerEventData& e) override { Raise(EventTriggerType::PointerClick, e); }
  // Arrives at the press, before any movement, so its callbacks run even when no drag follows.
  void OnInitializePotentialDrag(PointerEventData& e) override { Raise(EventTriggerType::InitializePotentialDrag, e); }
  void OnBeginDrag(PointerEventData& e) override { Raise(EventTriggerType::BeginDrag, e); }
  void OnDrag(PointerEventData& e) override { Raise(EventTriggerType::Drag, e); }
  void OnEndDrag(PointerEventData& e) override { Raise(EventTriggerType::EndDrag, e); }
  // Raised on the object the drag is released over, whereas OnEndDrag goes to the object that was
  // dragged.
  void OnDrop(PointerEventData& e) override { Raise(EventTriggerType::Drop, e); }
  void OnSelect(BaseEventData& e) override { Raise(EventTriggerType::Select, e); }
  void OnDeselect(BaseEventData& e) override { Raise(EventTriggerType::Deselect, e); }
  void OnSubmit(BaseEventData& e) override { Raise(EventTriggerType::Submit, e); }

 private:
  // Works on a copy of the list: an entry added by a callback first runs at the next event, and
  // one removed by a callback still runs in this one. Null entries are skipped.
  void Raise(EventTriggerType id, BaseEventData& e);
  // triggers() hands this list out for direct changes, so its order, which is the calling order,
  // is up to the callers.
  std::vector<std::shared_ptr<Entry>> triggers_;
};

}  // namespace platform::ui

#pragma once
// The wheel list of the wheel-list package: a scrolling column of items that comes to rest
// on one selected item. The item components below the wheel are its visible slots, the
// middle slot showing the selected item and the others its neighbours; a slot with no item
// to show is hidden.

#include <memory>

#include "platform/engine/routine.h"
#include "platform/ui/ui_behaviour.h"
#include "platform/ui/ui_event.h"

namespace platform::ui {

class WheelList;

class WheelListItem : public UIBehaviour {
 public:
  // Shows item index of the wheel; called whenever the slot is to show another one.
  virtual void SetContents(WheelList& list, int index) {}
  // The item this slot shows, or -1.
  int itemIndex() const { return itemIndex_; }

 private:
  friend class WheelList;
  int itemIndex_ = -1;
};

class WheelList : public UIBehaviour {
 public:
  class ItemSelectedEvent : public UIEvent<int> {};

  // No wheel is flicked through more items; the bound keeps item arithmetic within int.
  static constexpr int kMaxItemCount = 100000;

  int itemCount() const { return itemCount_; }
  // Negative counts are 0, counts above kMaxItemCount are that; the selection stays within
  // the items.
  void SetItemCount(int count);
  int initialItem() const { return initialItem_; }
  // The item the wheel starts on; it becomes the selected item without an event.
  void SetInitialItem(int index);
  int selectedItem() const { return selectedItem_; }

  // Raised with the item's index each time the wheel comes to rest on an item.
  const std::shared_ptr<ItemSelectedEvent>& onItemSelected() const { return onItemSelected_; }
  void SetOnItemSelected(std::shared_ptr<ItemSelectedEvent> e) { onItemSelected_ = std::move(e); }

  // Every slot shows its item anew.
  void RefreshAllItems();
  // Scrolls to an item and comes to rest on it: animated over scrollDuration seconds of
  // unscaled time, else at once. A new scroll replaces one under way.
  void ScrollTo(int index, bool animated);
  // The wheel comes to rest on an item (the end of the student's flick).
  void Select(int index);

  float scrollDuration = 0.25f;

  void OnDisable() override;

 private:
  int Clamp(int index) const;
  engine::Routine Scroll(int index);

  int itemCount_ = 0;
  int initialItem_ = 0;
  int selectedItem_ = 0;
  engine::RoutineHandle scroll_;
  std::shared_ptr<ItemSelectedEvent> onItemSelected_ = std::make_shared<ItemSelectedEvent>();
};

}  // namespace platform::ui

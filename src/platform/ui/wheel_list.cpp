/*
 * Keeps a wheel's selected item within its item count and maps the items around it onto the slots.
 * An animated scroll is a timer routine that ends in Select, the one place that raises the event;
 * a new scroll, a direct Select or disabling the wheel cancels it.
 */
#include "platform/ui/wheel_list.h"

#include <algorithm>

#include "platform/engine/time.h"

namespace platform::ui {

// The inner max keeps the range valid for an empty wheel, which yields 0.
int WheelList::Clamp(int index) const { return std::clamp(index, 0, std::max(itemCount_ - 1, 0)); }

void WheelList::SetItemCount(int count) {
  itemCount_ = std::clamp(count, 0, kMaxItemCount);
  selectedItem_ = Clamp(selectedItem_);
  RefreshAllItems();
}

// Clamps against the current count: 5 set while the count is 0 selects 0, and a later
// SetItemCount(10) does not restore it.
void WheelList::SetInitialItem(int index) {
  initialItem_ = index;
  selectedItem_ = Clamp(index);
  RefreshAllItems();
}

void WheelList::RefreshAllItems() {
  // Includes inactive objects, or slots hidden earlier could never be shown again.
  auto slots = GetComponentsInChildren<WheelListItem>(gameObject(), true);
  int middle = static_cast<int>(slots.size()) / 2;
  for (size_t k = 0; k < slots.size(); ++k) {
    auto item = slots[k].Lock();
    if (!item) continue;
    auto go = item->gameObject().Lock();
    // With five slots and item 0 selected, the slots get -2 to 2, and the first two are hidden.
    int index = selectedItem_ - middle + static_cast<int>(k);
    bool shown = index >= 0 && index < itemCount_;
    item->itemIndex_ = shown ? index : -1;
    // A slot on the wheel's own object cannot be hidden without hiding the wheel.
    if (go && go.get() != gameObject().Get()) go->SetActive(shown);
    if (shown && !item->IsDestroyed()) item->SetContents(*this, index);
  }
}

void WheelList::Select(int index) {
  StopCoroutine(scroll_);
  scroll_ = {};
  selectedItem_ = Clamp(index);
  RefreshAllItems();
  // The local copy keeps the event alive if a listener replaces it.
  if (auto e = onItemSelected_) e->Invoke(selectedItem_);
}

void WheelList::ScrollTo(int index, bool animated) {
  StopCoroutine(scroll_);
  scroll_ = {};
  if (!animated || scrollDuration <= 0 || !IsActive()) {
    Select(index);
    return;
  }
  scroll_ = StartCoroutine(Scroll(index));
}

engine::Routine WheelList::Scroll(int index) {
  float elapsed = 0;
  while (elapsed < scrollDuration) {
    co_yield engine::NextFrame{};
    elapsed += engine::Time::unscaledDeltaTime();
  }
  // Cleared first, so that Select does not stop the routine it is running in.
  scroll_ = {};
  Select(index);
}

void WheelList::OnDisable() {
  StopCoroutine(scroll_);
  scroll_ = {};
}

}  // namespace platform::ui

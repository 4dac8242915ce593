#pragma once
// A dropdown that reports each opening and closing of its list through a callback, can raise
// its value-changed event also when the selected row is chosen again, and wires the rows of
// its open list to its own selection handler.

#include <functional>

#include "platform/ui/dropdown.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/toggle.h"

namespace orlimet {

class VareskDropdown : public platform::ui::Dropdown {
 public:
  // Choosing the selected row again raises the value-changed event anyway.
  bool AlwaysCallback = false;
  // Told the open state after each click on the dropdown, and false after each selection.
  std::function<void(bool)> OnShow;
  // The open state as this widget tracks it.
  bool IsShow = false;

  // Re-wires the rows of the open list to OnSelectItemEx, all switched off.
  void ShowPanel();
  // The selection handler of a row.
  void OnSelectItemEx(const platform::engine::Handle<platform::ui::Toggle>& toggle);

  // Opens the list when it was closed, closes it when it was open.
  void OnPointerClick(platform::ui::PointerEventData& eventData) override;
  void OnDisable() override;

 private:
  void Tell(bool shown) const;

  platform::engine::Handle<platform::ui::RectTransform> toggleRoot;
};

}  // namespace orlimet

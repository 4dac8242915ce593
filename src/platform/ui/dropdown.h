#pragma once
// A dropdown: a selectable showing one of its options; a click opens a list of the options
// below it, and choosing a row selects that option and closes the list.
//
// The open list is built as the child "Dropdown List" of the dropdown, on its own canvas
// drawn above the others: "Dropdown List/Viewport/Content" holds the hidden row template
// "Item" first, then one row per option in option order ("Item <index>: <text>"), each a
// toggle that is on for the selected option, with the children "Item Background",
// "Item Checkmark" and "Item Label".

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_event.h"

namespace platform::ui {

class Dropdown : public Selectable, public IPointerClickHandler, public ISubmitHandler {
 public:
  struct OptionData {
    std::string text;
  };
  class DropdownEvent : public UIEvent<int> {};

  // Every option is a row of scene objects while the list is open: no list holds more.
  static constexpr int kMaxOptions = 100000;

  const std::vector<OptionData>& options() const { return options_; }
  // Options past kMaxOptions are left out.
  void SetOptions(std::vector<OptionData> options);
  void AddOptions(const std::vector<std::string>& texts);
  void ClearOptions();

  // The index of the selected option.
  int value() const { return value_; }
  // Clamped to the options; raises onValueChanged when the value changes. Nothing without options.
  void SetValue(int v) { Set(v, true); }
  void SetValueWithoutNotify(int v) { Set(v, false); }

  // The text that shows the selected option; null for none.
  engine::Handle<Text> captionText() const { return captionText_; }
  void SetCaptionText(const engine::Handle<Text>& t);
  void RefreshShownValue();

  // Height of one row of the list.
  float itemHeight = 20;

  // The event is shared with whoever holds it; a null event raises nothing.
  const std::shared_ptr<DropdownEvent>& onValueChanged() const { return onValueChanged_; }
  void SetOnValueChanged(std::shared_ptr<DropdownEvent> e) { onValueChanged_ = std::move(e); }

  // Opens the list; nothing when it is open or the dropdown is not active and interactable.
  virtual void Show();
  // Closes the list at once.
  virtual void Hide();
  bool IsExpanded() const { return static_cast<bool>(list_); }

  void OnPointerClick(PointerEventData& eventData) override { Show(); }
  void OnSubmit(BaseEventData& eventData) override { Show(); }
  void OnDisable() override;

 protected:
  // Runs chosen with the option index of the row whose toggle changed, once that toggle is on:
  // a row switched off is switched back on, which calls the row's handler again.
  void ForChosenRow(const engine::Handle<Toggle>& toggle, const std::function<void(int index)>& chosen);

 private:
  void Set(int v, bool notify);
  void OnSelectItem(const engine::Handle<Toggle>& toggle);
  engine::Handle<Toggle> AddRow(const engine::Handle<engine::GameObject>& content, const std::string& name,
                                const std::string& text, int slot);

  std::vector<OptionData> options_;
  int value_ = 0;
  engine::Handle<Text> captionText_;
  std::shared_ptr<DropdownEvent> onValueChanged_ = std::make_shared<DropdownEvent>();
  engine::Handle<engine::GameObject> list_;
};

}  // namespace platform::ui

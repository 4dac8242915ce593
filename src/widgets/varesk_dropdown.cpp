#include "widgets/varesk_dropdown.h"

#include <sstream>
#include <string>

#include "platform/ui/ui_behaviour.h"

namespace orlimet {

using platform::engine::GameObject;
using platform::engine::Handle;
using platform::ui::PointerEventData;
using platform::ui::RectTransform;
using platform::ui::Toggle;

namespace {

// The object at a "/"-separated path of child names below root, inactive ones included.
Handle<GameObject> FindPath(const Handle<GameObject>& root, const std::string& path) {
  Handle<GameObject> current = root;
  std::istringstream parts(path);
  std::string name;
  while (current && std::getline(parts, name, '/')) {
    Handle<GameObject> next;
    for (const auto& child : current->children())
      if (child->name() == name) {
        next = child;
        break;
      }
    current = next;
  }
  return current;
}

}  // namespace

void VareskDropdown::Tell(bool shown) const {
  // A copy: the callback may replace itself.
  if (auto callback = OnShow) callback(shown);
}

void VareskDropdown::OnPointerClick(PointerEventData&) {
  bool wasShown = IsShow;
  IsShow = !IsShow;
  if (wasShown) {
    Hide();
  } else {
    Show();
    ShowPanel();
    // A dropdown that is not interactable opens no list; the callback must not hear otherwise.
    IsShow = IsExpanded();
  }
  Tell(IsShow);
}

void VareskDropdown::OnDisable() {
  // Disabling closes the list.
  IsShow = false;
  Dropdown::OnDisable();
}

void VareskDropdown::ShowPanel() {
  auto content = FindPath(gameObject(), "Dropdown List/Viewport/Content");
  toggleRoot = content ? content->GetComponent<RectTransform>() : Handle<RectTransform>{};
  if (!content) return;
  auto self = platform::engine::HandleOf(this);
  for (const auto& toggle : platform::ui::GetComponentsInChildren<Toggle>(content)) {
    auto t = toggle.Lock();
    if (!t) continue;
    auto event = t->onValueChanged();
    if (event) event->RemoveAllListeners();
    t->SetIsOn(false);
    if (event)
      event->AddListener([self, toggle](bool) {
        if (auto s = self.Lock()) s->OnSelectItemEx(toggle);
      });
  }
}

void VareskDropdown::OnSelectItemEx(const Handle<Toggle>& toggle) {
  ForChosenRow(toggle, [this](int index) {
    if (index == value() && AlwaysCallback) {
      if (auto e = onValueChanged()) e->Invoke(index);
    } else {
      SetValue(index);
    }
    Hide();
    IsShow = false;
    Tell(false);
  });
}

}  // namespace orlimet

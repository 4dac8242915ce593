/*
 * Keeps the option list and selected index matched to the caption, and builds the pop-up list
 * afresh each time it opens. Show creates a row per option and hooks its toggle to OnSelectItem;
 * ForChosenRow turns the toggle that fired back into an option index, SetValue stores it and
 * raises the event, and Hide destroys the list. list_ is both the open list and the open flag. The
 * index comes from the row's position among its siblings, so ForChosenRow depends on the order in
 * which Show creates the rows.
 */
#include "platform/ui/dropdown.h"

#include <algorithm>

#include "platform/ui/canvas.h"
#include "platform/ui/raycaster.h"
#include "platform/ui/rect_transform.h"

namespace platform::ui {

using engine::GameObject;
using engine::Handle;

namespace {

// Above every canvas of the screens the list opens over.
constexpr int kListSortingOrder = 30000;

// Anchors on the parent's corners and a zero size delta make the rect follow the parent's size.
Handle<RectTransform> Stretch(const Handle<GameObject>& go) {
  auto rt = EnsureRectTransform(go);
  rt->SetAnchorMin({0, 0});
  rt->SetAnchorMax({1, 1});
  rt->SetSizeDelta({0, 0});
  rt->SetAnchoredPosition({0, 0});
  return rt;
}

// A full-width strip hanging from the top of its parent.
void TopStrip(const Handle<GameObject>& go, float top, float height) {
  // With the pivot on the top edge, top counts downwards from the parent's top: slot 2 with rows
  // of 20 gives y = -40.
  auto rt = EnsureRectTransform(go);
  rt->SetAnchorMin({0, 1});
  rt->SetAnchorMax({1, 1});
  rt->SetPivot({0.5f, 1});
  rt->SetSizeDelta({0, height});
  rt->SetAnchoredPosition({0, -top});
}

}  // namespace

void Dropdown::SetOptions(std::vector<OptionData> options) {
  if (options.size() > static_cast<size_t>(kMaxOptions)) options.resize(static_cast<size_t>(kMaxOptions));
  options_ = std::move(options);
  RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
  for (const auto& t : texts) {
    if (options_.size() >= static_cast<size_t>(kMaxOptions)) break;
    options_.push_back({t});
  }
  RefreshShownValue();
}

void Dropdown::ClearOptions() {
  options_.clear();
  value_ = 0;
  RefreshShownValue();
}

void Dropdown::SetCaptionText(const Handle<Text>& t) {
  captionText_ = t;
  RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
  auto caption = captionText_.Lock();
  if (!caption) return;
  // ClearOptions leaves value_ at 0 with no options, so the index is checked before use; the
  // caption is then empty.
  bool shown = value_ >= 0 && value_ < static_cast<int>(options_.size());
  caption->SetText(shown ? options_[static_cast<size_t>(value_)].text : std::string());
}

void Dropdown::Set(int v, bool notify) {
  if (options_.empty()) return;
  // With 3 options, 7 becomes 2 and -1 becomes 0. An empty list would make the upper bound -1,
  // which clamp does not accept, hence the return above.
  v = std::clamp(v, 0, static_cast<int>(options_.size()) - 1);
  if (v == value_) return;
  value_ = v;
  RefreshShownValue();
  // The local copy keeps the event alive if a listener replaces it during the call.
  if (notify)
    if (auto e = onValueChanged_) e->Invoke(value_);
}

Handle<Toggle> Dropdown::AddRow(const Handle<GameObject>& content, const std::string& name, const std::string& text,
                                int slot) {
  auto row = GameObject::Create(name, content);
  TopStrip(row, static_cast<float>(slot) * itemHeight, itemHeight);
  auto background = GameObject::Create("Item Background", row);
  Stretch(background);
  auto backgroundImage = background->AddComponent<Image>();
  auto check = GameObject::Create("Item Checkmark", row);
  auto checkRect = EnsureRectTransform(check);
  checkRect->SetAnchorMin({0, 0.5f});
  checkRect->SetAnchorMax({0, 0.5f});
  checkRect->SetSizeDelta({itemHeight, itemHeight});
  checkRect->SetAnchoredPosition({itemHeight / 2, 0});
  auto checkImage = check->AddComponent<Image>();
  auto label = GameObject::Create("Item Label", row);
  Stretch(label);
  auto labelText = label->AddComponent<Text>();
  labelText->SetText(text);
  labelText->SetColor({50 / 255.0f, 50 / 255.0f, 50 / 255.0f, 1});
  auto toggle = row->AddComponent<Toggle>();
  toggle->SetTargetGraphic(backgroundImage);
  toggle->SetGraphic(checkImage);
  return toggle;
}

void Dropdown::Show() {
  if (!IsActive() || !IsInteractable() || list_) return;
  auto self = gameObject();
  auto list = GameObject::Create("Dropdown List", self);
  float height = static_cast<float>(options_.size()) * itemHeight;
  TopStrip(list, 0, height);
  // Below the dropdown: the strip hangs from the dropdown's bottom edge.
  auto listRect = list->GetComponent<RectTransform>();
  listRect->SetAnchorMin({0, 0});
  listRect->SetAnchorMax({1, 0});
  listRect->SetAnchoredPosition({0, 0});
  auto canvas = list->AddComponent<Canvas>();
  canvas->SetSortingOrder(kListSortingOrder);
  list->AddComponent<GraphicRaycaster>();
  list->AddComponent<Image>();
  auto viewport = GameObject::Create("Viewport", list);
  Stretch(viewport);
  auto content = GameObject::Create("Content", viewport);
  TopStrip(content, 0, height);

  // The template goes first and stays hidden, so that row i is child i + 1.
  auto templateRow = GameObject::Create("Item", content);
  templateRow->SetActive(false);
  TopStrip(templateRow, 0, itemHeight);

  list_ = list;
  for (size_t i = 0; i < options_.size(); ++i) {
    auto toggle = AddRow(content, "Item " + std::to_string(i) + ": " + options_[i].text, options_[i].text,
                         static_cast<int>(i));
    // Set silently and before the listener is attached, so building the list does not count as a
    // choice.
    toggle->SetIsOnWithoutNotify(static_cast<int>(i) == value_);
    // The listener ignores the new state, which ForChosenRow reads from the toggle, and does
    // nothing once the dropdown is gone.
    toggle->onValueChanged()->AddListener(
        [this, weak = engine::HandleOf(this), toggle](bool) {
          if (weak) OnSelectItem(toggle);
        });
  }
}

void Dropdown::Hide() {
  if (auto list = list_) {
    // Cleared first, so code that runs during the destruction sees the dropdown as closed.
    list_ = {};
    engine::Object::DestroyImmediate(list);
  }
  if (IsActive()) Select();
}

// Closes the list as Hide does, but without selecting the dropdown.
void Dropdown::OnDisable() {
  if (auto list = list_) {
    list_ = {};
    engine::Object::DestroyImmediate(list);
  }
  Selectable::OnDisable();
}

void Dropdown::ForChosenRow(const Handle<Toggle>& toggle, const std::function<void(int index)>& chosen) {
  // The row and its toggle are held while chosen runs: closing the list destroys them.
  auto t = toggle.Lock();
  if (!t) return;
  // Clicking the row already selected switches it off. Switching it on again calls the listener a
  // second time; that call passes this test, finds the value unchanged and closes the list.
  if (!t->isOn()) {
    t->SetIsOn(true);
    return;
  }
  auto row = t->gameObject().Lock();
  auto parent = row ? row->parent().Lock() : nullptr;
  if (!parent) return;
  auto rows = parent->children();
  auto it = std::find_if(rows.begin(), rows.end(), [&](const Handle<GameObject>& c) { return c.Get() == row.get(); });
  if (it == rows.end()) return;
  // Option 2 is child 3, so 3 - 1 = 2.
  int index = static_cast<int>(it - rows.begin()) - 1;  // the hidden template row comes first
  if (index < 0) return;
  chosen(index);
}

void Dropdown::OnSelectItem(const Handle<Toggle>& toggle) {
  ForChosenRow(toggle, [this](int index) {
    SetValue(index);
    Hide();
  });
}

}  // namespace platform::ui

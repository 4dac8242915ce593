#pragma once
// Base of the UI's components.

#include "platform/engine/object.h"

namespace platform::ui {

class RectTransform;

class UIBehaviour : public engine::Component {
 public:
  // Enabled on an active scene object.
  virtual bool IsActive() const { return isActiveAndEnabled(); }
  // The rect transform of this component's object, or null.
  engine::Handle<RectTransform> rectTransform() const;
};

// The components of type T on go and below it, in hierarchy order (the object itself first,
// then each child's subtree in child order); disabled components count, inactive objects only
// with includeInactive.
template <class T>
std::vector<engine::Handle<T>> GetComponentsInChildren(const engine::Handle<engine::GameObject>& go,
                                                       bool includeInactive = false) {
  std::vector<engine::Handle<T>> out;
  // Without recursion: a script can build a chain far deeper than the stack.
  std::vector<engine::Handle<engine::GameObject>> stack{go};
  while (!stack.empty()) {
    auto g = stack.back().Lock();
    stack.pop_back();
    if (!g || (!includeInactive && !g->activeInHierarchy())) continue;
    for (auto& c : g->GetComponents<T>()) out.push_back(c);
    auto children = g->children();
    stack.insert(stack.end(), children.rbegin(), children.rend());
  }
  return out;
}

// The first component of type T on go or one of its ancestors, or null; inactive objects
// are passed over unless includeInactive.
template <class T>
engine::Handle<T> GetComponentInParent(const engine::Handle<engine::GameObject>& go, bool includeInactive = false) {
  for (auto g = go.Lock(); g; g = g->parent().Lock())
    if (includeInactive || g->activeInHierarchy())
      if (auto c = g->GetComponent<T>()) return c;
  return {};
}

}  // namespace platform::ui

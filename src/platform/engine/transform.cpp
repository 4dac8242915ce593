#include "platform/engine/transform.h"

#include <stdexcept>

namespace platform::engine {

const std::string& Transform::name() const { return gameObject_->name(); }

Handle<Transform> Transform::parent() const {
  auto p = gameObject_->parent().Lock();
  return p ? p->transform() : Handle<Transform>{};
}

void Transform::SetParent(const Handle<Transform>& parent) {
  auto p = parent.Lock();
  gameObject_->SetParent(p ? p->gameObject() : Handle<GameObject>{});
}

int Transform::childCount() const { return static_cast<int>(gameObject_->children().size()); }

Handle<Transform> Transform::GetChild(int index) const {
  auto children = gameObject_->children();
  if (index < 0 || index >= static_cast<int>(children.size()))
    throw std::out_of_range("Transform child out of bounds: " + std::to_string(index) + " of " +
                            std::to_string(children.size()));
  return children[static_cast<size_t>(index)]->transform();
}

Handle<Transform> Transform::Find(std::string_view path) const {
  auto current = gameObject_.Lock();
  while (current && !path.empty()) {
    auto slash = path.find('/');
    std::string_view step = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    std::shared_ptr<GameObject> next;
    for (const auto& child : current->children())
      if (child->name() == step) {
        next = child.Lock();
        break;
      }
    current = std::move(next);
  }
  return current ? current->transform() : Handle<Transform>{};
}

}  // namespace platform::engine

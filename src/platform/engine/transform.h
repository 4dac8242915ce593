#pragma once
// The hierarchy face of a scene object, as scripts walk it: parent, children by index or by
// path. A scene object has exactly one, made on first use and gone with the object.

#include <string>
#include <string_view>

#include "platform/engine/object.h"

namespace platform::engine {

class Transform : public Object {
 public:
  Handle<GameObject> gameObject() const { return gameObject_; }
  const std::string& name() const;
  // The parent's transform; null for a root object.
  Handle<Transform> parent() const;
  // Null makes the object a root.
  void SetParent(const Handle<Transform>& parent);
  int childCount() const;
  // std::out_of_range for an index outside 0 .. childCount - 1.
  Handle<Transform> GetChild(int index) const;
  // The descendant at a path of child names joined by "/" ("Panel/OK"), inactive ones
  // included; the first child of a name wins at each step. Null when there is none.
  Handle<Transform> Find(std::string_view path) const;

  explicit Transform(Handle<GameObject> owner) : gameObject_(std::move(owner)) {}

 private:
  Handle<GameObject> gameObject_;
};

}  // namespace platform::engine

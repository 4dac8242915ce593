#pragma once
// The script's hash set of equality-comparer objects: script objects of classes derived from
// IEqualityComparer, kept by identity (a script object has one adaptor while it is held).

#include <algorithm>
#include <memory>
#include <vector>

#include "scripthost/comparer_adapters.h"

namespace orlimet {

class ComparerHashSet {
 public:
  using Item = std::shared_ptr<IEqualityComparer<platform::script::ScriptObject>>;

  bool Add(const Item& item) {
    if (!item || Contains(item)) return false;
    items_.push_back(item);
    return true;
  }
  bool Remove(const Item& item) {
    auto it = std::find(items_.begin(), items_.end(), item);
    if (it == items_.end()) return false;
    items_.erase(it);
    return true;
  }
  bool Contains(const Item& item) const { return item && std::find(items_.begin(), items_.end(), item) != items_.end(); }
  void Clear() { items_.clear(); }
  int Count() const { return static_cast<int>(items_.size()); }
  // The items in the order they were added; the script enumerates this array.
  std::vector<Item> ToArray() const { return items_; }

 private:
  std::vector<Item> items_;
};

}  // namespace orlimet

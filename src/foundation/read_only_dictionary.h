#pragma once
// A read-only view over another dictionary: no copy is made, so later changes to the wrapped
// dictionary show through. The wrapped dictionary must outlive the view.

#include <cstddef>
#include <map>
#include <span>
#include <stdexcept>
#include <utility>
#include <vector>

namespace orlimet {

// A mutator called on a read-only collection.
class NotSupportedError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// A key that a dictionary does not hold.
class KeyNotFoundError : public std::out_of_range {
 public:
  using std::out_of_range::out_of_range;
};

// The generic dictionary interface.
template <class TKey, class TValue>
class IDictionary {
 public:
  virtual ~IDictionary() = default;
  virtual bool ContainsKey(const TKey& key) const = 0;
  virtual bool TryGetValue(const TKey& key, TValue& value) const = 0;
  virtual const TValue& Get(const TKey& key) const = 0;
  virtual std::vector<TKey> Keys() const = 0;
  virtual std::vector<TValue> Values() const = 0;
  virtual std::size_t Count() const = 0;
  virtual bool Contains(const std::pair<TKey, TValue>& item) const = 0;
  virtual bool IsReadOnly() const = 0;
  virtual void Add(const TKey& key, const TValue& value) = 0;
  virtual bool Remove(const TKey& key) = 0;
  virtual void Set(const TKey& key, const TValue& value) = 0;
  virtual void Add(const std::pair<TKey, TValue>& item) = 0;
  virtual bool Remove(const std::pair<TKey, TValue>& item) = 0;
  virtual void Clear() = 0;
};

template <class TKey, class TValue, class Map = std::map<TKey, TValue>>
class ReadOnlyDictionary final : public IDictionary<TKey, TValue> {
 public:
  explicit ReadOnlyDictionary(const Map& dictionary) : _dictionary(&dictionary) {}
  // A view of a temporary would outlive what it shows.
  explicit ReadOnlyDictionary(const Map&&) = delete;

  bool ContainsKey(const TKey& key) const override { return _dictionary->find(key) != _dictionary->end(); }
  bool TryGetValue(const TKey& key, TValue& value) const override {
    auto it = _dictionary->find(key);
    if (it == _dictionary->end()) return false;
    value = it->second;
    return true;
  }
  // Throws KeyNotFoundError for a missing key.
  const TValue& Get(const TKey& key) const override {
    auto it = _dictionary->find(key);
    if (it == _dictionary->end()) throw KeyNotFoundError("The given key was not present in the dictionary.");
    return it->second;
  }
  const TValue& operator[](const TKey& key) const { return Get(key); }
  std::vector<TKey> Keys() const override {
    std::vector<TKey> keys;
    keys.reserve(_dictionary->size());
    for (const auto& [k, v] : *_dictionary) keys.push_back(k);
    return keys;
  }
  std::vector<TValue> Values() const override {
    std::vector<TValue> values;
    values.reserve(_dictionary->size());
    for (const auto& [k, v] : *_dictionary) values.push_back(v);
    return values;
  }
  std::size_t Count() const override { return _dictionary->size(); }
  bool Contains(const std::pair<TKey, TValue>& item) const override {
    auto it = _dictionary->find(item.first);
    return it != _dictionary->end() && it->second == item.second;
  }
  // The pairs into array from arrayIndex on. Throws std::out_of_range when they do not fit.
  void CopyTo(std::span<std::pair<TKey, TValue>> array, std::ptrdiff_t arrayIndex) const {
    if (arrayIndex < 0 || static_cast<std::size_t>(arrayIndex) > array.size() ||
        array.size() - static_cast<std::size_t>(arrayIndex) < _dictionary->size())
      throw std::out_of_range("The destination array is too small for the dictionary's items.");
    std::size_t i = static_cast<std::size_t>(arrayIndex);
    for (const auto& [k, v] : *_dictionary) array[i++] = {k, v};
  }
  bool IsReadOnly() const override { return true; }

  auto begin() const { return _dictionary->cbegin(); }
  auto end() const { return _dictionary->cend(); }

 private:
  // Reachable only through the interface; each changes nothing and throws.
  [[noreturn]] static void ReadOnly() { throw NotSupportedError("This dictionary is read-only"); }
  void Add(const TKey&, const TValue&) override { ReadOnly(); }
  bool Remove(const TKey&) override { ReadOnly(); }
  void Set(const TKey&, const TValue&) override { ReadOnly(); }
  void Add(const std::pair<TKey, TValue>&) override { ReadOnly(); }
  bool Remove(const std::pair<TKey, TValue>&) override { ReadOnly(); }
  void Clear() override { ReadOnly(); }

  const Map* _dictionary;
};

}  // namespace orlimet

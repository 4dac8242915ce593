#pragma once
// A fixed-capacity ring buffer that overwrites its oldest item when full. Slots are never
// cleared: Remove leaves the taken item in its slot until an Add overwrites it.

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace orlimet {

template <class T>
class VoiceCircularBuffer {
 public:
  // Throws std::out_of_range below 1: a buffer without a slot has nowhere to Add.
  explicit VoiceCircularBuffer(int maxCapacity) : capacity(CheckedCapacity(maxCapacity)), buffer(capacity) {}

  void Add(T item) {
    if (count == capacity && head == tail) tail = Next(tail);
    buffer[static_cast<std::size_t>(head)] = std::move(item);
    head = Next(head);
    count = std::min(capacity, count + 1);
  }

  // Takes the oldest item. Throws std::out_of_range when empty, leaving the buffer as it was.
  T Remove() {
    if (count == 0) throw std::out_of_range("Specified argument was out of the range of valid values.");
    T item = buffer[static_cast<std::size_t>(tail)];
    --count;
    tail = Next(tail);
    return item;
  }

  // Advances an index for walking the slots from the tail; false once it reaches head.
  bool NextIndex(int& value) const {
    value = Next(value);
    return value != head;
  }

  bool HasItems() const { return count > 0; }
  int TailIndex() const { return tail; }
  // The slot array itself.
  const std::vector<T>& Data() const { return buffer; }
  int Count() const { return count; }
  int Capacity() const { return capacity; }

 private:
  static int CheckedCapacity(int maxCapacity) {
    if (maxCapacity < 1)
      throw std::out_of_range("maxCapacity must be at least 1, was " + std::to_string(maxCapacity));
    return maxCapacity;
  }
  int Next(int index) const {
    ++index;
    return index >= capacity ? 0 : index;
  }

  int capacity;
  int count = 0;
  int head = 0;
  int tail = 0;
  std::vector<T> buffer;
};

}  // namespace orlimet

#pragma once
// One file of a resource list: the local "version.json", the server's list and the size prompt.

#include <cstdint>
#include <climits>
#include <deque>
#include <memory>
#include <string>

#include "platform/json/json.h"

namespace orlimet {

struct ResInfo {
  std::string name;
  std::string md5;
  std::int64_t size = 0;

  ResInfo() = default;
  ResInfo(std::string n, std::string m, std::int64_t s) : name(std::move(n)), md5(std::move(m)), size(s) {}
  void Clear() { *this = ResInfo(); }
  std::string ToString() const { return name + "\r\n" + md5 + "\r\n" + std::to_string(size); }

  ORLIMET_JSON_FIELDS(ResInfo, name, md5, size)
};

// A first-in-first-out queue of files to download. Passed as a shared pointer: null stands
// for "no queue", and every holder sees the same queue.
using ResInfoQueue = std::deque<ResInfo>;
using ResInfoQueuePtr = std::shared_ptr<ResInfoQueue>;

// Sizes come from the server: their sums stop at the largest value instead of overflowing,
// and a negative size counts as none.
inline std::int64_t SaturatingAdd(std::int64_t total, std::int64_t size) {
  if (size <= 0) return total;
  return size > INT64_MAX - total ? INT64_MAX : total + size;
}

template <class List>
std::int64_t TotalListedSize(const List& entries) {
  std::int64_t total = 0;
  for (const auto& e : entries) total = SaturatingAdd(total, e.size);
  return total;
}

}  // namespace orlimet

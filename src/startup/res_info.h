#pragma once
// One file of a resource list: the local "version.json", the server's list and the size prompt.

#include <cstdint>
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

}  // namespace orlimet

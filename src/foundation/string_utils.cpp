#include "foundation/string_utils.h"

namespace orlimet {

// Every join builds in its own buffer: a log line written from another thread must not
// corrupt a join under way.
std::string StringUtils::LinkText(std::initializer_list<std::string_view> strings) {
  std::size_t size = 0;
  for (auto s : strings) size += s.size();
  std::string out;
  out.reserve(size);
  for (auto s : strings) out.append(s);
  return out;
}

std::string StringUtils::LinkText(const std::vector<std::optional<std::string>>& strings) {
  std::size_t size = 0;
  for (const auto& s : strings)
    if (s) size += s->size();
  std::string out;
  out.reserve(size);
  for (const auto& s : strings)
    if (s) out.append(*s);
  return out;
}

}  // namespace orlimet

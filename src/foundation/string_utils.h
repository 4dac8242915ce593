#pragma once
// The static text toolbox of the shell and of the downloaded script.
// (Interface agreed up front; the strings work fills in the rest of this header.)

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orlimet {

class StringUtils {
 public:
  // All items concatenated in order; a null item adds nothing.
  static std::string LinkText(std::initializer_list<std::string_view> strings);
  static std::string LinkText(const std::vector<std::optional<std::string>>& strings);
};

}  // namespace orlimet

#pragma once
// ClientFunMessage: the compact JSON text {"funName":..., "params":{...}} of app-state
// messages to the script and of calls to the host app. "params" is present whenever a
// dictionary is given (an empty one gives {}), and its members are strings.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orlimet {

class ClientFunMessage {
 public:
  using Params = std::vector<std::pair<std::string, std::string>>;
  static std::string ToJson(std::string_view funName, const std::optional<Params>& params = std::nullopt);
};

}  // namespace orlimet

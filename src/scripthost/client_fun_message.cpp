#include "scripthost/client_fun_message.h"

#include <nlohmann/json.hpp>

namespace orlimet {

std::string ClientFunMessage::ToJson(std::string_view funName, const std::optional<Params>& params) {
  nlohmann::ordered_json j;
  j["funName"] = std::string(funName);
  if (params) {
    nlohmann::ordered_json p = nlohmann::ordered_json::object();
    for (const auto& [k, v] : *params) p[k] = v;
    j["params"] = std::move(p);
  }
  return j.dump();
}

}  // namespace orlimet

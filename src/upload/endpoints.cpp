#include "upload/endpoints.h"

#include <optional>
#include <utility>

#include "build_settings.h"

namespace orlimet::Skyvault {

namespace {

std::optional<std::string>& TestZoneQueryHost() {
  static std::optional<std::string> value;
  return value;
}

}  // namespace

std::string Endpoints::ZoneQueryHost() {
  return TestZoneQueryHost().value_or(build_settings::kSkyvaultZoneQueryHost);
}

void Endpoints::SetForTests(std::string zoneQueryHost) { TestZoneQueryHost() = std::move(zoneQueryHost); }

void Endpoints::ResetForTests() { TestZoneQueryHost().reset(); }

}  // namespace orlimet::Skyvault

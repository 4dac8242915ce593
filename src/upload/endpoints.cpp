#include "upload/endpoints.h"

#include <optional>
#include <utility>

#include "build_settings.h"

namespace orlimet::Skyvault {

namespace {

struct Override {
  std::string scheme;
  std::string zoneQueryHost;
};

std::optional<Override>& TestOverride() {
  static std::optional<Override> value;
  return value;
}

}  // namespace

std::string Endpoints::Scheme() { return TestOverride() ? TestOverride()->scheme : std::string("https://"); }

std::string Endpoints::ZoneQueryHost() {
  return TestOverride() ? TestOverride()->zoneQueryHost : std::string(build_settings::kSkyvaultZoneQueryHost);
}

void Endpoints::SetForTests(std::string scheme, std::string zoneQueryHost) {
  TestOverride() = Override{std::move(scheme), std::move(zoneQueryHost)};
}

void Endpoints::ResetForTests() { TestOverride().reset(); }

}  // namespace orlimet::Skyvault

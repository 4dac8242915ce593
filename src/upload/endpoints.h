#pragma once
// Where the upload client sends its requests: over https to the vendor's hosts. Tests point
// them at a loopback server.

#include <string>

namespace orlimet::Skyvault {

class Endpoints {
 public:
  // "https://", or what a test set.
  static std::string Scheme();
  // The vendor's zone-query host (a build setting), or what a test set.
  static std::string ZoneQueryHost();

  static void SetForTests(std::string scheme, std::string zoneQueryHost);
  static void ResetForTests();
};

}  // namespace orlimet::Skyvault

#pragma once
// Where the upload client sends its requests: always over https, to the vendor's hosts.
// Tests point the zone query at a loopback TLS server.

#include <string>

namespace orlimet::Skyvault {

class Endpoints {
 public:
  // The vendor's zone-query host (a build setting), or what a test set.
  static std::string ZoneQueryHost();

  static void SetForTests(std::string zoneQueryHost);
  static void ResetForTests();
};

}  // namespace orlimet::Skyvault

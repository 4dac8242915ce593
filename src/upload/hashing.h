#pragma once
// SHA-1 and MD5 in the forms the storage vendor's interfaces use.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace orlimet::Skyvault {

class Hashing {
 public:
  static std::array<std::uint8_t, 20> CalcSHA1(std::string_view data);
  // MD5 of the text's UTF-8 bytes as 32 lower-case hex digits.
  static std::string CalcMD5(std::string_view str);
  // The same digest, from the client's own MD5 routine rather than the platform's.
  static std::string CalcMD5X(std::string_view str);
};

}  // namespace orlimet::Skyvault

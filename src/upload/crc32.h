#pragma once
// Incremental CRC-32 of IEEE 802.3 (reflected, initial value and final XOR 0xFFFFFFFF).
// Several Write calls give the CRC of all their bytes as if written at once.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace orlimet::Skyvault {

class CRC32 {
 public:
  static constexpr std::uint32_t IEEE = 0xEDB88320u;  // the polynomial, bit-reversed
  using CrcTable = std::array<std::uint32_t, 256>;

  CRC32();

  // Folds count bytes of p from offset into Value; ArgumentOutOfRangeError for a slice
  // outside p.
  void Write(std::string_view p, int offset, int count);
  std::uint32_t Sum() const { return Value; }

  // The CRC of the slice continued from crc.
  static std::uint32_t Update(std::uint32_t crc, const CrcTable& table, std::string_view p, int offset, int count);
  static std::uint32_t CheckSumBytes(std::string_view data);
  static std::uint32_t CheckSumSlice(std::string_view data, int offset, int count);
  // FileReadError when the file cannot be opened or read.
  static std::uint32_t checkSumFile(const std::string& filePath);

  CrcTable Table;
  std::uint32_t Value = 0;

 private:
  static CrcTable makeTable(std::uint32_t poly);
};

}  // namespace orlimet::Skyvault

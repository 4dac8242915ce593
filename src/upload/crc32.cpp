#include "upload/crc32.h"

#include <fcntl.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/engine/file_io.h"
#include "upload/upload_errors.h"

namespace orlimet::Skyvault {

CRC32::CRC32() : Table(makeTable(IEEE)) {}

CRC32::CrcTable CRC32::makeTable(std::uint32_t poly) {
  CrcTable table{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t crc = i;
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 1u) ? (crc >> 1) ^ poly : crc >> 1;
    table[i] = crc;
  }
  return table;
}

std::uint32_t CRC32::Update(std::uint32_t crc, const CrcTable& table, std::string_view p, int offset, int count) {
  if (offset < 0 || count < 0 || static_cast<std::size_t>(offset) > p.size() ||
      static_cast<std::size_t>(count) > p.size() - static_cast<std::size_t>(offset))
    throw ArgumentOutOfRangeError("the offset and count lie outside the bytes");
  crc = ~crc;
  for (unsigned char b : p.substr(static_cast<std::size_t>(offset), static_cast<std::size_t>(count)))
    crc = table[(crc ^ b) & 0xFFu] ^ (crc >> 8);
  return ~crc;
}

void CRC32::Write(std::string_view p, int offset, int count) { Value = Update(Value, Table, p, offset, count); }

std::uint32_t CRC32::CheckSumBytes(std::string_view data) {
  CRC32 crc;
  // A whole array: no int count to overflow for very large inputs.
  constexpr std::size_t kPiece = 1u << 30;
  for (std::size_t at = 0; at < data.size(); at += kPiece) {
    const auto piece = data.substr(at, kPiece);
    crc.Write(piece, 0, static_cast<int>(piece.size()));
  }
  return crc.Sum();
}

std::uint32_t CRC32::CheckSumSlice(std::string_view data, int offset, int count) {
  CRC32 crc;
  crc.Write(data, offset, count);
  return crc.Sum();
}

std::uint32_t CRC32::checkSumFile(const std::string& filePath) {
  const platform::engine::UniqueFd fd(::open(filePath.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd) throw FileReadError("cannot open " + filePath + ": " + std::strerror(errno));
  CRC32 crc;
  std::vector<char> block(32768);
  for (;;) {
    const ssize_t got = platform::engine::ReadRetrying(fd.get(), block.data(), block.size());
    if (got < 0) throw FileReadError("cannot read " + filePath + ": " + std::strerror(errno));
    if (got == 0) break;
    crc.Write(std::string_view(block.data(), static_cast<std::size_t>(got)), 0, static_cast<int>(got));
  }
  return crc.Sum();
}

}  // namespace orlimet::Skyvault

#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace platform::crypto {

std::array<std::uint8_t, 16> Md5(std::string_view bytes);
std::string Md5Hex(std::string_view bytes, bool upper);

// Incremental MD5, for hashing a download as it streams in.
class Md5Stream {
 public:
  Md5Stream();
  ~Md5Stream();
  Md5Stream(Md5Stream&&) noexcept;
  Md5Stream& operator=(Md5Stream&&) noexcept;
  Md5Stream(const Md5Stream&) = delete;
  Md5Stream& operator=(const Md5Stream&) = delete;

  void Update(std::string_view bytes);
  // Ends the digest; the stream then starts afresh.
  std::array<std::uint8_t, 16> Final();
  std::string FinalHex(bool upper);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace platform::crypto

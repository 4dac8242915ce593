#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace platform::crypto {

std::array<std::uint8_t, 20> Sha1(std::string_view bytes);
std::string Sha1Hex(std::string_view bytes, bool upper);

// Incremental SHA-1, for hashing a download as it streams in.
class Sha1Stream {
 public:
  Sha1Stream();
  ~Sha1Stream();
  Sha1Stream(Sha1Stream&&) noexcept;
  Sha1Stream& operator=(Sha1Stream&&) noexcept;
  Sha1Stream(const Sha1Stream&) = delete;
  Sha1Stream& operator=(const Sha1Stream&) = delete;

  void Update(std::string_view bytes);
  // Ends the digest; the stream then starts afresh.
  std::array<std::uint8_t, 20> Final();
  std::string FinalHex(bool upper);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace platform::crypto

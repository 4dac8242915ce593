#pragma once

// The message digests of the layer (MD5, SHA-1): one implementation on OpenSSL's EVP, kept out
// of the headers that include this one.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace platform::crypto {

enum class DigestAlgorithm { Md5, Sha1 };

template <DigestAlgorithm A>
inline constexpr std::size_t kDigestSize = A == DigestAlgorithm::Md5 ? 16 : 20;

// An incremental digest, for hashing a download as it streams in.
template <DigestAlgorithm A>
class DigestStream {
 public:
  using Bytes = std::array<std::uint8_t, kDigestSize<A>>;

  // The digest of bytes in one call.
  static Bytes Of(std::string_view bytes);
  static std::string HexOf(std::string_view bytes, bool upper);

  DigestStream();
  ~DigestStream();
  DigestStream(DigestStream&&) noexcept;
  DigestStream& operator=(DigestStream&&) noexcept;
  DigestStream(const DigestStream&) = delete;
  DigestStream& operator=(const DigestStream&) = delete;

  void Update(std::string_view bytes);
  // Ends the digest; the stream then starts afresh.
  Bytes Final();
  std::string FinalHex(bool upper);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

extern template class DigestStream<DigestAlgorithm::Md5>;
extern template class DigestStream<DigestAlgorithm::Sha1>;

namespace detail {

std::string ToHex(const std::uint8_t* bytes, std::size_t count, bool upper);

}  // namespace detail

}  // namespace platform::crypto

/*
 * Computes SHA-1 through OpenSSL's EVP interface, in one call or piece by piece with a stream.
 * Both ways fill a 20-byte array, and the hex forms render that array as text. The stream holds
 * its digest context behind a pointer, so a move hands over the running hash.
 */
#include "platform/crypto/sha1.h"

#include "platform/crypto/digest.h"

namespace platform::crypto {

std::array<std::uint8_t, 20> Sha1(std::string_view bytes) {
  std::array<std::uint8_t, 20> digest{};
  detail::OneShotDigest(EVP_sha1(), bytes, digest.data());
  return digest;
}

std::string Sha1Hex(std::string_view bytes, bool upper) {
  const auto digest = Sha1(bytes);
  return detail::ToHex(digest.data(), digest.size(), upper);
}

struct Sha1Stream::State {
  detail::DigestContext context{EVP_sha1()};
};

Sha1Stream::Sha1Stream() : state_(std::make_unique<State>()) {}
Sha1Stream::~Sha1Stream() = default;
Sha1Stream::Sha1Stream(Sha1Stream&&) noexcept = default;
Sha1Stream& Sha1Stream::operator=(Sha1Stream&&) noexcept = default;

void Sha1Stream::Update(std::string_view bytes) {
  // A moved-from stream starts over rather than dereferencing nothing.
  if (!state_) state_ = std::make_unique<State>();
  state_->context.Update(bytes);
}

std::array<std::uint8_t, 20> Sha1Stream::Final() {
  // After a move this gives the digest of empty input, as the new context has seen no bytes.
  if (!state_) state_ = std::make_unique<State>();
  std::array<std::uint8_t, 20> digest{};
  state_->context.Final(digest.data());
  return digest;
}

std::string Sha1Stream::FinalHex(bool upper) {
  const auto digest = Final();
  return detail::ToHex(digest.data(), digest.size(), upper);
}

}  // namespace platform::crypto

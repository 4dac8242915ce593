/*
 * Computes MD5 through OpenSSL's EVP interface, in one call or piece by piece with a stream. Both
 * ways fill a 16-byte array, and the hex forms render that array as text. The stream holds its
 * digest context behind a pointer, so a move hands over the running hash.
 */
#include "platform/crypto/md5.h"

#include "platform/crypto/digest.h"

namespace platform::crypto {

std::array<std::uint8_t, 16> Md5(std::string_view bytes) {
  std::array<std::uint8_t, 16> digest{};
  detail::OneShotDigest(EVP_md5(), bytes, digest.data());
  return digest;
}

std::string Md5Hex(std::string_view bytes, bool upper) {
  const auto digest = Md5(bytes);
  return detail::ToHex(digest.data(), digest.size(), upper);
}

struct Md5Stream::State {
  detail::DigestContext context{EVP_md5()};
};

Md5Stream::Md5Stream() : state_(std::make_unique<State>()) {}
Md5Stream::~Md5Stream() = default;
Md5Stream::Md5Stream(Md5Stream&&) noexcept = default;
Md5Stream& Md5Stream::operator=(Md5Stream&&) noexcept = default;

void Md5Stream::Update(std::string_view bytes) {
  // A moved-from stream starts over rather than dereferencing nothing.
  if (!state_) state_ = std::make_unique<State>();
  state_->context.Update(bytes);
}

std::array<std::uint8_t, 16> Md5Stream::Final() {
  // After a move this gives the digest of empty input, as the new context has seen no bytes.
  if (!state_) state_ = std::make_unique<State>();
  std::array<std::uint8_t, 16> digest{};
  state_->context.Final(digest.data());
  return digest;
}

std::string Md5Stream::FinalHex(bool upper) {
  const auto digest = Final();
  return detail::ToHex(digest.data(), digest.size(), upper);
}

}  // namespace platform::crypto

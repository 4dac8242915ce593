/*
 * Computes MD5 and SHA-1 digests with OpenSSL, either in one call or piece by piece, and formats
 * them as hex. The template bodies live here and are instantiated for both algorithms at the end,
 * so including code never sees OpenSSL. A stream keeps its context in State: Update feeds it, and
 * Final reads the result and restarts it for the next message.
 */
#include "platform/crypto/digest.h"

#include <openssl/err.h>
#include <openssl/evp.h>

#include <stdexcept>

namespace platform::crypto {

namespace {

[[noreturn]] void Fail(const char* what) {
  ERR_clear_error();
  throw std::runtime_error(std::string("digest failed: ") + what);
}

template <DigestAlgorithm A>
const EVP_MD* Md() {
  // Anything other than Md5 is taken as SHA-1, so a new algorithm needs a change here and in
  // kDigestSize, plus its own instantiation.
  return A == DigestAlgorithm::Md5 ? EVP_md5() : EVP_sha1();
}

struct MdCtxDeleter {
  void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};

}  // namespace

template <DigestAlgorithm A>
struct DigestStream<A>::State {
  State() { Restart(); }
  void Restart() {
    // Replaces the context with a new one and frees the old, so no earlier input carries over.
    ctx.reset(EVP_MD_CTX_new());
    if (!ctx || EVP_DigestInit_ex(ctx.get(), Md<A>(), nullptr) != 1) Fail("init");
  }
  std::unique_ptr<EVP_MD_CTX, MdCtxDeleter> ctx;
};

template <DigestAlgorithm A>
typename DigestStream<A>::Bytes DigestStream<A>::Of(std::string_view bytes) {
  Bytes digest{};
  unsigned int length = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, Md<A>(), nullptr) != 1) Fail("one-shot");
  return digest;
}

template <DigestAlgorithm A>
std::string DigestStream<A>::HexOf(std::string_view bytes, bool upper) {
  const auto digest = Of(bytes);
  return detail::ToHex(digest.data(), digest.size(), upper);
}

template <DigestAlgorithm A>
DigestStream<A>::DigestStream() : state_(std::make_unique<State>()) {}
// Defined here because the unique_ptr can only delete State where that type is complete.
template <DigestAlgorithm A>
DigestStream<A>::~DigestStream() = default;
template <DigestAlgorithm A>
DigestStream<A>::DigestStream(DigestStream&&) noexcept = default;
template <DigestAlgorithm A>
DigestStream<A>& DigestStream<A>::operator=(DigestStream&&) noexcept = default;

template <DigestAlgorithm A>
void DigestStream<A>::Update(std::string_view bytes) {
  // A moved-from stream starts over rather than dereferencing nothing.
  if (!state_) state_ = std::make_unique<State>();
  // An empty view may hold a null pointer, and adding no bytes leaves the digest unchanged.
  if (bytes.empty()) return;
  if (EVP_DigestUpdate(state_->ctx.get(), bytes.data(), bytes.size()) != 1) Fail("update");
}

template <DigestAlgorithm A>
typename DigestStream<A>::Bytes DigestStream<A>::Final() {
  // Finishing a moved-from stream gives the digest of empty input.
  if (!state_) state_ = std::make_unique<State>();
  Bytes digest{};
  unsigned int length = 0;
  if (EVP_DigestFinal_ex(state_->ctx.get(), digest.data(), &length) != 1) Fail("final");
  state_->Restart();
  return digest;
}

template <DigestAlgorithm A>
std::string DigestStream<A>::FinalHex(bool upper) {
  const auto digest = Final();
  return detail::ToHex(digest.data(), digest.size(), upper);
}

template class DigestStream<DigestAlgorithm::Md5>;
template class DigestStream<DigestAlgorithm::Sha1>;

namespace detail {

std::string ToHex(const std::uint8_t* bytes, std::size_t count, bool upper) {
  const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  std::string text;
  text.reserve(count * 2);
  for (std::size_t i = 0; i < count; ++i) {
    // The high half of the byte comes first, so 0x4B becomes "4b", and small values keep their
    // leading zero.
    text.push_back(digits[bytes[i] >> 4]);
    text.push_back(digits[bytes[i] & 0x0F]);
  }
  return text;
}

}  // namespace detail

}  // namespace platform::crypto

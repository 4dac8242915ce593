#include "platform/crypto/digest.h"

#include <openssl/err.h>

#include <stdexcept>

namespace platform::crypto::detail {

namespace {

[[noreturn]] void Fail(const char* what) {
  ERR_clear_error();
  throw std::runtime_error(std::string("digest failed: ") + what);
}

}  // namespace

DigestContext::DigestContext(const EVP_MD* md) : md_(md) { Restart(); }

void DigestContext::Restart() {
  ctx_.reset(EVP_MD_CTX_new());
  if (!ctx_ || EVP_DigestInit_ex(ctx_.get(), md_, nullptr) != 1) Fail("init");
}

void DigestContext::Update(std::string_view bytes) {
  if (bytes.empty()) return;
  if (EVP_DigestUpdate(ctx_.get(), bytes.data(), bytes.size()) != 1) Fail("update");
}

void DigestContext::Final(std::uint8_t* out) {
  unsigned int length = 0;
  if (EVP_DigestFinal_ex(ctx_.get(), out, &length) != 1) Fail("final");
  Restart();
}

void OneShotDigest(const EVP_MD* md, std::string_view bytes, std::uint8_t* out) {
  unsigned int length = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), out, &length, md, nullptr) != 1) Fail("one-shot");
}

std::string ToHex(const std::uint8_t* bytes, std::size_t count, bool upper) {
  const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  std::string text;
  text.reserve(count * 2);
  for (std::size_t i = 0; i < count; ++i) {
    text.push_back(digits[bytes[i] >> 4]);
    text.push_back(digits[bytes[i] & 0x0F]);
  }
  return text;
}

}  // namespace platform::crypto::detail

#pragma once

// Shared by the MD5 and SHA-1 front ends; not part of the layer's interface.

#include <openssl/evp.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace platform::crypto::detail {

struct MdCtxDeleter {
  void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};

// One running digest; Final() hands the digest out and starts a fresh one.
class DigestContext {
 public:
  explicit DigestContext(const EVP_MD* md);
  void Update(std::string_view bytes);
  // Writes EVP_MD_size bytes to out.
  void Final(std::uint8_t* out);

 private:
  void Restart();
  const EVP_MD* md_;
  std::unique_ptr<EVP_MD_CTX, MdCtxDeleter> ctx_;
};

void OneShotDigest(const EVP_MD* md, std::string_view bytes, std::uint8_t* out);

std::string ToHex(const std::uint8_t* bytes, std::size_t count, bool upper);

}  // namespace platform::crypto::detail

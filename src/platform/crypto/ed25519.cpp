/*
 * Signs messages and checks signatures with Ed25519 through OpenSSL's one-shot calls. The two
 * directions report failure differently: verification answers false, while signing throws
 * Ed25519Error through Fail. The public key comes as raw bytes and the private key as PEM text.
 * OpenSSL objects are held by smart pointers, so early exits free them too.
 */
#include "platform/crypto/ed25519.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>

namespace platform::crypto {

namespace {

struct PkeyDeleter {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct MdCtxDeleter {
  void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};
struct BioDeleter {
  void operator()(BIO* bio) const { BIO_free(bio); }
};

[[noreturn]] void Fail(const char* what) {
  ERR_clear_error();
  throw Ed25519Error(what);
}

}  // namespace

bool Ed25519Verify(std::string_view message, std::string_view signature,
                   std::string_view publicKey) {
  if (signature.size() != 64 || publicKey.size() != 32) return false;
  std::unique_ptr<EVP_PKEY, PkeyDeleter> key(EVP_PKEY_new_raw_public_key(
      EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char*>(publicKey.data()),
      publicKey.size()));
  std::unique_ptr<EVP_MD_CTX, MdCtxDeleter> ctx(EVP_MD_CTX_new());
  // The chain stops at the first failure, so a key or context that could not be made is never
  // used. The digest argument is null because Ed25519 fixes its own hash. Only a result of exactly
  // 1 counts as valid, since OpenSSL also reports errors with other values.
  bool ok = key && ctx &&
            EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) == 1 &&
            EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(signature.data()),
                             signature.size(),
                             reinterpret_cast<const unsigned char*>(
                                 message.empty() ? "" : message.data()),
                             message.size()) == 1;
  // A failed verification leaves entries on the thread's error queue; TLS reads that queue.
  ERR_clear_error();
  return ok;
}

std::string Ed25519Sign(std::string_view message, std::string_view privateKeyPem) {
  // The BIO reads straight from the caller's text without copying it, so that text must stay alive
  // while the key is parsed.
  std::unique_ptr<BIO, BioDeleter> bio(
      BIO_new_mem_buf(privateKeyPem.data(), static_cast<int>(privateKeyPem.size())));
  if (!bio) Fail("the signing key could not be read");
  std::unique_ptr<EVP_PKEY, PkeyDeleter> key(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr));
  if (!key) Fail("the signing key is not a PEM private key");
  // PEM can hold other key types, such as RSA, which would parse without complaint above.
  if (EVP_PKEY_get_id(key.get()) != EVP_PKEY_ED25519) Fail("the signing key is not an Ed25519 key");
  std::unique_ptr<EVP_MD_CTX, MdCtxDeleter> ctx(EVP_MD_CTX_new());
  std::string signature(64, '\0');
  // Goes in as the buffer size and comes back as the number of bytes written.
  std::size_t length = signature.size();
  if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1 ||
      EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(signature.data()), &length,
                     reinterpret_cast<const unsigned char*>(message.empty() ? "" : message.data()),
                     message.size()) != 1)
    Fail("Ed25519 signing failed");
  signature.resize(length);
  return signature;
}

}  // namespace platform::crypto

/*
 * Encrypts and decrypts whole buffers with AES-CBC through OpenSSL's EVP interface. Both public
 * functions go through Run, which checks all lengths first, then sets up a context, processes the
 * data and lets the final step add or check the padding. Every failure leaves through Fail as an
 * AesError, and the context is freed by its smart pointer.
 */
#include "platform/crypto/aes.h"

#include <openssl/err.h>
#include <openssl/evp.h>

#include <limits>
#include <memory>

namespace platform::crypto {

namespace {

struct CipherCtxDeleter {
  void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};

[[noreturn]] void Fail(const std::string& what) {
  // Leave no stale entries for the next OpenSSL user on this thread (TLS reads the queue).
  ERR_clear_error();
  throw AesError(what);
}

// EVP takes the key and IV lengths from the cipher and reads past short buffers, so the
// lengths are checked here first.
const EVP_CIPHER* CipherFor(std::string_view key, std::string_view iv) {
  const EVP_CIPHER* cipher = nullptr;
  // The key length alone picks the variant: 16 bytes give AES-128, 24 AES-192 and 32 AES-256.
  switch (key.size()) {
    case 16: cipher = EVP_aes_128_cbc(); break;
    case 24: cipher = EVP_aes_192_cbc(); break;
    case 32: cipher = EVP_aes_256_cbc(); break;
    default:
      Fail("AES key must be 16, 24 or 32 bytes long, not " + std::to_string(key.size()));
  }
  if (iv.size() != 16)
    Fail("AES-CBC initialisation vector must be 16 bytes long, not " + std::to_string(iv.size()));
  return cipher;
}

std::string Run(std::string_view data, std::string_view key, std::string_view iv, bool encrypt) {
  const EVP_CIPHER* cipher = CipherFor(key, iv);
  if (!encrypt && data.size() % 16 != 0)
    Fail("AES-CBC input length " + std::to_string(data.size()) +
         " is not a multiple of the 16-byte block");
  // Zero passes the multiple-of-16 test above, but padded ciphertext holds at least one block.
  if (!encrypt && data.empty()) Fail("AES-CBC input is empty");
  // EVP counts lengths in int; the margin of 32 keeps the cast below and the sum of written and
  // tail within range.
  if (data.size() > static_cast<std::size_t>(std::numeric_limits<int>::max() - 32))
    Fail("AES-CBC input too large");

  std::unique_ptr<EVP_CIPHER_CTX, CipherCtxDeleter> ctx(EVP_CIPHER_CTX_new());
  if (!ctx) Fail("AES context could not be made");
  const auto* keyBytes = reinterpret_cast<const unsigned char*>(key.data());
  const auto* ivBytes = reinterpret_cast<const unsigned char*>(iv.data());
  if (EVP_CipherInit_ex(ctx.get(), cipher, nullptr, keyBytes, ivBytes, encrypt ? 1 : 0) != 1)
    Fail("AES set-up failed");
  EVP_CIPHER_CTX_set_padding(ctx.get(), 1);

  // Padding adds 1 to 16 bytes when encrypting, so one extra block is enough: 20 bytes become 32,
  // and 16 bytes also become 32. Decryption needs no more than the input size.
  std::string out(data.size() + 16, '\0');
  auto* outBytes = reinterpret_cast<unsigned char*>(out.data());
  int written = 0;
  if (EVP_CipherUpdate(ctx.get(), outBytes, &written,
                       reinterpret_cast<const unsigned char*>(data.data()),
                       static_cast<int>(data.size())) != 1)
    Fail(encrypt ? "AES encryption failed" : "AES decryption failed");
  int tail = 0;
  // The final step writes behind the bytes already produced. When decrypting, it holds back the
  // last block until here to check and strip its padding.
  if (EVP_CipherFinal_ex(ctx.get(), outBytes + written, &tail) != 1)
    Fail(encrypt ? "AES encryption failed"
                 : "AES decryption failed: bad padding (wrong key or IV, or damaged data)");
  // Cuts the buffer to the real length; without this the result would end in leftover zero bytes.
  out.resize(static_cast<std::size_t>(written + tail));
  return out;
}

}  // namespace

std::string AesCbcDecrypt(std::string_view data, std::string_view key, std::string_view iv) {
  return Run(data, key, iv, false);
}

std::string AesCbcEncrypt(std::string_view data, std::string_view key, std::string_view iv) {
  return Run(data, key, iv, true);
}

}  // namespace platform::crypto

// Build tool: encrypts a Lua script into a script assembly and signs it.
//   pack_script <in.lua> <out.bytes> <key> <iv> <signing-key.pem>
// Writes <out.bytes> (AES-CBC with PKCS7 padding; key of 16, 24 or 32 bytes, IV of 16 bytes)
// and <out.bytes>.sig (the detached Ed25519 signature of the encrypted bytes).

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

bool ReadFile(const char* path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

bool WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

int Fail(const char* what) {
  std::fprintf(stderr, "pack_script: %s\n", what);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) return Fail("usage: pack_script <in.lua> <out.bytes> <key> <iv> <signing-key.pem>");
  std::string plain;
  if (!ReadFile(argv[1], plain)) return Fail("cannot read the script");
  const std::string key = argv[3];
  const std::string iv = argv[4];
  const EVP_CIPHER* cipher = key.size() == 16 ? EVP_aes_128_cbc()
                             : key.size() == 24 ? EVP_aes_192_cbc()
                             : key.size() == 32 ? EVP_aes_256_cbc()
                                                : nullptr;
  if (!cipher) return Fail("the key is not 16, 24 or 32 bytes");
  if (iv.size() != 16) return Fail("the IV is not 16 bytes");

  std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
  std::string encrypted(plain.size() + 16, '\0');
  int n1 = 0, n2 = 0;
  if (!ctx ||
      EVP_EncryptInit_ex(ctx.get(), cipher, nullptr, reinterpret_cast<const unsigned char*>(key.data()),
                         reinterpret_cast<const unsigned char*>(iv.data())) != 1 ||
      EVP_EncryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(encrypted.data()), &n1,
                        reinterpret_cast<const unsigned char*>(plain.data()), static_cast<int>(plain.size())) != 1 ||
      EVP_EncryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(encrypted.data()) + n1, &n2) != 1)
    return Fail("encryption failed");
  encrypted.resize(static_cast<size_t>(n1 + n2));

  FILE* pem = std::fopen(argv[5], "rb");
  if (!pem) return Fail("cannot read the signing key");
  EVP_PKEY* pkey = PEM_read_PrivateKey(pem, nullptr, nullptr, nullptr);
  std::fclose(pem);
  if (!pkey) return Fail("the signing key is not a PEM private key");
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> keyGuard(pkey, EVP_PKEY_free);
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> md(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  size_t sigLen = 64;
  std::string signature(sigLen, '\0');
  if (!md || EVP_DigestSignInit(md.get(), nullptr, nullptr, nullptr, pkey) != 1 ||
      EVP_DigestSign(md.get(), reinterpret_cast<unsigned char*>(signature.data()), &sigLen,
                     reinterpret_cast<const unsigned char*>(encrypted.data()), encrypted.size()) != 1)
    return Fail("signing failed (the key must be an Ed25519 key)");
  signature.resize(sigLen);

  if (!WriteFile(argv[2], encrypted) || !WriteFile(std::string(argv[2]) + ".sig", signature))
    return Fail("cannot write the output");
  return 0;
}

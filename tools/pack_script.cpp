// Build tool: encrypts a Lua script into a script assembly and signs it.
//   pack_script <in.lua> <out.bytes> <key> <iv> <signing-key.pem>
// Writes <out.bytes> (AES-CBC with PKCS7 padding; key of 16, 24 or 32 bytes, IV of 16 bytes)
// and <out.bytes>.sig (the detached Ed25519 signature of the encrypted bytes).

#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/crypto/script_pack.h"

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
  std::string pem;
  if (!ReadFile(argv[5], pem)) return Fail("cannot read the signing key");
  platform::crypto::PackedScript packed;
  try {
    packed = platform::crypto::PackScript(plain, argv[3], argv[4], pem);
  } catch (const std::exception& e) {
    return Fail(e.what());
  }
  if (!WriteFile(argv[2], packed.bytes) || !WriteFile(std::string(argv[2]) + ".sig", packed.signature))
    return Fail("cannot write the output");
  return 0;
}

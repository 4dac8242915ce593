#include <gtest/gtest.h>

#include <openssl/err.h>

#include "platform/crypto/aes.h"
#include "platform/crypto/ed25519.h"
#include "platform/crypto/script_pack.h"

namespace crypto = platform::crypto;

namespace {

std::string Unhex(std::string_view hex) { return crypto::HexDecode(hex).value(); }

// RFC 8032 section 7.1, tests 1 and 2.
const std::string kKey1 = Unhex("d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a");
const std::string kSig1 = Unhex(
    "e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e065224901555fb8821590a33bacc61e39701cf9b46bd25bf5f0595bbe24655141438e7a100b");
const std::string kKey2 = Unhex("3d4017c3e843895a92b70aa74d1b7ebc9c982ccf2ec4968cc0cd55f12af4660c");
const std::string kSig2 = Unhex(
    "92a009a9f0d4cab8720e820b5f642540a2b27b5416503f8fb3762223ebdb69da085ac1e43e15996e458f3613d0f11d8c387b2eaeb4302aeeb00d291612bb0c00");

// The secret key of RFC 8032 test 1 as PKCS#8 PEM, and an X25519 key (right curve family, wrong use).
const std::string kPem1 =
    "-----BEGIN PRIVATE KEY-----\n"
    "MC4CAQAwBQYDK2VwBCIEIJ1hsZ3v/VpguoRK9JLsLMREScVpezJpGXA7rAMcrn9g\n"
    "-----END PRIVATE KEY-----\n";
const std::string kX25519Pem =
    "-----BEGIN PRIVATE KEY-----\n"
    "MC4CAQAwBQYDK2VuBCIEIMB/tomSeLjAEczymSdujlnmWF5OoEDwBMlCC2/CqdNm\n"
    "-----END PRIVATE KEY-----\n";

}  // namespace

TEST(Ed25519, Rfc8032VectorsVerify) {
  EXPECT_TRUE(crypto::Ed25519Verify("", kSig1, kKey1));
  EXPECT_TRUE(crypto::Ed25519Verify("\x72", kSig2, kKey2));
}

TEST(Ed25519, TamperingAndWrongShapesFail) {
  std::string flipped = kSig2;
  flipped[10] ^= 0x01;
  struct Case {
    const char* what;
    std::string message, signature, key;
  };
  const Case cases[] = {
      {"tampered message", "\x73", kSig2, kKey2},
      {"flipped signature bit", "\x72", flipped, kKey2},
      {"other key", "\x72", kSig2, kKey1},
      {"signature 63 bytes", "\x72", kSig2.substr(0, 63), kKey2},
      {"signature 65 bytes", "\x72", kSig2 + "x", kKey2},
      {"key 31 bytes", "\x72", kSig2, kKey2.substr(0, 31)},
      {"key 33 bytes", "\x72", kSig2, kKey2 + "x"},
      {"empty signature and key", "\x72", "", ""},
      {"key not a curve point", "\x72", kSig2, std::string(32, '\xff')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(crypto::Ed25519Verify(c.message, c.signature, c.key));
  }
  // A failure leaves nothing behind that spoils the next check.
  EXPECT_TRUE(crypto::Ed25519Verify("\x72", kSig2, kKey2));
}

TEST(Ed25519, SigningMatchesTheRfc8032Vector) {
  EXPECT_EQ(crypto::Ed25519Sign("", kPem1), kSig1);
  const std::string message = "the encrypted bytes";
  EXPECT_TRUE(crypto::Ed25519Verify(message, crypto::Ed25519Sign(message, kPem1), kKey1));
}

TEST(Ed25519, SigningWithAnUnusableKeyThrowsWithoutTheKey) {
  struct Case {
    const char* what;
    std::string pem;
  };
  const Case cases[] = {
      {"empty", ""},
      {"not PEM", "MC4CAQAwBQYDK2VwBCIEIJ1hsZ3v/VpguoRK9JLsLMREScVpezJpGXA7rAMcrn9g"},
      {"cut short", kPem1.substr(0, 40)},
      {"an X25519 key", kX25519Pem},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      crypto::Ed25519Sign("m", c.pem);
      ADD_FAILURE() << "no error";
    } catch (const crypto::Ed25519Error& e) {
      EXPECT_EQ(std::string(e.what()).find("MC4CAQ"), std::string::npos);
    }
    EXPECT_EQ(ERR_peek_error(), 0u);
  }
}

TEST(ScriptPack, PackedScriptDecryptsBackAndItsSignatureCoversTheEncryptedBytes) {
  const std::string key(32, 'k'), iv(16, 'i');
  const std::string lua = "answer = 42";
  auto packed = crypto::PackScript(lua, key, iv, kPem1);
  EXPECT_NE(packed.bytes, lua);
  EXPECT_EQ(crypto::AesCbcDecrypt(packed.bytes, key, iv), lua);
  EXPECT_TRUE(crypto::Ed25519Verify(packed.bytes, packed.signature, kKey1));
  EXPECT_FALSE(crypto::Ed25519Verify(lua, packed.signature, kKey1));
}

TEST(ScriptPack, BadKeyIvOrSigningKeyThrow) {
  EXPECT_THROW(crypto::PackScript("x", std::string(31, 'k'), std::string(16, 'i'), kPem1), crypto::AesError);
  EXPECT_THROW(crypto::PackScript("x", std::string(32, 'k'), std::string(15, 'i'), kPem1), crypto::AesError);
  EXPECT_THROW(crypto::PackScript("x", std::string(32, 'k'), std::string(16, 'i'), kX25519Pem),
               crypto::Ed25519Error);
}

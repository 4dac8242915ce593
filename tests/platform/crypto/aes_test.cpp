#include <gtest/gtest.h>

#include "platform/crypto/aes.h"
#include "platform/crypto/hex.h"

namespace crypto = platform::crypto;

namespace {

std::string Unhex(std::string_view hex) { return crypto::HexDecode(hex).value(); }

const std::string kIv = Unhex("000102030405060708090a0b0c0d0e0f");

}  // namespace

TEST(AesCbc, NistKnownAnswers) {
  // SP 800-38A F.2.1 and F.2.5, first block; PKCS7 then adds one whole padding block.
  const std::string plain = Unhex("6bc1bee22e409f96e93d7e117393172a");
  const std::pair<const char*, const char*> cases[] = {
      {"2b7e151628aed2a6abf7158809cf4f3c", "7649abac8119b246cee98e9b12e9197d"},
      {"603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4", "f58c4c04d6e5f1ba779eabfb5f7bfbd6"},
  };
  for (const auto& [key, cipher] : cases) {
    SCOPED_TRACE(key);
    const std::string out = crypto::AesCbcEncrypt(plain, Unhex(key), kIv);
    ASSERT_EQ(out.size(), 32u);
    EXPECT_EQ(crypto::HexEncode(out.substr(0, 16)), cipher);
    EXPECT_EQ(crypto::AesCbcDecrypt(out, Unhex(key), kIv), plain);
  }
}

TEST(AesCbc, RoundTripsEveryKeySizeAndLength) {
  for (const std::size_t keySize : {16u, 24u, 32u}) {
    const std::string key(keySize, 'k');
    for (const std::size_t length : {0u, 1u, 15u, 16u, 17u, 1000u}) {
      SCOPED_TRACE(::testing::Message() << keySize << "/" << length);
      std::string plain(length, '\0');
      for (std::size_t i = 0; i < length; ++i) plain[i] = static_cast<char>(i * 31);
      const std::string sealed = crypto::AesCbcEncrypt(plain, key, "0123456789abcdef");
      EXPECT_EQ(sealed.size(), (length / 16 + 1) * 16);
      EXPECT_EQ(crypto::AesCbcDecrypt(sealed, key, "0123456789abcdef"), plain);
    }
  }
}

TEST(AesCbc, KeyAndIvLengthsAreCheckedAndNeverEchoed) {
  struct Case {
    std::size_t key, iv;
    bool ok;
  };
  const Case cases[] = {
      {16, 15, false}, {16, 16, true}, {16, 17, false}, {16, 0, false},
      {20, 16, false}, {24, 16, true}, {32, 16, true},  {0, 16, false}, {33, 16, false},
  };
  const std::string block(16, 'c');
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "key " << c.key << " iv " << c.iv);
    const std::string key(c.key, 'K');
    const std::string iv(c.iv, 'V');
    if (c.ok) {
      EXPECT_EQ(crypto::AesCbcDecrypt(crypto::AesCbcEncrypt("x", key, iv), key, iv), "x");
      continue;
    }
    for (const bool encrypt : {true, false}) {
      try {
        encrypt ? crypto::AesCbcEncrypt("x", key, iv) : crypto::AesCbcDecrypt(block, key, iv);
        ADD_FAILURE() << "no AesError, encrypt " << encrypt;
      } catch (const crypto::AesError& e) {
        const std::string what = e.what();
        EXPECT_EQ(what.find("KKKK"), std::string::npos) << what;
        EXPECT_EQ(what.find("VVVV"), std::string::npos) << what;
      }
    }
  }
}

TEST(AesCbc, BadCiphertextThrows) {
  const std::string key(32, 'k'), iv(16, 'v');
  // The first cipher block alone decrypts to the first plain block, whose last byte 0x00
  // is not a valid PKCS7 pad.
  std::string plain(32, 'p');
  plain[15] = '\0';
  const std::string firstBlock = crypto::AesCbcEncrypt(plain, key, iv).substr(0, 16);
  const std::string bad[] = {firstBlock, firstBlock.substr(0, 15), std::string(), std::string(17, 'c')};
  for (const auto& data : bad) {
    SCOPED_TRACE(data.size());
    EXPECT_THROW(crypto::AesCbcDecrypt(data, key, iv), crypto::AesError);
  }
}

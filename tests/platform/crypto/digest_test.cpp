#include <gtest/gtest.h>

#include <string>

#include "platform/crypto/crc32.h"
#include "platform/crypto/hex.h"
#include "platform/crypto/hmac.h"
#include "platform/crypto/md5.h"
#include "platform/crypto/sha1.h"

namespace crypto = platform::crypto;

namespace {

template <std::size_t N>
std::string Hex(const std::array<std::uint8_t, N>& bytes) {
  return crypto::HexEncode(std::string_view(reinterpret_cast<const char*>(bytes.data()), N));
}

std::string Unhex(std::string_view hex) { return crypto::HexDecode(hex).value(); }

struct DigestCase {
  std::string input;
  const char* md5;
  const char* sha1;
};

}  // namespace

TEST(Digest, KnownAnswers) {
  const std::string million(1000000, 'a');
  // RFC 1321 appendix A.5; FIPS 180 / RFC 3174 examples for SHA-1.
  const DigestCase cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
      {"a", "0cc175b9c0f1b6a831c399e269772661", "86f7e437faa5a7fce15d1ddcb9eaeaea377667b8"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72", "a9993e364706816aba3e25717850c26c9cd0d89d"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0", "c12252ceda8be8994d5fa0290a47231c1d16aae3"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "8215ef0796a20bcaaae116d3876c664a",
       "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a", "50abf5706a150990a08b2c5ea40fa0e585554732"},
      {million, "7707d6ae4e027c70eea2a935c2296f21", "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input.substr(0, 20));
    EXPECT_EQ(Hex(crypto::Md5(c.input)), c.md5);
    EXPECT_EQ(crypto::Md5Hex(c.input, false), c.md5);
    EXPECT_EQ(Hex(crypto::Sha1(c.input)), c.sha1);
    EXPECT_EQ(crypto::Sha1Hex(c.input, false), c.sha1);
  }
  EXPECT_EQ(crypto::Md5Hex("abc", true), "900150983CD24FB0D6963F7D28E17F72");
  EXPECT_EQ(crypto::Sha1Hex("abc", true), "A9993E364706816ABA3E25717850C26C9CD0D89D");
  // Bytes, not C strings: an embedded NUL is hashed.
  EXPECT_NE(crypto::Md5Hex(std::string("a\0b", 3), false), crypto::Md5Hex("a", false));
}

TEST(Digest, StreamsMatchOneShotWhateverTheChunking) {
  std::string data;
  for (int i = 0; i < 5000; ++i) data.push_back(static_cast<char>(i * 7 % 256));
  for (const std::size_t chunk : {1u, 63u, 64u, 65u, 4096u}) {
    SCOPED_TRACE(chunk);
    crypto::Md5Stream md5;
    crypto::Sha1Stream sha1;
    for (std::size_t at = 0; at < data.size(); at += chunk) {
      md5.Update(std::string_view(data).substr(at, chunk));
      sha1.Update(std::string_view(data).substr(at, chunk));
    }
    EXPECT_EQ(md5.Final(), crypto::Md5(data));
    EXPECT_EQ(sha1.Final(), crypto::Sha1(data));
  }
}

TEST(Digest, StreamStartsAfreshAfterFinal) {
  crypto::Md5Stream md5;
  md5.Update("leftover");
  md5.Final();
  md5.Update("abc");
  EXPECT_EQ(md5.FinalHex(true), "900150983CD24FB0D6963F7D28E17F72");

  crypto::Sha1Stream sha1;
  sha1.Update("leftover");
  crypto::Sha1Stream moved = std::move(sha1);
  EXPECT_EQ(moved.FinalHex(false), crypto::Sha1Hex("leftover", false));
  sha1.Update("abc");  // a moved-from stream is usable, not a crash
  EXPECT_EQ(sha1.FinalHex(false), "a9993e364706816aba3e25717850c26c9cd0d89d");
}

TEST(HmacSha1, Rfc2202Vectors) {
  struct Case {
    std::string key, data;
    const char* mac;
  };
  const Case cases[] = {
      {std::string(20, '\x0b'), "Hi There", "b617318655057264e28bc0b6fb378c8ef146be00"},
      {"Jefe", "what do ya want for nothing?", "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79"},
      {std::string(20, '\xaa'), std::string(50, '\xdd'), "125d7342b9ac11cd91a39af48aa17b4f63f175d3"},
      {Unhex("0102030405060708090a0b0c0d0e0f10111213141516171819"), std::string(50, '\xcd'),
       "4c9007f4026250c6bc8414f9bf50c86c2d7235da"},
      {std::string(20, '\x0c'), "Test With Truncation", "4c1a03424b55e07fe7f27be1d58bb9324a9a5a04"},
      {std::string(80, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
       "aa4ae5e15272d00e95705637ce8a3b55ed402112"},
      {std::string(80, '\xaa'), "Test Using Larger Than Block-Size Key and Larger Than One Block-Size Data",
       "e8e99d0f45237d786d6bbaa7965c7808bbff1a91"},
      // empty key and data: the well-known HMAC-SHA1("", "")
      {"", "", "fbdb1d1b18aa6c08324b7d64b71fb76370690e1d"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mac);
    EXPECT_EQ(Hex(crypto::HmacSha1(c.key, c.data)), c.mac);
  }
}

TEST(Crc32, CheckValueEmptyAndContinuation) {
  EXPECT_EQ(crypto::Crc32("123456789"), 0xCBF43926u);
  EXPECT_EQ(crypto::Crc32(""), 0u);
  EXPECT_EQ(crypto::Crc32("56789", crypto::Crc32("1234")), 0xCBF43926u);
  EXPECT_EQ(crypto::Crc32(std::string(1, '\0')), 0xD202EF8Du);
}

#include <gtest/gtest.h>

#include "platform/crypto/base64.h"
#include "platform/crypto/hex.h"

namespace crypto = platform::crypto;

TEST(Base64, Rfc4648VectorsBothWays) {
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
  };
  for (const auto& [plain, encoded] : cases) {
    SCOPED_TRACE(plain);
    EXPECT_EQ(crypto::Base64Encode(plain), encoded);
    EXPECT_EQ(crypto::Base64Decode(encoded), plain);
    EXPECT_EQ(crypto::Base64UrlEncode(plain), encoded);
    EXPECT_EQ(crypto::Base64UrlDecode(encoded), plain);
  }
}

TEST(Base64, UrlSafeAlphabetAndBinaryRoundTrip) {
  const std::string bytes("\xfb\xff\xfe\x00\x3e", 5);
  EXPECT_EQ(crypto::Base64Encode(bytes), "+//+AD4=");
  EXPECT_EQ(crypto::Base64UrlEncode(bytes), "-__-AD4=");
  EXPECT_EQ(crypto::Base64UrlDecode("-__-AD4="), bytes);
  EXPECT_EQ(crypto::Base64UrlEncode("\xff"), "_w==");  // one byte: two "="

  std::string all;
  for (int i = 0; i < 256; ++i) all.push_back(static_cast<char>(i));
  EXPECT_EQ(crypto::Base64Decode(crypto::Base64Encode(all)), all);
  EXPECT_EQ(crypto::Base64UrlDecode(crypto::Base64UrlEncode(all)), all);
}

TEST(Base64, StrictDecodingRejects) {
  const char* bad[] = {
      "Zg",        // padding missing
      "Zg=",       // padding short
      "Z===",      // too much padding
      "====",      // padding only
      "Zm9v=",     // length not a multiple of 4
      "Zg==Zg==",  // padding in the middle
      "Zm=v",      // "=" inside a group
      "Zm 9v",     // white space
      "Zm9v\n",    // line break
      "Zm9*",      // outside the alphabet
      "Zm9-",      // URL alphabet in the standard decoder
  };
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    EXPECT_EQ(crypto::Base64Decode(text), std::nullopt);
  }
  EXPECT_EQ(crypto::Base64UrlDecode("_w"), std::nullopt);
  EXPECT_EQ(crypto::Base64UrlDecode("Zm9*"), std::nullopt);
}

TEST(Hex, EncodeDecodeAndRejects) {
  EXPECT_EQ(crypto::HexEncode(std::string("\x00\xab\x7f", 3)), "00ab7f");
  EXPECT_EQ(crypto::HexEncode("\xab", true), "AB");
  EXPECT_EQ(crypto::HexDecode("00aB7F"), std::string("\x00\xab\x7f", 3));
  EXPECT_EQ(crypto::HexDecode(""), "");
  for (const char* text : {"abc", "0g", "+1", " 01"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(crypto::HexDecode(text), std::nullopt);
  }
}

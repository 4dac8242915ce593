#include <gtest/gtest.h>

#include <set>

#include "platform/crypto/guid.h"

namespace crypto = platform::crypto;

TEST(Guid, FormatsBytesInOrder) {
  std::array<std::uint8_t, 16> bytes{};
  for (int i = 0; i < 16; ++i) bytes[i] = static_cast<std::uint8_t>(i * 17);
  EXPECT_EQ(crypto::GuidToString(bytes), "00112233-4455-6677-8899-aabbccddeeff");
}

TEST(Guid, NewGuidsAreVersion4TextsAndDistinct) {
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) {
    const std::string guid = crypto::NewGuid();
    ASSERT_EQ(guid.size(), 36u) << guid;
    for (std::size_t k = 0; k < guid.size(); ++k) {
      if (k == 8 || k == 13 || k == 18 || k == 23) {
        ASSERT_EQ(guid[k], '-') << guid;
      } else {
        ASSERT_TRUE(std::isxdigit(static_cast<unsigned char>(guid[k])) &&
                    !std::isupper(static_cast<unsigned char>(guid[k])))
            << guid;
      }
    }
    EXPECT_EQ(guid[14], '4') << guid;
    EXPECT_NE(std::string("89ab").find(guid[19]), std::string::npos) << guid;
    seen.insert(guid);
  }
  EXPECT_EQ(seen.size(), 200u);
}

/*
 * Checks the upload code's CRC-32, SHA-1 and MD5 against known answers and against the platform's
 * own implementations. The known answers pin down the algorithms; seeded random data then compares
 * implementations where lengths are awkward, such as split writes, a file with a short tail and
 * the edges of MD5 padding.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <string>

#include "platform/crypto/crc32.h"
#include "platform/crypto/hex.h"
#include "support/engine_fixture.h"
#include "upload/crc32.h"
#include "upload/hashing.h"
#include "upload/upload_errors.h"

using namespace orlimet::Skyvault;

namespace {

// The standard fixes mt19937's sequence, so a seed gives the same bytes in each run and a failure
// can be repeated.
std::string RandomBytes(std::size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  std::string s(n, '\0');
  for (auto& c : s) c = static_cast<char>(gen() & 0xFF);
  return s;
}

TEST(SkyvaultCrc32, StandardCheckValues) {
  EXPECT_EQ(CRC32::CheckSumBytes(""), 0u);
  EXPECT_EQ(CRC32::CheckSumBytes("123456789"), 0xCBF43926u);
  EXPECT_EQ(CRC32::CheckSumBytes("The quick brown fox jumps over the lazy dog"), 0x414FA339u);
  const CRC32 crc;
  EXPECT_EQ(crc.Sum(), 0u);
  EXPECT_EQ(crc.Table[1], 0x77073096u);
  EXPECT_EQ(crc.Table[255], 0x2D02EF8Du);
}

TEST(SkyvaultCrc32, WritesInPiecesAddUpToTheWhole) {
  const std::string data = RandomBytes(10000, 7);
  for (int split : {0, 1, 4999, 9999, 10000}) {
    CRC32 crc;
    crc.Write(data, 0, split);
    crc.Write(data, split, static_cast<int>(data.size()) - split);
    EXPECT_EQ(crc.Sum(), CRC32::CheckSumBytes(data)) << split;
  }
  EXPECT_EQ(CRC32::CheckSumBytes(data), platform::crypto::Crc32(data));
  // Offset 2 and count 9 cut "123456789" out of the 13 bytes, hence the check value from above.
  EXPECT_EQ(CRC32::CheckSumSlice("xx123456789yy", 2, 9), 0xCBF43926u);
  const CRC32 crc;
  // The finished sum of bytes 0 to 9 is the start value for bytes 10 to 99, so sums can be chained
  // without a CRC32 object.
  EXPECT_EQ(CRC32::Update(CRC32::Update(0, crc.Table, data, 0, 10), crc.Table, data, 10, 90),
            platform::crypto::Crc32(data.substr(0, 100)));
}

TEST(SkyvaultCrc32, SlicesOutsideTheBytesAreRefused) {
  // For the three bytes of "abc", {3, 1} runs one past the end, {4, 0} starts beyond it though it
  // reads nothing, and {1, INT32_MAX} overflows an int if offset and count are added. Offset 3
  // with count 0 is still allowed, as the last line shows.
  const std::pair<int, int> bad[] = {{-1, 1}, {0, -1}, {0, 4}, {3, 1}, {4, 0}, {1, INT32_MAX}};
  for (const auto& [offset, count] : bad) {
    CRC32 crc;
    EXPECT_THROW(crc.Write("abc", offset, count), ArgumentOutOfRangeError) << offset << "," << count;
    // A refused write leaves the running sum as it was.
    EXPECT_EQ(crc.Sum(), 0u);
  }
  EXPECT_EQ(CRC32::CheckSumSlice("abc", 3, 0), 0u);
}

TEST(SkyvaultCrc32, FilesAreReadInBlocks) {
  testing_support::TempDir dir;
  const std::string data = RandomBytes(32768 * 3 + 17, 11);
  const std::string path = dir.str() + "/big.bin";
  std::ofstream(path, std::ios::binary) << data;
  EXPECT_EQ(CRC32::checkSumFile(path), platform::crypto::Crc32(data));
  const std::string empty = dir.str() + "/empty.bin";
  std::ofstream(empty, std::ios::binary).flush();
  EXPECT_EQ(CRC32::checkSumFile(empty), 0u);
  EXPECT_THROW(CRC32::checkSumFile(dir.str() + "/missing.bin"), FileReadError);
  EXPECT_THROW(CRC32::checkSumFile(dir.str()), FileReadError);
}

TEST(SkyvaultHashing, Sha1AndMd5KnownAnswers) {
  EXPECT_EQ(platform::crypto::HexEncode(std::string_view(
                reinterpret_cast<const char*>(Hashing::CalcSHA1("abc").data()), 20)),
            "a9993e364706816aba3e25717850c26c9cd0d89d");
  const std::pair<std::string, std::string> md5[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"名字é", "e48e190875681a07806dbba56339ebd5"},
  };
  for (const auto& [text, hex] : md5) {
    EXPECT_EQ(Hashing::CalcMD5(text), hex) << text;
    EXPECT_EQ(Hashing::CalcMD5X(text), hex) << text;
  }
}

TEST(SkyvaultHashing, OwnMd5AgreesWithThePlatformsAtEveryPaddingBoundary) {
  const std::string data = RandomBytes(300, 3);
  // Padding adds one byte and an 8-byte length, then fills up to 64. So 55 bytes still fit one
  // block (55 + 1 + 8 = 64) and 56 need a second; 119 and 120 are the same edge one block later.
  for (std::size_t n : {1u, 55u, 56u, 57u, 63u, 64u, 65u, 119u, 120u, 128u, 300u})
    EXPECT_EQ(Hashing::CalcMD5X(data.substr(0, n)), Hashing::CalcMD5(data.substr(0, n))) << n;
}

}  // namespace

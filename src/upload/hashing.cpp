#include "upload/hashing.h"

#include <cstring>

#include "platform/crypto/hex.h"
#include "platform/crypto/md5.h"
#include "platform/crypto/sha1.h"

namespace orlimet::Skyvault {

namespace {

// MD5 after RFC 1321, on 32-bit words.
class Md5 {
 public:
  std::array<std::uint8_t, 16> Digest(std::string_view data) {
    const std::uint64_t bitLength = static_cast<std::uint64_t>(data.size()) * 8u;
    std::size_t at = 0;
    for (; data.size() - at >= 64; at += 64) Block(reinterpret_cast<const std::uint8_t*>(data.data()) + at);
    // The tail, the 0x80 marker, zeros and the bit length, in one or two blocks.
    std::uint8_t tail[128] = {};
    const std::size_t rest = data.size() - at;
    if (rest) std::memcpy(tail, data.data() + at, rest);
    tail[rest] = 0x80;
    const std::size_t tailLength = rest < 56 ? 64 : 128;
    for (int i = 0; i < 8; ++i) tail[tailLength - 8 + i] = static_cast<std::uint8_t>(bitLength >> (8 * i));
    for (std::size_t b = 0; b < tailLength; b += 64) Block(tail + b);

    std::array<std::uint8_t, 16> out{};
    const std::uint32_t words[4] = {a_, b_, c_, d_};
    for (int w = 0; w < 4; ++w)
      for (int i = 0; i < 4; ++i) out[w * 4 + i] = static_cast<std::uint8_t>(words[w] >> (8 * i));
    return out;
  }

 private:
  static std::uint32_t Rotl(std::uint32_t x, int s) { return (x << s) | (x >> (32 - s)); }

  void Block(const std::uint8_t* p) {
    static constexpr std::uint32_t kK[64] = {
        0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
        0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
        0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
        0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
        0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
        0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
        0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
        0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};
    static constexpr int kS[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                                   5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                                   4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                                   6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};
    std::uint32_t m[16];
    for (int i = 0; i < 16; ++i)
      m[i] = static_cast<std::uint32_t>(p[i * 4]) | static_cast<std::uint32_t>(p[i * 4 + 1]) << 8 |
             static_cast<std::uint32_t>(p[i * 4 + 2]) << 16 | static_cast<std::uint32_t>(p[i * 4 + 3]) << 24;
    std::uint32_t a = a_, b = b_, c = c_, d = d_;
    for (int i = 0; i < 64; ++i) {
      std::uint32_t f;
      int g;
      if (i < 16) {
        f = (b & c) | (~b & d);
        g = i;
      } else if (i < 32) {
        f = (d & b) | (~d & c);
        g = (5 * i + 1) % 16;
      } else if (i < 48) {
        f = b ^ c ^ d;
        g = (3 * i + 5) % 16;
      } else {
        f = c ^ (b | ~d);
        g = (7 * i) % 16;
      }
      const std::uint32_t next = b + Rotl(a + f + kK[i] + m[g], kS[i]);
      a = d;
      d = c;
      c = b;
      b = next;
    }
    a_ += a;
    b_ += b;
    c_ += c;
    d_ += d;
  }

  std::uint32_t a_ = 0x67452301, b_ = 0xefcdab89, c_ = 0x98badcfe, d_ = 0x10325476;
};

}  // namespace

std::array<std::uint8_t, 20> Hashing::CalcSHA1(std::string_view data) { return platform::crypto::Sha1(data); }

std::string Hashing::CalcMD5(std::string_view str) { return platform::crypto::Md5Hex(str, false); }

std::string Hashing::CalcMD5X(std::string_view str) {
  const auto digest = Md5().Digest(str);
  return platform::crypto::HexEncode(
      std::string_view(reinterpret_cast<const char*>(digest.data()), digest.size()), false);
}

}  // namespace orlimet::Skyvault

#include <gtest/gtest.h>
#include <stb_image.h>
#include <stb_image_write.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/texture.h"

namespace {

using platform::engine::Color32;
using platform::engine::Texture2D;
using platform::engine::TextureError;

constexpr Color32 kRed{255, 0, 0, 255};
constexpr Color32 kBlue{0, 0, 255, 255};

// An image in file order (top row first): the top half red, the bottom half blue.
std::vector<unsigned char> TopRedBottomBlue(int w, int h) {
  std::vector<unsigned char> rgba;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const Color32 c = y < h / 2 ? kRed : kBlue;
      rgba.insert(rgba.end(), {c.r, c.g, c.b, c.a});
    }
  return rgba;
}

void Append(void* context, void* data, int size) {
  auto* out = static_cast<std::string*>(context);
  out->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

// Written by another encoder than the one under test, so that the row order is checked.
std::string ReferencePng(int w, int h) {
  std::string out;
  auto rgba = TopRedBottomBlue(w, h);
  stbi_write_png_to_func(&Append, &out, w, h, 4, rgba.data(), w * 4);
  return out;
}

std::string ReferenceJpeg(int w, int h) {
  std::string out;
  auto rgba = TopRedBottomBlue(w, h);
  stbi_write_jpg_to_func(&Append, &out, w, h, 4, rgba.data(), 100);
  return out;
}

void BigEndian32(std::string& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xff);
}

void Chunk(std::string& png, const std::string& typeAndData) {
  BigEndian32(png, static_cast<std::uint32_t>(typeAndData.size() - 4));
  png += typeAndData;
  BigEndian32(png, static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(typeAndData.data()),
                                                     static_cast<uInt>(typeAndData.size()))));
}

// A small PNG file that announces a size and holds (almost) no pixels.
std::string PngHeaderOnly(std::uint32_t width, std::uint32_t height) {
  std::string png = "\x89PNG\r\n\x1a\n";
  std::string ihdr = "IHDR";
  BigEndian32(ihdr, width);
  BigEndian32(ihdr, height);
  ihdr += std::string("\x08\x06\x00\x00\x00", 5);  // 8-bit RGBA
  Chunk(png, ihdr);
  Chunk(png, std::string("IDAT\x78\x9c\x03\x00\x00\x00\x00\x01", 12));
  Chunk(png, "IEND");
  return png;
}

// A real JPEG whose frame header is patched to announce another width.
std::string JpegAnnouncingWidth(std::uint16_t width) {
  std::string jpeg = ReferenceJpeg(8, 8);
  const auto sof = jpeg.find("\xff\xc0", 0, 2);
  EXPECT_NE(sof, std::string::npos);
  jpeg[sof + 7] = static_cast<char>(width >> 8);
  jpeg[sof + 8] = static_cast<char>(width & 0xff);
  return jpeg;
}

bool Near(Color32 a, Color32 b, int tolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance &&
         a.a == b.a;
}

TEST(Texture2DTest, DecodedImagesHaveTheirTopRowAtTheTop) {
  struct Case {
    const char* kind;
    std::string bytes;
    int tolerance;
  };
  const Case cases[] = {{"PNG", ReferencePng(6, 4), 0}, {"JPEG", ReferenceJpeg(16, 16), 24}};
  for (const auto& c : cases) {
    auto texture = Texture2D::Decode(c.bytes);
    ASSERT_TRUE(texture) << c.kind;
    const int w = texture->width(), h = texture->height();
    EXPECT_EQ(texture->GetRawTextureData().size(), static_cast<std::size_t>(w * h * 4)) << c.kind;
    // (0, 0) is the bottom-left pixel.
    EXPECT_TRUE(Near(texture->GetPixel(1, 0), kBlue, c.tolerance)) << c.kind;
    EXPECT_TRUE(Near(texture->GetPixel(w - 2, h - 1), kRed, c.tolerance)) << c.kind;
  }
}

TEST(Texture2DTest, EncodeToPngKeepsEveryPixelAndTheRowOrder) {
  Texture2D texture(3, 2);
  texture.SetPixel(0, 0, kRed);                 // bottom left
  texture.SetPixel(2, 1, Color32(1, 2, 3, 4));  // top right, translucent
  const auto png = texture.EncodeToPNG();

  auto back = Texture2D::Decode(std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
  EXPECT_EQ(back->GetRawTextureData(), texture.GetRawTextureData());

  int w = 0, h = 0, n = 0;
  unsigned char* pixels = stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &w, &h, &n, 4);
  ASSERT_NE(pixels, nullptr);
  EXPECT_EQ(w, 3);
  EXPECT_EQ(h, 2);
  // In file order the top row comes first.
  EXPECT_EQ(Color32(pixels[2 * 4], pixels[2 * 4 + 1], pixels[2 * 4 + 2], pixels[2 * 4 + 3]), Color32(1, 2, 3, 4));
  EXPECT_EQ(Color32(pixels[3 * 4], pixels[3 * 4 + 1], pixels[3 * 4 + 2], pixels[3 * 4 + 3]), kRed);
  stbi_image_free(pixels);
}

TEST(Texture2DTest, BytesThatAreNoImageOrTooLargeAreRefused) {
  const std::string png = ReferencePng(4, 4);
  const std::string jpeg = ReferenceJpeg(8, 8);
  struct Case {
    const char* what;
    std::string bytes;
    const char* reason;
  };
  const Case cases[] = {
      {"empty", "", "not a PNG or JPEG"},
      {"text", "hello", "not a PNG or JPEG"},
      {"a GIF", "GIF89a\x01\x00\x01\x00", "not a PNG or JPEG"},
      {"a cut PNG", png.substr(0, png.size() / 2), "PNG image cannot be read"},
      {"a PNG signature only", png.substr(0, 8), "PNG image cannot be read"},
      {"a cut JPEG", jpeg.substr(0, 30), "JPEG image cannot be read"},
      // Refused from the header alone: no pixel memory is set aside for these.
      {"a PNG wider than the largest texture", PngHeaderOnly(Texture2D::kMaxSize + 1, 1), "largest texture"},
      {"a PNG of 100000 x 100000", PngHeaderOnly(100000, 100000), "largest texture"},
      {"a JPEG wider than the largest texture", JpegAnnouncingWidth(Texture2D::kMaxSize + 1), "largest texture"},
  };
  for (const auto& c : cases) {
    try {
      Texture2D::Decode(c.bytes);
      ADD_FAILURE() << c.what << " was decoded";
    } catch (const TextureError& e) {
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << c.what << ": " << e.what();
    }
  }
}

TEST(Texture2DTest, LoadImageReplacesTheTextureOnlyWithAnImage) {
  Texture2D texture(2, 2);
  texture.SetPixel(1, 1, kRed);
  const auto before = texture.GetRawTextureData();
  EXPECT_FALSE(texture.LoadImage("not an image"));
  EXPECT_EQ(texture.width(), 2);
  EXPECT_EQ(texture.GetRawTextureData(), before);

  EXPECT_TRUE(texture.LoadImage(ReferencePng(6, 4)));
  EXPECT_EQ(texture.width(), 6);
  EXPECT_EQ(texture.height(), 4);
  EXPECT_EQ(texture.GetPixel(0, 3), kRed);
}

TEST(Texture2DTest, SizesAndPixelsOutsideTheTextureAreErrors) {
  EXPECT_THROW(Texture2D(0, 4), TextureError);
  EXPECT_THROW(Texture2D(4, Texture2D::kMaxSize + 1), TextureError);
  EXPECT_THROW(Texture2D(2, 2, std::vector<std::uint8_t>(15)), TextureError);
  Texture2D texture(2, 2);
  EXPECT_THROW(texture.GetPixel(2, 0), std::out_of_range);
  EXPECT_THROW(texture.SetPixel(0, -1, kRed), std::out_of_range);
}

}  // namespace

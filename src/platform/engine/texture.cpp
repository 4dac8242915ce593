#include "platform/engine/texture.h"

#include <png.h>
#include <stb_image.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

namespace platform::engine {

namespace {

constexpr std::size_t kBytesPerPixel = 4;

bool StartsWith(std::string_view bytes, std::string_view magic) { return bytes.substr(0, magic.size()) == magic; }

void CheckSize(long long width, long long height) {
  if (width < 1 || height < 1) throw TextureError("a texture needs a width and a height of at least 1");
  if (width > Texture2D::kMaxSize || height > Texture2D::kMaxSize)
    throw TextureError("the image is " + std::to_string(width) + " x " + std::to_string(height) +
                       " pixels, more than the largest texture of " + std::to_string(Texture2D::kMaxSize) +
                       " on a side");
}

// The simplified libpng interface keeps its error jumps inside libpng: it reports failure
// by its result and a message, so no jump crosses a C++ frame.
struct PngImage {
  png_image image{};
  PngImage() { image.version = PNG_IMAGE_VERSION; }
  ~PngImage() { png_image_free(&image); }
  std::string Message() const { return image.message[0] ? std::string(image.message) : "damaged PNG data"; }
};

std::shared_ptr<Texture2D> DecodePng(std::string_view bytes) {
  PngImage png;
  if (!png_image_begin_read_from_memory(&png.image, bytes.data(), bytes.size()))
    throw TextureError("the PNG image cannot be read: " + png.Message());
  CheckSize(png.image.width, png.image.height);
  png.image.format = PNG_FORMAT_RGBA;
  const int width = static_cast<int>(png.image.width), height = static_cast<int>(png.image.height);
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * kBytesPerPixel);
  // A negative row stride writes the rows bottom-up, the engine's order.
  const png_int_32 stride = -static_cast<png_int_32>(static_cast<std::size_t>(width) * kBytesPerPixel);
  if (!png_image_finish_read(&png.image, nullptr, pixels.data(), stride, nullptr))
    throw TextureError("the PNG image cannot be read: " + png.Message());
  return std::make_shared<Texture2D>(width, height, std::move(pixels));
}

struct StbPixels {
  unsigned char* data = nullptr;
  ~StbPixels() { stbi_image_free(data); }
};

std::shared_ptr<Texture2D> DecodeJpeg(std::string_view bytes) {
  if (bytes.size() > static_cast<std::size_t>(INT_MAX)) throw TextureError("the JPEG image is too large");
  const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  const int length = static_cast<int>(bytes.size());
  int width = 0, height = 0, channels = 0;
  // The size is known from the header: an oversized image is refused before decoding.
  if (!stbi_info_from_memory(data, length, &width, &height, &channels))
    throw TextureError(std::string("the JPEG image cannot be read: ") + stbi_failure_reason());
  CheckSize(width, height);
  StbPixels decoded;
  int w = 0, h = 0;
  decoded.data = stbi_load_from_memory(data, length, &w, &h, &channels, static_cast<int>(kBytesPerPixel));
  if (!decoded.data) throw TextureError(std::string("the JPEG image cannot be read: ") + stbi_failure_reason());
  CheckSize(w, h);
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * kBytesPerPixel);
  const std::size_t row = static_cast<std::size_t>(w) * kBytesPerPixel;
  for (int y = 0; y < h; ++y)
    std::memcpy(pixels.data() + static_cast<std::size_t>(h - 1 - y) * row, decoded.data + static_cast<std::size_t>(y) * row,
                row);
  return std::make_shared<Texture2D>(w, h, std::move(pixels));
}

}  // namespace

Texture2D::Texture2D(int width, int height) : width_(width), height_(height) {
  CheckSize(width, height);
  pixels_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * kBytesPerPixel, 0);
}

Texture2D::Texture2D(int width, int height, std::vector<std::uint8_t> pixels)
    : width_(width), height_(height), pixels_(std::move(pixels)) {
  CheckSize(width, height);
  if (pixels_.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * kBytesPerPixel)
    throw TextureError("the pixel data does not match the texture's size");
}

Color32 Texture2D::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) throw std::out_of_range("pixel outside the texture");
  const std::uint8_t* p = pixels_.data() + (static_cast<std::size_t>(y) * width_ + x) * kBytesPerPixel;
  return {p[0], p[1], p[2], p[3]};
}

void Texture2D::SetPixel(int x, int y, Color32 color) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) throw std::out_of_range("pixel outside the texture");
  std::uint8_t* p = pixels_.data() + (static_cast<std::size_t>(y) * width_ + x) * kBytesPerPixel;
  p[0] = color.r;
  p[1] = color.g;
  p[2] = color.b;
  p[3] = color.a;
}

std::shared_ptr<Texture2D> Texture2D::Decode(std::string_view bytes) {
  if (StartsWith(bytes, "\x89PNG\r\n\x1a\n")) return DecodePng(bytes);
  if (StartsWith(bytes, "\xff\xd8\xff")) return DecodeJpeg(bytes);
  throw TextureError("the data is not a PNG or JPEG image");
}

bool Texture2D::LoadImage(std::string_view bytes) {
  std::shared_ptr<Texture2D> decoded;
  try {
    decoded = Decode(bytes);
  } catch (const TextureError&) {
    return false;
  }
  width_ = decoded->width_;
  height_ = decoded->height_;
  pixels_ = std::move(decoded->pixels_);
  return true;
}

std::vector<std::uint8_t> Texture2D::EncodeToPNG() const {
  PngImage png;
  png.image.width = static_cast<png_uint_32>(width_);
  png.image.height = static_cast<png_uint_32>(height_);
  png.image.format = PNG_FORMAT_RGBA;
  const png_int_32 stride = -static_cast<png_int_32>(static_cast<std::size_t>(width_) * kBytesPerPixel);
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&png.image, nullptr, &size, 0, pixels_.data(), stride, nullptr))
    throw TextureError("the texture cannot be encoded as PNG: " + png.Message());
  std::vector<std::uint8_t> out(size);
  if (!png_image_write_to_memory(&png.image, out.data(), &size, 0, pixels_.data(), stride, nullptr))
    throw TextureError("the texture cannot be encoded as PNG: " + png.Message());
  out.resize(size);
  return out;
}

}  // namespace platform::engine

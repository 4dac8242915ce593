#pragma once
// Textures with pixels: RGBA32, rows from the bottom up as the engine counts them. PNG and
// JPEG bytes decode into a texture; a texture encodes to PNG.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/color32.h"

namespace platform::engine {

// Bytes that are not a PNG or JPEG image this engine can take, or a texture that cannot be
// encoded. The text says why, never what the bytes held.
class TextureError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Texture2D {
 public:
  // The largest width or height the engine takes: a decoded image beyond it is refused
  // before any pixel memory is set aside.
  static constexpr int kMaxSize = 16384;

  // A texture of that size, every pixel transparent black. TextureError for a size below 1 or
  // above kMaxSize.
  Texture2D(int width, int height);
  // A texture holding these pixels (as GetRawTextureData gives them). TextureError for a bad
  // size or a pixel count that does not match it.
  Texture2D(int width, int height, std::vector<std::uint8_t> pixels);

  int width() const { return width_; }
  int height() const { return height_; }

  // (0, 0) is the bottom-left pixel. std::out_of_range outside the texture.
  Color32 GetPixel(int x, int y) const;
  void SetPixel(int x, int y, Color32 color);
  // width * height pixels of 4 bytes (r, g, b, a), the bottom row first.
  const std::vector<std::uint8_t>& GetRawTextureData() const { return pixels_; }

  // A new texture from PNG or JPEG bytes. TextureError for anything else, a damaged image
  // or one larger than kMaxSize either way.
  static std::shared_ptr<Texture2D> Decode(std::string_view bytes);
  // Replaces this texture's size and pixels with the image; false (texture unchanged) when
  // the bytes are not an image Decode takes.
  bool LoadImage(std::string_view bytes);

  // The texture as an 8-bit RGBA PNG file.
  std::vector<std::uint8_t> EncodeToPNG() const;

 private:
  int width_;
  int height_;
  std::vector<std::uint8_t> pixels_;
};

}  // namespace platform::engine

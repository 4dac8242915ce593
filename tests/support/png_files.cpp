/*
 * Makes PNG test images in memory with the engine's texture encoder; WritePng stores the bytes
 * from PngOf in a file and returns its path for direct use in a call.
 */
#include "support/png_files.h"

#include "platform/engine/file_io.h"
#include "platform/engine/texture.h"

namespace testing_support {

std::string PngOf(int w, int h, platform::engine::Color32 bottomLeft) {
  platform::engine::Texture2D texture(w, h);
  texture.SetPixel(0, 0, bottomLeft);
  const auto png = texture.EncodeToPNG();
  return std::string(png.begin(), png.end());
}

std::string WritePng(const std::string& path, int w, int h, platform::engine::Color32 bottomLeft) {
  platform::engine::WriteFileAtomically(path, PngOf(w, h, bottomLeft));
  return path;
}

}  // namespace testing_support

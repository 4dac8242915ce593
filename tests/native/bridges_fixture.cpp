#include "bridges_fixture.h"

#include <filesystem>
#include <thread>

#include "platform/engine/file_io.h"
#include "platform/engine/texture.h"

namespace bridges_test {

std::string WritePng(const std::string& path, int w, int h, platform::engine::Color32 bottomLeft) {
  platform::engine::Texture2D texture(w, h);
  texture.SetPixel(0, 0, bottomLeft);
  const auto png = texture.EncodeToPNG();
  platform::engine::WriteFileAtomically(path, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
  return path;
}

bool FramesUntil(platform::engine::Player& player, const std::function<bool()>& done, std::chrono::milliseconds bound) {
  const auto until = std::chrono::steady_clock::now() + bound;
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    player.RunFrame(0.25);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace bridges_test

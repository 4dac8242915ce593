/*
 * Translates between layer names, numbers and mask bits by searching a fixed table.
 */
#include "platform/ui/layer_mask.h"

#include <array>

namespace platform::ui {

namespace {
// The built-in layers; the others are unnamed.
constexpr std::array<std::string_view, LayerMask::kLayerCount> kNames = {
    "Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI",
};
}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
  // Table slots past the listed names hold empty views, which an empty name would match.
  if (name.empty()) return -1;
  for (int i = 0; i < kLayerCount; ++i)
    if (kNames[static_cast<size_t>(i)] == name) return i;
  return -1;
}

std::string LayerMask::LayerToName(int layer) {
  if (layer < 0 || layer >= kLayerCount) return {};
  return std::string(kNames[static_cast<size_t>(layer)]);
}

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
  unsigned mask = 0;
  for (auto n : names)
    if (int l = NameToLayer(n); l >= 0) mask |= 1u << l;
  return static_cast<int>(mask);
}

}  // namespace platform::ui

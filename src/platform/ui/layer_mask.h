#pragma once
// Scene-object layers by name. Layers are numbered 0 to 31; a mask has one bit per layer.

#include <initializer_list>
#include <string>
#include <string_view>

namespace platform::ui {

class LayerMask {
 public:
  static constexpr int kLayerCount = 32;

  // The layer of that name, or -1.
  static int NameToLayer(std::string_view name);
  // The layer's name; empty for an unnamed layer or a number outside 0..31.
  static std::string LayerToName(int layer);
  // The mask of the named layers; unknown names add nothing.
  static int GetMask(std::initializer_list<std::string_view> names);
};

}  // namespace platform::ui

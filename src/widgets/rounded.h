#pragma once
// Gives the graphic on its object a rounded-corner material made from a shader, sized to the
// object's rectangle.

#include <memory>

#include "platform/engine/object.h"
#include "platform/ui/material.h"

namespace orlimet {

class Rounded : public platform::engine::Component {
 public:
  float radius = 25;
  bool isHideLeft = true;
  std::shared_ptr<platform::ui::Shader> roundedShader;

  // A fresh material with "pic_size" = (width, height, 1 when isHideLeft else 0, radius) for
  // the graphic on this object; nothing without a shader.
  void Refresh();

  void Awake() override { Refresh(); }
  void OnEnable() override { Refresh(); }
  void OnApplicationFocus(bool focused) override { Refresh(); }
};

}  // namespace orlimet

#pragma once
// A graphic that draws nothing and only catches pointer hits over its rectangle.

#include "platform/ui/graphic.h"

namespace orlimet {

class Empty4Raycast : public platform::ui::MaskableGraphic {
 public:
  // Public only because the engine creates components; add it with AddComponent.
  Empty4Raycast() { useLegacyMeshGeneration = false; }

 protected:
  void OnPopulateMesh(platform::ui::VertexHelper& vh) override { vh.Clear(); }
};

}  // namespace orlimet

/*
 * Replaces the graphic's material with a new one on each refresh that finds a shader and a
 * rectangle.
 */
#include "widgets/rounded.h"

#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace orlimet {

using platform::ui::Material;
using platform::ui::MaskableGraphic;
using platform::ui::RectTransform;

void Rounded::Refresh() {
  if (!roundedShader) return;
  auto rt = GetComponent<RectTransform>().Lock();
  if (!rt) return;
  // The size is a snapshot: a later resize shows after the next Refresh.
  const auto size = rt->rect().size();
  auto material = std::make_shared<Material>(roundedShader);
  material->SetVector("pic_size", {size.x, size.y, isHideLeft ? 1.0f : 0.0f, radius});
  if (auto graphic = GetComponent<MaskableGraphic>().Lock()) graphic->SetMaterial(std::move(material));
}

}  // namespace orlimet

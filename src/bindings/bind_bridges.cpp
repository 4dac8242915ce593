#include <memory>
#include <utility>

#include "bindings/bindings.h"
#include "native/media_library.h"
#include "native/native_plugins.h"
#include "platform/engine/math_types.h"
#include "platform/engine/texture.h"
#include "platform/script/binder.h"

namespace orlimet {

namespace {

using Client::NativePlugin::ePickImageFinishReason;
using Client::NativePlugin::MediaLibrary;
using platform::engine::Texture2D;
using platform::engine::Vector2;

}  // namespace

// The media library's members that the script calls; the shapes of its completions are
// registered by the product method adapter.
void BindBridges(platform::script::ScriptDomain& d) {
  d.Enum<ePickImageFinishReason>("Client.NativePlugin.ePickImageFinishReason",
                                 {{"SELECTED", ePickImageFinishReason::SELECTED},
                                  {"CANCELLED", ePickImageFinishReason::CANCELLED},
                                  {"FAILED", ePickImageFinishReason::FAILED}});
  // What a single pick hands over, and the point SetPopoverPoint takes.
  d.Class<Texture2D>("Texture2D").Property("width", &Texture2D::width).Property("height", &Texture2D::height);
  d.Class<Vector2>("Vector2").Constructor<float, float>().Field("x", &Vector2::x).Field("y", &Vector2::y);

  d.Class<Client::NativePlugins>("Client.NativePlugins").StaticProperty("mediaLibrary", [] {
    return Client::NativePlugins::mediaLibrary();
  });
  d.Class<MediaLibrary>("Client.NativePlugin.MediaLibrary")
      .Method("PickImageFromALBUM", &MediaLibrary::PickImageFromALBUM)
      .Method("MultiSlectImage", &MediaLibrary::MultiSlectImage)
      .Method("SetMutiSelectCount", &MediaLibrary::SetMutiSelectCount)
      .Method("SetAllowsImageEditing", &MediaLibrary::SetAllowsImageEditing)
      .Method("SetPopoverPoint", &MediaLibrary::SetPopoverPoint);
}

}  // namespace orlimet

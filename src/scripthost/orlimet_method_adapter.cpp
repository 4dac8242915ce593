/*
 * Teaches a script domain the callback signatures that pass between script and native code.
 * Adapters are registered by parameter types, convertors by the native callback type they yield. A
 * convertor leans on an adapter for the same parameters, so each group of registrations puts its
 * adapters first. Everything goes to the domain's own delegate manager.
 */
#include "scripthost/orlimet_method_adapter.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "native/media_library.h"
#include "platform/engine/texture.h"
#include "platform/ui/ui_event.h"

namespace orlimet {

using platform::script::ScriptDomain;

// The product set leans on the base set's adapters for (int), (bool), (string) and (int, int).
void OrlimetMethodAdapter::DelegaterRegister(ScriptDomain* appDomain) {
  DefaultMethodAdapter::DelegaterRegister(appDomain);
  auto& dm = appDomain->delegateManager();

  using Texture = std::shared_ptr<platform::engine::Texture2D>;
  dm.RegisterMethodDelegate<std::vector<std::string>>();
  dm.RegisterMethodDelegate<std::string, float>();
  dm.RegisterMethodDelegate<int, int, int>();  // the date-time picker's onTimeChanged
  dm.RegisterMethodDelegate<std::map<std::string, std::string>>();
  dm.RegisterMethodDelegate<Texture>();
  // This shape returns a value, so it is registered as a function delegate, unlike the method
  // delegates around it.
  dm.RegisterFunctionDelegate<int(std::vector<std::uint8_t>, int)>();

  RegisterForwardingConvertor<platform::ui::UIAction<Texture>>(dm);
  // The (int, int) adapter for this one is not registered above; it comes from the base set.
  RegisterForwardingConvertor<platform::ui::UIAction<int, int>>(dm);

  // ---- Media library (native/media_library.h): the completions of picks and saves.
  {
    using Client::NativePlugin::ePickImageFinishReason;
    using Client::NativePlugin::MediaLibrary;
    dm.RegisterMethodDelegate<ePickImageFinishReason, std::shared_ptr<platform::engine::Texture2D>>();
    dm.RegisterMethodDelegate<ePickImageFinishReason, MediaLibrary::PathList>();
    RegisterForwardingConvertor<MediaLibrary::PickImageCompletion>(dm);
    RegisterForwardingConvertor<MediaLibrary::PickImagesCompletion>(dm);
    RegisterForwardingConvertor<MediaLibrary::SaveImageToGalleryCompletion>(dm);
  }
}

}  // namespace orlimet

/*
 * Keeps a table of platform-specific bridge types by full name and decides which of them may be
 * used on the running platform. Registration fills the table; NativePlugins looks a name up when
 * it first needs a bridge, and falls back to the portable component when the lookup gives an empty
 * function. One mutex guards both storing and finding.
 */
#include "native/native_plugins.h"

#include "native/device.h"
#include "native/device_android.h"
#include "native/media_library_android.h"
#include "native/system_dialog_android.h"
#include "platform/java/java_runtime.h"

namespace orlimet::Client {

bool RunsAndroidBridges() {
  return platform::engine::Application::platform() == platform::engine::RuntimePlatform::Android ||
         platform::java::JavaRuntime::Current().available();
}

NativeBridgeTypes& NativeBridgeTypes::Instance() {
  static NativeBridgeTypes types;
  return types;
}

void NativeBridgeTypes::Store(std::string fullName, platform::engine::RuntimePlatform platform, Adder adder) {
  std::lock_guard lock(mutex_);
  // Registering a name again replaces its earlier entry.
  types_[std::move(fullName)] = Entry{platform, std::move(adder)};
}

NativeBridgeTypes::Adder NativeBridgeTypes::Find(std::string_view fullName) const {
  std::lock_guard lock(mutex_);
  auto it = types_.find(fullName);
  if (it == types_.end()) return {};
  const auto platform = it->second.platform;
  // An Android entry on a desktop player with a Java runtime fails the first test but passes the
  // second. An entry for any other platform needs an exact match.
  const bool runs = platform == platform::engine::Application::platform() ||
                    (platform == platform::engine::RuntimePlatform::Android && RunsAndroidBridges());
  // The adder is returned as a copy, so the caller runs it after the lock is released.
  return runs ? it->second.adder : Adder{};
}

// Each name must equal the portable type's full name plus "Android", since the lookup builds its
// key that way; under another name the portable component would be added.
void RegisterNativeBridgeTypes(NativeBridgeTypes& types) {
  types.Register<NativePlugin::DeviceAndroid>(std::string(NativePlugin::DeviceAndroid::kFullName),
                                              platform::engine::RuntimePlatform::Android);
  types.Register<NativePlugin::MediaLibraryAndroid>(std::string(NativePlugin::MediaLibraryAndroid::kFullName),
                                                    platform::engine::RuntimePlatform::Android);
  types.Register<NativePlugin::SystemDialogAndroid>(std::string(NativePlugin::SystemDialogAndroid::kFullName),
                                                    platform::engine::RuntimePlatform::Android);
}

platform::engine::Handle<NativePlugin::Device> NativePlugins::device() { return Bridge(mDevice); }

}  // namespace orlimet::Client

#pragma once
// The persistent scene object "NativePlugins" that carries the platform bridges. Each bridge
// is a portable component with fallbacks; on a platform that has a subclass named after it
// plus "Android", the subclass is added instead.

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

#include "foundation/singleton_tessel.h"
#include "platform/engine/application.h"
#include "platform/engine/object.h"

namespace orlimet::Client {

namespace NativePlugin {
class Device;
class MediaLibrary;
class SystemDialog;
}  // namespace NativePlugin

// Whether the Android forms of the bridges run: on Android, and wherever a Java runtime
// answers (the desktop player started with a class path), so that the Java classes on that
// path take the calls.
bool RunsAndroidBridges();

// The bridge component types found by full name ("Client.NativePlugin.DeviceAndroid"). A
// type is found only while the running platform is the one it was registered for, as a
// build for another platform would not contain it; Android types also wherever the Android
// bridges run.
class NativeBridgeTypes {
 public:
  using Adder = std::function<platform::engine::Handle<platform::engine::Component>(platform::engine::GameObject&)>;

  static NativeBridgeTypes& Instance();

  template <class T>
  void Register(std::string fullName, platform::engine::RuntimePlatform platform) {
    Store(std::move(fullName), platform, [](platform::engine::GameObject& go) {
      return platform::engine::Handle<platform::engine::Component>(go.AddComponent<T>());
    });
  }
  // The adder of the named type on the running platform, or an empty function.
  Adder Find(std::string_view fullName) const;

 private:
  void Store(std::string fullName, platform::engine::RuntimePlatform platform, Adder adder);
  struct Entry {
    platform::engine::RuntimePlatform platform;
    Adder adder;
  };
  mutable std::mutex mutex_;
  std::map<std::string, Entry, std::less<>> types_;
};

// Registers the Android bridges of this subsystem: the device service, the media library
// and the system dialogs.
void RegisterNativeBridgeTypes(NativeBridgeTypes& types = NativeBridgeTypes::Instance());

class NativePlugins : public SingletonTessel<NativePlugins> {
 public:
  // The bridge components, added on first use; null once the host has been destroyed.
  static platform::engine::Handle<NativePlugin::Device> device();
  // Defined with their bridges (media_library.cpp, system_dialog.cpp).
  static platform::engine::Handle<NativePlugin::MediaLibrary> mediaLibrary();
  static platform::engine::Handle<NativePlugin::SystemDialog> systemDialog();

  // The component of T (or of a type derived from T) on the host; otherwise adds the type
  // named T's full name + "Android" when there is one and it is a T, else T itself.
  template <class T>
  platform::engine::Handle<T> AddComponentBasedOnPlatformOnlyIfRequired();

  static inline platform::engine::Handle<NativePlugin::MediaLibrary> mMediaLibrary;
  static inline platform::engine::Handle<NativePlugin::Device> mDevice;
  static inline platform::engine::Handle<NativePlugin::SystemDialog> mSystemDialog;

  // The cached bridge of field, made on the host when it is empty or destroyed.
  template <class T>
  static platform::engine::Handle<T> Bridge(platform::engine::Handle<T>& field);
};

template <class T>
platform::engine::Handle<T> NativePlugins::AddComponentBasedOnPlatformOnlyIfRequired() {
  auto go = gameObject().Lock();
  if (!go) return {};
  if (auto existing = go->GetComponent<T>()) return existing;
  if (auto adder = NativeBridgeTypes::Instance().Find(std::string(T::kFullName) + "Android")) {
    auto added = adder(*go);
    if (auto asT = added.template As<T>()) return asT;
  }
  return go->AddComponent<T>();
}

template <class T>
platform::engine::Handle<T> NativePlugins::Bridge(platform::engine::Handle<T>& field) {
  auto host = Singleton();
  if (!host) return {};
  if (!field) field = host->template AddComponentBasedOnPlatformOnlyIfRequired<T>();
  return field;
}

}  // namespace orlimet::Client

#pragma once
// The engine player's Java class, which publishes the host Activity.

#include <string>

#include "build_settings.h"
#include "native/java_class_static_agent.h"
#include "platform/java/java_value.h"

namespace orlimet::Client::Android {

class VestaPlayer : public JavaClassStaticAgent<VestaPlayer> {
 public:
  std::string mJavaClassName() const override { return build_settings::kPlayerJavaClass; }

  // The host Activity; each read gives a fresh handle, null when it cannot be read.
  static platform::java::JavaObject CurrentActivity() {
    return Singleton().GetStatic<platform::java::JavaObject>("currentActivity");
  }
  static platform::java::JavaObject CurrentContext() {
    return Singleton().GetStatic<platform::java::JavaObject>("currentActivity");
  }
};

}  // namespace orlimet::Client::Android

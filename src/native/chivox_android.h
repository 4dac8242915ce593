#pragma once
// The speech-evaluation bridge on the vendor's Java class com.chivox.AIEngineHelper. The
// engine's start and each result come back as Java messages to "NativePlugins", which the
// device component hands on through ChivoxEngine.

#include <functional>
#include <string>

#include "native/chivox_interface.h"
#include "native/java_class_static_agent.h"
#include "platform/java/java_value.h"

namespace orlimet::Client::NativePlugin {

class ChivoxAndroid : public ChivoxInterface {
 public:
  class AndroidAIEngineHelper : public Android::JavaClassStaticAgent<AndroidAIEngineHelper> {
   public:
    std::string mJavaClassName() const override { return "com.chivox.AIEngineHelper"; }
  };

  // The vendor's volume listener; its reports are not used.
  class ChivoxVolumeListener {
   public:
    static constexpr const char* kInterface = "com.chivox.AIEngineHelper$OnVestaVolume";
    // A new proxy of the listener interface.
    static platform::java::JavaObject Create();
    static void onData(float volume) {}
  };

  // Registers a new volume listener; raises when the vendor's instance cannot be had.
  ChivoxAndroid();

  void ChivoxNew(const std::string& jsonConfig, std::function<void(bool)> complete) override;
  int ChivoxStart(const std::string& jsonParam, std::function<void(const std::string&)> callback) override;
  std::string ChivoxStop() override;
  int ChivoxDelete() override;
  std::string GenSerialnumber(const std::string& appKey, const std::string& secretKey) override;
  void OnCallBack(const std::string& message) override;
  bool IsRecording() override;
  void OnChivoxInitComplete(bool bSuccessed) override;
  std::string GetRecordFile() override;

 private:
  // A freshly fetched vendor instance on every read.
  platform::java::JavaObject AIEngineHelper() const;

  std::function<void(const std::string&)> mCallback;
  std::function<void(bool)> mCompleteCallback;
};

}  // namespace orlimet::Client::NativePlugin

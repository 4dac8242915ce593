/*
 * Forwards each speech-evaluation operation to the vendor's Java helper, fetched anew for every
 * call, and keeps the two completions on the C++ side. ChivoxNew and ChivoxStart store their
 * completion and then call Java; OnChivoxInitComplete and OnCallBack later run whatever is stored
 * at that moment. One slot exists for each kind, so a new start replaces the callback of the one
 * before.
 */
#include "native/chivox_android.h"

#include <filesystem>

#include "platform/engine/application.h"
#include "platform/java/java_runtime.h"

namespace orlimet::Client::NativePlugin {

using platform::java::JavaObject;
using platform::java::JavaValue;

JavaObject ChivoxAndroid::ChivoxVolumeListener::Create() {
  auto handler = platform::java::MakeInvocationHandler([](const std::string& method, std::vector<JavaValue>& args) {
    // std::get_if passes on only an argument held as a float; any other method, argument count or
    // type falls through to the empty JavaValue.
    if (method == "onData" && args.size() == 1)
      if (auto* volume = std::get_if<float>(&args[0])) onData(*volume);
    return JavaValue{};
  });
  return platform::java::JavaRuntime::CurrentShared()->CreateProxy(kInterface, std::move(handler));
}

ChivoxAndroid::ChivoxAndroid() {
  JavaObject helper = AIEngineHelper();
  helper.Call("SetVolumeListener", ChivoxVolumeListener::Create());
}

JavaObject ChivoxAndroid::AIEngineHelper() const {
  return AndroidAIEngineHelper::Singleton().CallStatic<JavaObject>("getInstance");
}

void ChivoxAndroid::ChivoxNew(const std::string& jsonConfig, std::function<void(bool)> complete) {
  // Stored before the Java call, so an answer that arrives while the call is still running already
  // finds it.
  mCompleteCallback = std::move(complete);
  AIEngineHelper().Call("ChivoxNew", jsonConfig);
}

int ChivoxAndroid::ChivoxStart(const std::string& jsonParam, std::function<void(const std::string&)> callback) {
  mCallback = std::move(callback);
  return AIEngineHelper().Call<int>("ChivoxStart", jsonParam);
}

std::string ChivoxAndroid::ChivoxStop() {
  AIEngineHelper().Call<int>("ChivoxStop");
  return AIEngineHelper().Call<std::string>("GetRecordFileName");
}

int ChivoxAndroid::ChivoxDelete() { return AIEngineHelper().Call<int>("ChivoxDelete"); }

bool ChivoxAndroid::IsRecording() { return AIEngineHelper().Call<int>("IsRecording") == 1; }

std::string ChivoxAndroid::GetRecordFile() { return AIEngineHelper().Call<std::string>("GetRecordFileName"); }

std::string ChivoxAndroid::GenSerialnumber(const std::string&, const std::string&) {
  const std::filesystem::path file =
      std::filesystem::path(platform::engine::Application::persistentDataPath()) / "serial_number";
  if (std::filesystem::exists(file)) std::filesystem::remove(file);
  return "serial_number";
}

void ChivoxAndroid::OnCallBack(const std::string& message) {
  // The callback stays stored after it runs, so one ChivoxStart can deliver several messages.
  if (mCallback) mCallback(message);
}

void ChivoxAndroid::OnChivoxInitComplete(bool bSuccessed) {
  if (mCompleteCallback) mCompleteCallback(bSuccessed);
}

}  // namespace orlimet::Client::NativePlugin

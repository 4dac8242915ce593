#pragma once
// The script's facade of speech evaluation: every operation goes to the bridge, which is
// made on first use.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "native/chivox_interface.h"

namespace orlimet::Client::NativePlugin {

class ChivoxEngine {
 public:
  // The script reaches the facade weakly: what it keeps reads as gone once the facade is dropped.
  static constexpr bool kScriptHeldWeakly = true;

  static ChivoxEngine& Singleton();
  // The same facade, as shared ownership.
  static std::shared_ptr<ChivoxEngine> SharedSingleton();

  // The bridge, made on first use as a ChivoxAndroid; a failure to make it is raised and the
  // next use tries again.
  ChivoxInterface& chivox();

  void ChivoxNew(const std::string& jsonConfig, std::function<void(bool)> complete);
  int ChivoxStart(const std::string& jsonParam, std::function<void(const std::string&)> callback);
  std::string ChivoxStop();
  int ChivoxDelete();
  void AiengineOpt(int opt, const std::vector<std::uint8_t>& data, int size);
  std::string GenSerialnumber(const std::string& appKey, const std::string& secretKey);
  void ChivoxFeed(const std::vector<std::uint8_t>& data);
  void OnCallBack(const std::string& message);
  bool IsRecording();
  void PutbackAudio();
  std::string GetSerialnumber();
  std::string GetDeviceID();
  void OnChivoxInitComplete(bool bSuccessed);
  std::string GetRecordFile();

  // Drops the facade and its bridge (each test starts a fresh process).
  static void ResetForTests();

 private:
  static inline std::shared_ptr<ChivoxEngine> mChivoxEngine;
  std::unique_ptr<ChivoxInterface> native;
};

}  // namespace orlimet::Client::NativePlugin

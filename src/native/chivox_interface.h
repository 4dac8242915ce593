#pragma once
// The bridge to a spoken-language evaluation engine. Configuration, parameters and results
// are the vendor's texts, passed through untouched.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace orlimet::Client::NativePlugin {

class ChivoxInterface {
 public:
  virtual ~ChivoxInterface() = default;

  // Can be set and read; nothing raises it.
  std::function<void(float)> VolumeAction;

  virtual void ChivoxNew(const std::string& jsonConfig, std::function<void(bool)> complete) = 0;
  virtual int ChivoxStart(const std::string& jsonParam, std::function<void(const std::string&)> callback) = 0;
  virtual std::string ChivoxStop() = 0;
  virtual int ChivoxDelete() = 0;
  virtual void AiengineOpt(int opt, const std::vector<std::uint8_t>& data, int size) {}
  virtual std::string GenSerialnumber(const std::string& appKey, const std::string& secretKey) = 0;
  virtual void ChivoxFeed(const std::vector<std::uint8_t>& data) {}
  virtual void OnCallBack(const std::string& message) = 0;
  virtual bool IsRecording() = 0;
  virtual void PutbackAudio() {}
  virtual std::string GetSerialnumber() { return "serial_number"; }
  virtual std::string GetDeviceID() { return "device_id"; }
  virtual void OnChivoxInitComplete(bool bSuccessed) = 0;
  virtual std::string GetRecordFile() { return ""; }
};

}  // namespace orlimet::Client::NativePlugin

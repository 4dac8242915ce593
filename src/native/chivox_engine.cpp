/*
 * Holds one shared facade for the process and one bridge inside it, and passes each operation
 * straight to that bridge. Both are made lazily, so even a query or an incoming result creates
 * them when they do not exist yet. The creation takes no lock, which leaves first use to a single
 * thread.
 */
#include "native/chivox_engine.h"

#include "native/chivox_android.h"

namespace orlimet::Client::NativePlugin {

ChivoxEngine& ChivoxEngine::Singleton() { return *SharedSingleton(); }

std::shared_ptr<ChivoxEngine> ChivoxEngine::SharedSingleton() {
  // Callers share ownership: a pointer obtained here keeps its facade alive after ResetForTests,
  // while the next call makes a new one.
  if (!mChivoxEngine) mChivoxEngine = std::make_shared<ChivoxEngine>();
  return mChivoxEngine;
}

void ChivoxEngine::ResetForTests() { mChivoxEngine.reset(); }

ChivoxInterface& ChivoxEngine::chivox() {
  // The assignment happens only after the constructor returns, so a throwing ChivoxAndroid leaves
  // native null.
  if (!native) native = std::make_unique<ChivoxAndroid>();
  return *native;
}

void ChivoxEngine::ChivoxNew(const std::string& jsonConfig, std::function<void(bool)> complete) {
  chivox().ChivoxNew(jsonConfig, std::move(complete));
}
int ChivoxEngine::ChivoxStart(const std::string& jsonParam, std::function<void(const std::string&)> callback) {
  return chivox().ChivoxStart(jsonParam, std::move(callback));
}
std::string ChivoxEngine::ChivoxStop() { return chivox().ChivoxStop(); }
int ChivoxEngine::ChivoxDelete() { return chivox().ChivoxDelete(); }
void ChivoxEngine::AiengineOpt(int opt, const std::vector<std::uint8_t>& data, int size) {
  // ChivoxAndroid does not override this, ChivoxFeed or PutbackAudio, so these calls end in the
  // interface's empty bodies.
  chivox().AiengineOpt(opt, data, size);
}
std::string ChivoxEngine::GenSerialnumber(const std::string& appKey, const std::string& secretKey) {
  return chivox().GenSerialnumber(appKey, secretKey);
}
void ChivoxEngine::ChivoxFeed(const std::vector<std::uint8_t>& data) { chivox().ChivoxFeed(data); }
void ChivoxEngine::OnCallBack(const std::string& message) { chivox().OnCallBack(message); }
bool ChivoxEngine::IsRecording() { return chivox().IsRecording(); }
void ChivoxEngine::PutbackAudio() { chivox().PutbackAudio(); }
std::string ChivoxEngine::GetSerialnumber() { return chivox().GetSerialnumber(); }
std::string ChivoxEngine::GetDeviceID() { return chivox().GetDeviceID(); }
void ChivoxEngine::OnChivoxInitComplete(bool bSuccessed) { chivox().OnChivoxInitComplete(bSuccessed); }
std::string ChivoxEngine::GetRecordFile() { return chivox().GetRecordFile(); }

}  // namespace orlimet::Client::NativePlugin

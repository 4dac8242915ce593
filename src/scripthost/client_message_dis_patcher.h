#pragma once
// Fans text messages out to the listeners the script registers, and turns the application's
// pause, focus and quit events into ClientFunMessage texts for them. Placed in a scene.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/handle.h"
#include "platform/engine/object.h"

namespace orlimet {

// The listener list the script adds to and removes from directly.
class ClientCallBackList {
 public:
  using Listener = std::function<void(const std::string&)>;
  // identity: what Remove finds the listener by (the script's function); may be null.
  void Add(Listener listener, const void* identity = nullptr);
  // Removes the first listener of that identity; false when there is none.
  bool Remove(const void* identity);
  void Clear() { entries_.clear(); }
  void RemoveAt(std::size_t index) {
    if (index < entries_.size()) entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(index));
  }
  std::size_t Count() const { return entries_.size(); }
  // Empty when index is out of range.
  Listener At(std::size_t index) const { return index < entries_.size() ? entries_[index].listener : Listener(); }

 private:
  struct Entry {
    Listener listener;
    const void* identity;
  };
  std::vector<Entry> entries_;
};

class ClientMessageDisPatcher : public platform::engine::Component {
 public:
  static inline platform::engine::Handle<ClientMessageDisPatcher> Singleton;

  ClientCallBackList& ClientCallBackAction() { return mClientCallBackAction; }

  // Logs "ClientCallBack:" + param and passes param to each listener in order; a failing
  // listener is logged as an exception and ends this message's dispatch.
  void ClientCallBack(const std::string& param);

  void Awake() override;
  void OnDestroy() override;
  void OnApplicationPause(bool bPause) override;
  void OnApplicationFocus(bool bfocus) override;
  void OnApplicationQuit() override;

 private:
  ClientCallBackList mClientCallBackAction;
};

}  // namespace orlimet

#include "scripthost/client_message_dis_patcher.h"

#include "foundation/log_utils.h"
#include "platform/dispatch/main_thread_dispatcher.h"
#include "platform/engine/application.h"
#include "platform/script/script_error.h"
#include "scripthost/client_fun_message.h"

namespace orlimet {

void ClientCallBackList::Add(Listener listener, const void* identity) {
  entries_.push_back({std::move(listener), identity});
}

bool ClientCallBackList::Remove(const void* identity) {
  for (auto it = entries_.begin(); it != entries_.end(); ++it)
    if (it->identity == identity) {
      entries_.erase(it);
      return true;
    }
  return false;
}

void ClientMessageDisPatcher::Awake() {
  Singleton = platform::engine::HandleOf(this);
  platform::engine::Object::DontDestroyOnLoad(gameObject());
  platform::engine::Application::SetTargetFrameRate(60);
  platform::dispatch::MainThreadDispatcher::Initialize();
}

void ClientMessageDisPatcher::OnDestroy() {
  LogUtils::Clear();
  mClientCallBackAction.Clear();
  Singleton = {};
}

void ClientMessageDisPatcher::ClientCallBack(const std::string& param) {
  LogUtils::Log("ClientCallBack:" + param);
  // The length is read before every step: a listener added meanwhile gets this message too.
  for (std::size_t i = 0; i < mClientCallBackAction.Count(); ++i) {
    auto listener = mClientCallBackAction.At(i);
    if (!listener) continue;
    try {
      listener(param);
    } catch (const platform::script::DomainReleasedError&) {
      // Left by a script that is gone: dropped quietly; the others still get the message.
      mClientCallBackAction.RemoveAt(i--);
    } catch (const std::exception& e) {
      LogUtils::LogException(e);
      return;
    } catch (...) {
      LogUtils::LogException(std::current_exception());
      return;
    }
  }
}

void ClientMessageDisPatcher::OnApplicationPause(bool bPause) {
  ClientCallBack(ClientFunMessage::ToJson("OnApplicationPause", ClientFunMessage::Params{{"bPause", bPause ? "True" : "False"}}));
}

void ClientMessageDisPatcher::OnApplicationFocus(bool bfocus) {
  ClientCallBack(ClientFunMessage::ToJson("OnVisibleChange", ClientFunMessage::Params{{"isVisible", bfocus ? "1" : "0"}}));
}

void ClientMessageDisPatcher::OnApplicationQuit() { ClientCallBack(ClientFunMessage::ToJson("OnApplicationQuit")); }

}  // namespace orlimet

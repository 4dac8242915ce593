/*
 * Remembers the callbacks of the latest dialog and runs at most one of them when a result code
 * arrives. The portable show methods only store the callbacks and log the texts; the code comes in
 * through OnMessage and selects one of three slots. There is a single pending set, shared by all
 * dialog kinds.
 */
#include "native/system_dialog.h"

#include "foundation/log_utils.h"
#include "foundation/string_utils.h"
#include "native/native_plugins.h"

namespace orlimet::Client::NativePlugin {

void SystemDialog::MessageParams::Clear() {
  Param0 = nullptr;
  Param1 = nullptr;
  Param2 = nullptr;
}

// Fills the first empty slot, so the order of calls decides which button an action belongs to. A
// fourth action is ignored, and an empty one leaves its slot free for the next call.
SystemDialog::MessageParams& SystemDialog::MessageParams::AddParam(Action action) {
  if (!Param0) Param0 = std::move(action);
  else if (!Param1) Param1 = std::move(action);
  else if (!Param2) Param2 = std::move(action);
  return *this;
}

void SystemDialog::ShowRateUsPopUP(const std::string& title, const std::string& message, const std::string& rate,
                                   const std::string& remind, const std::string& declined,
                                   std::shared_ptr<MessageParams> callback) {
  // Replaces whatever was pending, so callbacks of an earlier unanswered dialog no longer run; a
  // null argument leaves nothing pending.
  mMsgParam = std::move(callback);
  LogUtils::Log(StringUtils::LinkText({"ShowRateUsPopUP", "title=", title, "message=", message, "rate=", rate,
                                       "remind=", remind, "declined=", declined}));
}

void SystemDialog::ShowDialog(const std::string& title, const std::string& message, const std::string& yes,
                              const std::string& no, std::shared_ptr<MessageParams> callback) {
  mMsgParam = std::move(callback);
  LogUtils::Log(StringUtils::LinkText({"ShowDialog", "title=", title, "message=", message, "yes=", yes, "no=", no}));
}

void SystemDialog::ShowMessage(const std::string& title, const std::string& message, const std::string& ok,
                               std::shared_ptr<MessageParams> callback) {
  mMsgParam = std::move(callback);
  LogUtils::Log(StringUtils::LinkText({"ShowMessage", "title=", title, "message=", message, "ok=", ok}));
}

void SystemDialog::OnSystemCallback(const std::string& code) {
  // Also covers a second code for the same dialog, because the first one takes the pending set
  // away.
  if (!mMsgParam) return;
  // Taken before the callback runs, so that a popup the callback shows keeps its own callbacks.
  std::shared_ptr<MessageParams> pending = std::move(mMsgParam);
  mMsgParam = nullptr;
  MessageParams::Action* slot = nullptr;
  // The slots follow button order: Dialog_Yes runs Param0 and Dialog_No runs Param1, while only
  // the rating popup reaches Param2. An unlisted code runs nothing, yet the pending set is still
  // used up.
  switch (StringUtils::StringToInt(code)) {
    case static_cast<int>(CallBackType::RateUs_Rate):
    case static_cast<int>(CallBackType::Dialog_Yes):
    case static_cast<int>(CallBackType::Message_Ok): slot = &pending->Param0; break;
    case static_cast<int>(CallBackType::RateUs_Remind):
    case static_cast<int>(CallBackType::Dialog_No): slot = &pending->Param1; break;
    case static_cast<int>(CallBackType::RateUs_Declined): slot = &pending->Param2; break;
    default: break;
  }
  // A slot may be empty when fewer actions were added than the dialog has buttons. The local
  // pointer keeps the set alive while the action runs.
  if (slot && *slot) (*slot)();
}

void SystemDialog::OnMessage(std::string_view method, const std::string& argument) {
  if (method == "OnSystemCallback") OnSystemCallback(argument);
}

}  // namespace orlimet::Client::NativePlugin

namespace orlimet::Client {

platform::engine::Handle<NativePlugin::SystemDialog> NativePlugins::systemDialog() { return Bridge(mSystemDialog); }

}  // namespace orlimet::Client

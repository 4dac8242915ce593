/*
 * Shows each popup in two steps: the base class method takes the button callbacks, then a static
 * Java method draws the popup from the texts alone. The callbacks never cross into Java; the
 * answer comes back as a code through OnSystemCallback, which the base class handles.
 */
#include "native/system_dialog_android.h"

namespace orlimet::Client::NativePlugin {

void SystemDialogAndroid::ShowRateUsPopUP(const std::string& title, const std::string& message, const std::string& rate,
                                          const std::string& remind, const std::string& declined,
                                          std::shared_ptr<MessageParams> callback) {
  // The base call goes first, so the callbacks are handed over before Java is asked to show
  // anything that could answer.
  SystemDialog::ShowRateUsPopUP(title, message, rate, remind, declined, std::move(callback));
  SystemDialogAgent::Singleton().CallStatic("ShowRatePopup", title, message, rate, remind, declined);
}

void SystemDialogAndroid::ShowDialog(const std::string& title, const std::string& message, const std::string& yes,
                                     const std::string& no, std::shared_ptr<MessageParams> callback) {
  SystemDialog::ShowDialog(title, message, yes, no, std::move(callback));
  SystemDialogAgent::Singleton().CallStatic("ShowDialogPopup", title, message, yes, no);
}

void SystemDialogAndroid::ShowMessage(const std::string& title, const std::string& message, const std::string& ok,
                                      std::shared_ptr<MessageParams> callback) {
  SystemDialog::ShowMessage(title, message, ok, std::move(callback));
  SystemDialogAgent::Singleton().CallStatic("ShowMessagePopup", title, message, ok);
}

}  // namespace orlimet::Client::NativePlugin

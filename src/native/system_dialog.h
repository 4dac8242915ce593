#pragma once
// The device's own popups: rate us with three buttons, a yes/no dialog and a message with
// one button. The pressed button comes back later as the message OnSystemCallback, and the
// callback of that button runs once.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/object.h"

namespace orlimet::Client::NativePlugin {

class SystemDialog : public platform::engine::Component {
 public:
  static constexpr std::string_view kFullName = "Client.NativePlugin.SystemDialog";

  enum class CallBackType : int {
    RateUs_Rate = 0,
    RateUs_Remind = 1,
    RateUs_Declined = 2,
    Dialog_Yes = 3,
    Dialog_No = 4,
    Message_Ok = 5,
  };

  // The callbacks of one popup's buttons: for the rate-us popup rate, remind and declined;
  // for the dialog yes and no; for the message ok.
  class MessageParams {
   public:
    using Action = std::function<void()>;

    MessageParams() = default;
    explicit MessageParams(Action param0) : Param0(std::move(param0)) {}
    MessageParams(Action param0, Action param1) : Param0(std::move(param0)), Param1(std::move(param1)) {}
    MessageParams(Action param0, Action param1, Action param2)
        : Param0(std::move(param0)), Param1(std::move(param1)), Param2(std::move(param2)) {}

    Action Param0;
    Action Param1;
    Action Param2;

    void Clear();
    // Fills the first empty slot of Param0, Param1, Param2; with all three taken it does
    // nothing. Gives the same object back.
    MessageParams& AddParam(Action action);
    // A new, empty set on every read.
    static std::shared_ptr<MessageParams> Params() { return std::make_shared<MessageParams>(); }
  };

  virtual void ShowRateUsPopUP(const std::string& title, const std::string& message, const std::string& rate,
                               const std::string& remind, const std::string& declined,
                               std::shared_ptr<MessageParams> callback);
  virtual void ShowDialog(const std::string& title, const std::string& message, const std::string& yes,
                          const std::string& no, std::shared_ptr<MessageParams> callback);
  virtual void ShowMessage(const std::string& title, const std::string& message, const std::string& ok,
                           std::shared_ptr<MessageParams> callback);

  // Receiver of the pressed button's code: runs that button's callback of the pending popup
  // and drops the pending callbacks, whatever the code.
  void OnSystemCallback(const std::string& code);

  bool AcceptsMessage(std::string_view method) const override { return method == "OnSystemCallback"; }
  void OnMessage(std::string_view method, const std::string& argument) override;
  std::string TypeName() const override { return std::string(kFullName); }

  // The callbacks of the popup shown last; none once answered.
  std::shared_ptr<MessageParams> mMsgParam;
};

}  // namespace orlimet::Client::NativePlugin

/*
 * Overrides the three popup methods of SystemDialog to add the Android display step, and leaves
 * the handling of the answer to the base class. The Java calls go through a nested agent type,
 * which supplies the class name they are made on.
 */
#pragma once
// The system dialogs on Android: shown by static methods of the maker's Platform class.

#include <string>
#include <string_view>

#include "native/java_class_static_agent.h"
#include "native/system_dialog.h"

namespace orlimet::Client::NativePlugin {

class SystemDialogAndroid : public SystemDialog {
 public:
  static constexpr std::string_view kFullName = "Client.NativePlugin.SystemDialogAndroid";

  class SystemDialogAgent : public Android::JavaClassStaticAgent<SystemDialogAgent> {
   public:
    // Must match the full name of the Java class exactly, since it is given as text and the C++
    // compiler cannot check it.
    std::string mJavaClassName() const override { return "com.quorvel.common.device.Platform"; }
  };

  void ShowRateUsPopUP(const std::string& title, const std::string& message, const std::string& rate,
                       const std::string& remind, const std::string& declined,
                       std::shared_ptr<MessageParams> callback) override;
  void ShowDialog(const std::string& title, const std::string& message, const std::string& yes, const std::string& no,
                  std::shared_ptr<MessageParams> callback) override;
  void ShowMessage(const std::string& title, const std::string& message, const std::string& ok,
                   std::shared_ptr<MessageParams> callback) override;
  std::string TypeName() const override { return std::string(kFullName); }
};

}  // namespace orlimet::Client::NativePlugin

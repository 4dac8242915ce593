#pragma once
// The process-wide host of the script's entry object "SharedLibary.ClientApp". Its per-frame
// callback is also the one clock of the timer service.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/singleton_tessel.h"
#include "platform/script/script_domain.h"
#include "scripthost/hot_fix_abs_class.h"

namespace orlimet {

class ClientApp : public SingletonTessel<ClientApp> {
 public:
  static constexpr std::string_view kEntryClassName = "SharedLibary.ClientApp";

  // Calls functionName of the script class namespaceAndClass on one object of it, made by the
  // first call; later calls keep that object and class, whatever class they name.
  platform::script::ScriptValue ExecuteHotFixFunction(std::string_view namespaceAndClass, std::string_view functionName,
                                                      const std::optional<std::vector<platform::script::ScriptValue>>& objList);

  const std::shared_ptr<HotFixAbsClass>& hotFixClass() const { return hotFixClass_; }
  // The script domain is going: forwards OnDestory one last time (unless forwardDestroy is
  // false: a domain whose launch failed runs nothing more) and lets the entry object go, so
  // the host forwards nothing more.
  void ShutDownScript(bool forwardDestroy = true);

  // How the entry's launch went, told once to the report armed before the host is made (or
  // before its Start, for a host made earlier): no error once the entry's Start has returned,
  // else the text of what failed (making the entry object, its Awake or its Start). The error
  // is logged as the engine logs any other first. Null disarms it.
  using LaunchReport = std::function<void(const std::optional<std::string>& error)>;
  static void ReportLaunchTo(LaunchReport report) { pendingReport_ = std::move(report); }

  void Awake() override;
  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  void LaunchFailed(std::exception_ptr error);
  void Report(const std::optional<std::string>& error);

  static inline LaunchReport pendingReport_;
  LaunchReport launchReport_;
  std::shared_ptr<HotFixAbsClass> hotFixClass_;
  platform::script::ScriptObject _hotFixObj;
  std::optional<platform::script::ScriptClass> _type;
};

}  // namespace orlimet

#include "scripthost/client_app.h"

#include "platform/script/binder.h"

#include <exception>
#include <utility>

#include "foundation/log_utils.h"
#include "foundation/timer_manager.h"
#include "platform/engine/player.h"
#include "scripthost/method_manager.h"

namespace orlimet {

using platform::script::ScriptValue;

void ClientApp::Awake() {
  launchReport_ = std::exchange(pendingReport_, {});
  auto manager = MethodManager::Singleton();
  auto domain = manager ? manager->AppDomain() : nullptr;
  if (!domain) {
    LogUtils::LogError("Client App Init Error! method is null!");
    Report("there is no script domain");
    return;
  }
  try {
    hotFixClass_ = domain->CreateInstance<HotFixAbsClass>(kEntryClassName);
    if (!hotFixClass_) {
      Report("the script declares no entry class " + std::string(kEntryClassName));
      return;
    }
    auto data = std::make_shared<HotFixedObject::HotFixedData>();
    data->o = gameObject();
    data->compoent = platform::engine::HandleOf(static_cast<platform::engine::Component*>(this));
    auto record = std::make_shared<HotFixedObject>();
    record->hotFixedClassName = std::string(kEntryClassName);
    record->datas = std::vector<std::shared_ptr<HotFixedObject::HotFixedData>>{data};
    auto entry = hotFixClass_;  // stays alive while the script runs, whatever it destroys
    entry->Instantiate(record);
    entry->Awake();
  } catch (...) {
    LaunchFailed(std::current_exception());
  }
}

// The engine keeps this component alive for the whole callback, and with it the hosted object
// (one let go from inside its own call stays until that call returns): the frame callbacks
// reach it without taking a reference of their own.
void ClientApp::Start() {
  // A host made before the report was armed (by the script's own top-level code) tells it.
  if (!launchReport_) launchReport_ = std::exchange(pendingReport_, {});
  if (!launchReport_) {
    if (auto* entry = hotFixClass_.get()) entry->Start();
    return;
  }
  try {
    if (auto* entry = hotFixClass_.get()) entry->Start();
  } catch (...) {
    LaunchFailed(std::current_exception());
    return;
  }
  Report(std::nullopt);
}

// Logged as the engine's guard would, then told: the report may release the domain and this
// host with it.
void ClientApp::LaunchFailed(std::exception_ptr error) {
  if (!launchReport_) std::rethrow_exception(error);
  platform::engine::LogCaughtException(error);
  std::string text;
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    text = e.what();
  } catch (...) {
    text = "an error of no known kind";
  }
  Report(text);
}

void ClientApp::Report(const std::optional<std::string>& error) {
  if (auto report = std::exchange(launchReport_, {})) report(error);
}

void ClientApp::Update() {
  // The timer service ticks after the entry's update even when that update fails: one
  // failing script frame must not stop every timer. The failure still leaves the callback.
  std::exception_ptr failure;
  if (auto* entry = hotFixClass_.get()) {
    try {
      entry->Update();
    } catch (...) {
      failure = std::current_exception();
    }
  }
  if (auto timers = TimerManager::Singleton()) timers->Update();
  if (failure) std::rethrow_exception(failure);
}

void ClientApp::LateUpdate() {
  if (auto* entry = hotFixClass_.get()) entry->LateUpdate();
}

// Not the base's destruction: the next Singleton makes a fresh host and entry object.
void ClientApp::OnDestroy() {
  if (auto* entry = hotFixClass_.get()) entry->OnDestory();
}

void ClientApp::ShutDownScript(bool forwardDestroy) {
  auto entry = std::move(hotFixClass_);
  hotFixClass_.reset();
  _hotFixObj = {};
  _type.reset();
  launchReport_ = {};
  if (entry && forwardDestroy) entry->OnDestory();
}

ScriptValue ClientApp::ExecuteHotFixFunction(std::string_view namespaceAndClass, std::string_view functionName,
                                             const std::optional<std::vector<ScriptValue>>& objList) {
  if (!_hotFixObj) {
    auto manager = MethodManager::Singleton();
    auto domain = manager ? manager->AppDomain() : nullptr;
    if (!domain) throw platform::script::NullReferenceError("ExecuteHotFixFunction: there is no script domain");
    _hotFixObj = domain->CreateObject(namespaceAndClass);
    _type = domain->FindClass(namespaceAndClass);
  }
  if (!_hotFixObj || !_type)
    throw platform::script::NullReferenceError("ExecuteHotFixFunction: no script class " + std::string(namespaceAndClass));
  int count = objList ? static_cast<int>(objList->size()) : 0;
  auto method = _type->FindMethod(functionName, count);
  if (!method) return {};
  if (!objList) return method->InvokeWithResult(_hotFixObj);
  return method->InvokeWithList(_hotFixObj, *objList);
}

}  // namespace orlimet

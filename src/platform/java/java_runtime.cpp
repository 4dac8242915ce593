/*
 * Keeps the process's Java runtime in one slot guarded by gMutex, and wraps plain functions as
 * handlers for interface proxies. RunOnUiThread builds on the second part: it turns a task into a
 * java.lang.Runnable proxy and hands that to the activity.
 */
#include "platform/java/java_runtime.h"

#include <mutex>

#include "platform/java/null_runtime.h"

namespace platform::java {

namespace {

std::mutex gMutex;

// Built on first use, so static initialisers elsewhere can already ask for it. Callers hold
// gMutex.
std::shared_ptr<JavaRuntime>& Slot() {
  static std::shared_ptr<JavaRuntime> runtime = std::make_shared<NullRuntime>();
  return runtime;
}

class FunctionHandler final : public InvocationHandler {
 public:
  explicit FunctionHandler(std::function<JavaValue(const std::string&, std::vector<JavaValue>&)> f) : f_(std::move(f)) {}
  JavaValue Invoke(const std::string& method, std::vector<JavaValue>& args) override { return f_(method, args); }

 private:
  std::function<JavaValue(const std::string&, std::vector<JavaValue>&)> f_;
};

}  // namespace

std::shared_ptr<InvocationHandler> MakeInvocationHandler(
    std::function<JavaValue(const std::string& method, std::vector<JavaValue>& args)> invoke) {
  return std::make_shared<FunctionHandler>(std::move(invoke));
}

JavaRuntime& JavaRuntime::Current() {
  std::lock_guard lock(gMutex);
  // The slot keeps the runtime alive; a runtime is replaced only between uses.
  return *Slot();
}

// The returned copy shares ownership, so this runtime outlives a later SetCurrent while the caller
// holds it.
std::shared_ptr<JavaRuntime> JavaRuntime::CurrentShared() {
  std::lock_guard lock(gMutex);
  return Slot();
}

void JavaRuntime::SetCurrent(std::shared_ptr<JavaRuntime> runtime) {
  if (!runtime) runtime = std::make_shared<NullRuntime>();
  std::lock_guard lock(gMutex);
  Slot() = std::move(runtime);
}

void RunOnUiThread(const JavaObject& activity, std::function<void()> task) {
  if (!activity) throw JavaNullReference("runOnUiThread called on an empty Activity handle");
  auto handler = MakeInvocationHandler([task = std::move(task)](const std::string& method, std::vector<JavaValue>&) {
    if (method == "run") task();
    return JavaValue{};
  });
  // The proxy comes from the activity's own runtime rather than Current(), since a runtime may
  // refuse handles made by another.
  JavaObject runnable = activity.ref()->runtime().CreateProxy("java.lang.Runnable", std::move(handler));
  activity.Call("runOnUiThread", runnable);
}

}  // namespace platform::java

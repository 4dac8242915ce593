#pragma once
// The runtime on a Java VM through JNI: the JVM embedded in this process on the desktop, or
// the app's VM on a device. A process has one VM and so at most one JNI runtime.
//
// Classes are found through one class loader and kept as global references; methods and
// fields are resolved by reflection once per class, name and argument kinds and kept as IDs.
// Arguments pass through jvalue arrays, strings as UTF-16. Every call runs in its own local
// reference frame and checks for a pending Java exception, which it raises as JavaException.
// Any thread may call: a thread that is not yet attached to the VM is attached (as a daemon)
// and detached when it ends.

#include <jni.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/java/java_runtime.h"

namespace platform::java {

class JniRuntime final : public JavaRuntime {
 public:
  struct Options {
    // Jars and folders after the interop jar, which always comes first.
    std::vector<std::string> classPath;
    // Further VM options, such as "-Xcheck:jni".
    std::vector<std::string> vmOptions;
  };

  // The JVM embedded in this process: created on the first call with these options; later
  // calls give the same runtime and ignore their options. Raises JavaError when the VM
  // cannot be loaded or made.
  static std::shared_ptr<JniRuntime> Embedded(const Options& options = {});

  // The runtime on a VM that already runs (the app's VM, from JNI_OnLoad). classLoader is the
  // loader that sees the app's classes; null takes the system class loader.
  static std::shared_ptr<JniRuntime> OnVm(JavaVM* vm, jobject classLoader = nullptr);

  // The jar of the interop classes that this build made.
  static std::string InteropJarPath();

  ~JniRuntime() override;

  bool available() const override { return true; }
  JavaClass FindClass(std::string_view name) override;
  JavaValue CallStatic(const JavaClass& cls, std::string_view method, JavaKind result,
                       std::span<const JavaValue> args) override;
  JavaValue GetStatic(const JavaClass& cls, std::string_view field, JavaKind result) override;
  JavaValue Call(const JavaObject& target, std::string_view method, JavaKind result,
                 std::span<const JavaValue> args) override;
  JavaObject CreateProxy(std::string_view interfaceName, std::shared_ptr<InvocationHandler> handler) override;
  bool IsSameObject(const JavaObject& a, const JavaObject& b) override;

  // The calling thread's environment, attaching the thread when needed.
  JNIEnv* Env();
  JavaVM* vm() const { return vm_; }

  // A handle sharing a new global reference to obj (a local or global reference); the null
  // handle for null.
  JavaObject Wrap(JNIEnv* env, jobject obj);
  // The reference a handle of this runtime holds; null for the null handle. Raises
  // JavaCallError for a handle of another runtime.
  jobject Unwrap(const JavaObject& object) const;

  struct Impl;

 private:
  explicit JniRuntime(JavaVM* vm);
  void Init(jobject classLoader);

  JavaVM* vm_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform::java

#pragma once
// The way to Java: classes by name, static and instance calls by method name and argument
// kinds, static fields, interface proxies. One runtime serves the process; it is the null
// runtime (no Java at all) until a JNI runtime is set.

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/java/java_value.h"

namespace platform::java {

// The native side of an interface proxy. Invoke runs on the Java thread that called the
// proxy; an exception it throws is raised in Java as a java.lang.RuntimeException. The
// handler is released on a Java thread once Java no longer holds the proxy.
class InvocationHandler {
 public:
  virtual ~InvocationHandler() = default;
  // args are the call's arguments (boxed numbers arrive as their kind). The result must be
  // of the Java method's result kind; JavaNull for a void method.
  virtual JavaValue Invoke(const std::string& method, std::vector<JavaValue>& args) = 0;
};

std::shared_ptr<InvocationHandler> MakeInvocationHandler(
    std::function<JavaValue(const std::string& method, std::vector<JavaValue>& args)> invoke);

class JavaRuntime {
 public:
  virtual ~JavaRuntime() = default;

  // False for the null runtime.
  virtual bool available() const = 0;

  // The class of a dotted name ("com.chivox.AIEngineHelper", a nested one with "$"), or the
  // null handle when there is none.
  virtual JavaClass FindClass(std::string_view name) = 0;

  // The public static method of that name whose parameters take args, called with args in
  // order. result is the kind read; Void reads nothing whatever the method gives.
  virtual JavaValue CallStatic(const JavaClass& cls, std::string_view method, JavaKind result,
                               std::span<const JavaValue> args) = 0;
  virtual JavaValue GetStatic(const JavaClass& cls, std::string_view field, JavaKind result) = 0;
  virtual JavaValue Call(const JavaObject& target, std::string_view method, JavaKind result,
                         std::span<const JavaValue> args) = 0;

  // A java.lang.reflect.Proxy implementing the named interface, backed by handler.
  virtual JavaObject CreateProxy(std::string_view interfaceName, std::shared_ptr<InvocationHandler> handler) = 0;

  // Whether the two handles refer to the same Java object (two null handles do).
  virtual bool IsSameObject(const JavaObject& a, const JavaObject& b) = 0;

  // The runtime of this process: the null runtime unless one was set.
  static JavaRuntime& Current();
  static std::shared_ptr<JavaRuntime> CurrentShared();
  // Sets the runtime of this process; null sets the null runtime.
  static void SetCurrent(std::shared_ptr<JavaRuntime> runtime);
};

// Runs task on the Android UI thread through activity.runOnUiThread(Runnable).
void RunOnUiThread(const JavaObject& activity, std::function<void()> task);

template <class R, class... Args>
R JavaObject::Call(std::string_view method, Args&&... args) const {
  if (!ref_)
    throw JavaNullReference("Java method " + std::string(method) + " called on an empty Java object handle");
  std::array<JavaValue, sizeof...(Args)> values{ToJava(std::forward<Args>(args))...};
  return FromJava<R>(ref_->runtime().Call(*this, method, KindOf<R>(), values));
}

template <class R, class... Args>
R JavaClass::CallStatic(std::string_view method, Args&&... args) const {
  if (!ref_)
    throw JavaNullReference("Java static method " + std::string(method) + " called on an empty Java class handle");
  std::array<JavaValue, sizeof...(Args)> values{ToJava(std::forward<Args>(args))...};
  return FromJava<R>(ref_->runtime().CallStatic(*this, method, KindOf<R>(), values));
}

template <class R>
R JavaClass::GetStatic(std::string_view field) const {
  if (!ref_)
    throw JavaNullReference("Java static field " + std::string(field) + " read on an empty Java class handle");
  return FromJava<R>(ref_->runtime().GetStatic(*this, field, KindOf<R>()));
}

}  // namespace platform::java

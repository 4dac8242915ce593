#pragma once
// Static calls and static field reads on one Java class. A failure never leaves the agent:
// it is logged and the call gives its result type's default.

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "foundation/log_utils.h"
#include "platform/java/java_runtime.h"

namespace orlimet::Client::Android {

template <class T>
class JavaClassStaticAgent {
 public:
  virtual ~JavaClassStaticAgent() = default;

  // The Java class's fully qualified name, with dots.
  virtual std::string mJavaClassName() const = 0;

  static T& Singleton() {
    if (!_instance) _instance = std::make_unique<T>();
    return *_instance;
  }

  // A static method; R = void reads no result. A failure of a call with a result writes
  // "Could not call class method ..." before the exception line.
  template <class R = void, class... Args>
  R CallStatic(std::string_view methodName, Args&&... args) {
    const std::string className = mJavaClassName();
    try {
      // The class handle is opened for this call alone and released on every way out.
      platform::java::JavaClass cls = OpenClass(className);
      return cls.template CallStatic<R>(methodName, std::forward<Args>(args)...);
    } catch (const std::exception& e) {
      if constexpr (!std::is_void_v<R>)
        LogUtils::LogError("Could not call class method " + std::string(methodName) + " of class " + className);
      LogUtils::LogException(e);
      if constexpr (!std::is_void_v<R>) return R{};
    }
  }

  template <class R>
  R GetStatic(std::string_view fieldName) {
    const std::string className = mJavaClassName();
    try {
      platform::java::JavaClass cls = OpenClass(className);
      return cls.template GetStatic<R>(fieldName);
    } catch (const std::exception& e) {
      LogUtils::LogError("Could not get class field " + std::string(fieldName) + " of class " + className);
      LogUtils::LogException(e);
      return R{};
    }
  }

 protected:
  static inline std::unique_ptr<T> _instance;

 private:
  static platform::java::JavaClass OpenClass(const std::string& className) {
    platform::java::JavaClass cls = platform::java::JavaRuntime::CurrentShared()->FindClass(className);
    if (!cls) {
      LogUtils::LogError("Could not get class " + className);
      throw platform::java::JavaCallError("Java class not found: " + className);
    }
    return cls;
  }
};

}  // namespace orlimet::Client::Android

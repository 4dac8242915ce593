#pragma once
// The runtime of a platform without Java: every class lookup fails, so callers take their
// portable fallbacks.

#include "platform/java/java_runtime.h"

namespace platform::java {

class NullRuntime final : public JavaRuntime {
 public:
  bool available() const override { return false; }
  JavaClass FindClass(std::string_view name) override;
  JavaValue CallStatic(const JavaClass& cls, std::string_view method, JavaKind result,
                       std::span<const JavaValue> args) override;
  JavaValue GetStatic(const JavaClass& cls, std::string_view field, JavaKind result) override;
  JavaValue Call(const JavaObject& target, std::string_view method, JavaKind result,
                 std::span<const JavaValue> args) override;
  JavaObject CreateProxy(std::string_view interfaceName, std::shared_ptr<InvocationHandler> handler) override;
  bool IsSameObject(const JavaObject& a, const JavaObject& b) override;
};

}  // namespace platform::java

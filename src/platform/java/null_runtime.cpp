#include "platform/java/null_runtime.h"

namespace platform::java {

namespace {
[[noreturn]] void NoJava(std::string_view what) {
  throw JavaCallError("no Java runtime on this platform: " + std::string(what));
}
}  // namespace

JavaClass NullRuntime::FindClass(std::string_view) { return {}; }

JavaValue NullRuntime::CallStatic(const JavaClass& cls, std::string_view method, JavaKind, std::span<const JavaValue>) {
  NoJava(cls.name() + "." + std::string(method));
}

JavaValue NullRuntime::GetStatic(const JavaClass& cls, std::string_view field, JavaKind) {
  NoJava(cls.name() + "." + std::string(field));
}

JavaValue NullRuntime::Call(const JavaObject&, std::string_view method, JavaKind, std::span<const JavaValue>) {
  NoJava(method);
}

JavaObject NullRuntime::CreateProxy(std::string_view interfaceName, std::shared_ptr<InvocationHandler>) {
  NoJava("proxy of " + std::string(interfaceName));
}

bool NullRuntime::IsSameObject(const JavaObject& a, const JavaObject& b) { return a.ref() == b.ref(); }

}  // namespace platform::java

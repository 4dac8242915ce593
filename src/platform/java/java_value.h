#pragma once
// Java values as the C++ side sees them: handles to Java objects and classes, the kinds of
// arguments and results a call passes, and the errors a call raises.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace platform::java {

class JavaRuntime;

// Base of every error a Java call raises.
class JavaError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A class, method or field that cannot be found, or an argument or result of the wrong kind.
// The text names classes, members and kinds, never argument values.
class JavaCallError : public JavaError {
 public:
  using JavaError::JavaError;
};

// A call through an empty Java object or class handle.
class JavaNullReference : public JavaError {
 public:
  using JavaError::JavaError;
};

// An exception thrown in Java during a call; what() is "<Java class>: <message>".
class JavaException : public JavaError {
 public:
  JavaException(std::string javaClass, std::string javaMessage)
      : JavaError(javaMessage.empty() ? javaClass : javaClass + ": " + javaMessage),
        javaClass_(std::move(javaClass)),
        javaMessage_(std::move(javaMessage)) {}
  const std::string& javaClass() const { return javaClass_; }
  const std::string& javaMessage() const { return javaMessage_; }

 private:
  std::string javaClass_;
  std::string javaMessage_;
};

// One reference to a Java object, released when the last handle sharing it goes.
class JavaRef {
 public:
  virtual ~JavaRef() = default;
  virtual JavaRuntime& runtime() const = 0;
};

// The kind of an argument or of the result a call reads.
enum class JavaKind { Void, Boolean, Int, Long, Float, Double, String, Object, StringArray };

struct JavaNull {
  bool operator==(const JavaNull&) const = default;
};

using JavaStringArray = std::vector<std::string>;

// A handle to a Java object, or the null handle.
class JavaObject {
 public:
  JavaObject() = default;
  explicit JavaObject(std::shared_ptr<JavaRef> ref) : ref_(std::move(ref)) {}

  bool IsNull() const { return !ref_; }
  explicit operator bool() const { return ref_ != nullptr; }
  const std::shared_ptr<JavaRef>& ref() const { return ref_; }

  // Calls a public instance method; R is the kind of result read (void for none). Raises
  // JavaNullReference on the null handle, JavaCallError and JavaException as the runtime does.
  template <class R = void, class... Args>
  R Call(std::string_view method, Args&&... args) const;

 private:
  std::shared_ptr<JavaRef> ref_;
};

// A handle to a Java class, or the null handle.
class JavaClass {
 public:
  JavaClass() = default;
  JavaClass(std::string name, std::shared_ptr<JavaRef> ref) : name_(std::move(name)), ref_(std::move(ref)) {}

  const std::string& name() const { return name_; }
  bool IsNull() const { return !ref_; }
  explicit operator bool() const { return ref_ != nullptr; }
  const std::shared_ptr<JavaRef>& ref() const { return ref_; }

  template <class R = void, class... Args>
  R CallStatic(std::string_view method, Args&&... args) const;
  template <class R>
  R GetStatic(std::string_view field) const;

 private:
  std::string name_;
  std::shared_ptr<JavaRef> ref_;
};

// An argument or a result. A null Java reference is JavaNull.
using JavaValue =
    std::variant<JavaNull, bool, std::int32_t, std::int64_t, float, double, std::string, JavaObject, JavaStringArray>;

template <class>
inline constexpr bool kNoJavaKind = false;

// The Java value of a C++ argument. Each C++ type has exactly one Java kind, so a float stays
// a float and a text never turns into a boolean.
template <class T>
JavaValue ToJava(T&& value) {
  using D = std::remove_cvref_t<T>;
  if constexpr (std::is_same_v<D, JavaValue>) {
    return std::forward<T>(value);
  } else if constexpr (std::is_same_v<D, bool>) {
    return JavaValue(std::in_place_type<bool>, value);
  } else if constexpr (std::is_same_v<D, std::int32_t>) {
    return JavaValue(std::in_place_type<std::int32_t>, value);
  } else if constexpr (std::is_same_v<D, std::int64_t>) {
    return JavaValue(std::in_place_type<std::int64_t>, value);
  } else if constexpr (std::is_same_v<D, float>) {
    return JavaValue(std::in_place_type<float>, value);
  } else if constexpr (std::is_same_v<D, double>) {
    return JavaValue(std::in_place_type<double>, value);
  } else if constexpr (std::is_same_v<D, std::nullptr_t>) {
    return JavaValue(std::in_place_type<JavaNull>);
  } else if constexpr (std::is_same_v<D, JavaObject>) {
    return JavaValue(std::in_place_type<JavaObject>, std::forward<T>(value));
  } else if constexpr (std::is_same_v<D, JavaStringArray>) {
    return JavaValue(std::in_place_type<JavaStringArray>, std::forward<T>(value));
  } else if constexpr (std::is_same_v<D, std::optional<std::string>>) {
    if (!value) return JavaValue(std::in_place_type<JavaNull>);
    return JavaValue(std::in_place_type<std::string>, *value);
  } else if constexpr (std::is_convertible_v<const D&, std::string_view>) {
    return JavaValue(std::in_place_type<std::string>, std::string(std::string_view(value)));
  } else {
    static_assert(kNoJavaKind<D>, "no Java kind for this C++ type");
  }
}

template <class R>
constexpr JavaKind KindOf() {
  if constexpr (std::is_void_v<R>) return JavaKind::Void;
  else if constexpr (std::is_same_v<R, bool>) return JavaKind::Boolean;
  else if constexpr (std::is_same_v<R, std::int32_t>) return JavaKind::Int;
  else if constexpr (std::is_same_v<R, std::int64_t>) return JavaKind::Long;
  else if constexpr (std::is_same_v<R, float>) return JavaKind::Float;
  else if constexpr (std::is_same_v<R, double>) return JavaKind::Double;
  else if constexpr (std::is_same_v<R, std::string> || std::is_same_v<R, std::optional<std::string>>)
    return JavaKind::String;
  else if constexpr (std::is_same_v<R, JavaObject>) return JavaKind::Object;
  else if constexpr (std::is_same_v<R, JavaStringArray>) return JavaKind::StringArray;
  else static_assert(kNoJavaKind<R>, "no Java kind for this result type");
}

// Reads a result of the kind KindOf<R>(). A null String reads as an empty text (use
// std::optional<std::string> to see null), a null object as the null handle.
template <class R>
R FromJava(JavaValue&& value) {
  if constexpr (std::is_void_v<R>) {
    return;
  } else {
    if constexpr (std::is_same_v<R, std::string>) {
      if (std::holds_alternative<JavaNull>(value)) return std::string();
    } else if constexpr (std::is_same_v<R, std::optional<std::string>>) {
      if (std::holds_alternative<JavaNull>(value)) return std::nullopt;
      if (auto* s = std::get_if<std::string>(&value)) return std::move(*s);
    } else if constexpr (std::is_same_v<R, JavaObject>) {
      if (std::holds_alternative<JavaNull>(value)) return JavaObject();
    } else if constexpr (std::is_same_v<R, JavaStringArray>) {
      if (std::holds_alternative<JavaNull>(value)) return JavaStringArray();
    }
    if constexpr (!std::is_same_v<R, std::optional<std::string>>) {
      if (auto* v = std::get_if<R>(&value)) return std::move(*v);
    }
    throw JavaCallError("a Java result cannot be read as the kind asked for");
  }
}

}  // namespace platform::java

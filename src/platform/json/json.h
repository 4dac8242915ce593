#pragma once
// JSON records and documents on nlohmann's ordered_json.
//
// A record declares its fields once, inside the struct, and is read and written through
// that one declaration:
//
//   struct ResInfo {
//     std::string name;
//     std::string md5;
//     std::int64_t size = 0;
//     ORLIMET_JSON_FIELDS(ResInfo, name, md5, size)
//   };
//
// or, where a key differs from the member name or a second key fills the same member:
//
//   static constexpr auto JsonFields() {
//     return platform::json::Fields(platform::json::Field("LockId", &Row::LockId),
//                                   platform::json::ReadAlias("lockId", &Row::LockId));
//   }
//
// Field types: bool, integers, float, double, enums (as their integer), std::string,
// std::optional<T>, std::shared_ptr<T>, std::vector<T>, std::map<std::string, T>, records,
// and ordered_json itself (any value, kept as it is). Another type can be mapped by
// specialising JsonTraits<T> with static Read(const Value&, T&) and Write(const T&, Value&).
//
// Reading, one rule for everything:
//   - malformed text, empty text included, throws JsonError;
//   - keys a record lacks are skipped at every level; a field whose key is absent keeps its
//     value (its default on a new record); when a key occurs twice the later one wins;
//   - a JSON null empties an optional or shared_ptr field and resets a string, list, map,
//     record or ordered_json field to its default; a number, boolean or enum cannot hold
//     null, so null there throws JsonError;
//   - any value of a JSON type the field cannot hold throws JsonError: integer fields take
//     only JSON integers inside the field's range, floating fields take any number, strings
//     take only strings, records and maps only objects, lists only arrays;
//   - a JsonError names where it happened ("data.rows[3].status: ..."); no partial record
//     is handed back, the exception is all the caller gets;
//   - the JSON literal null as the whole text reads as nullopt.
// Writing is compact (no white space), record members in declaration order (aliases are
// not written), an empty optional or shared_ptr as null, text as UTF-8 unescaped; a string
// that is not valid UTF-8 throws JsonError.

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace platform::json {

using Value = nlohmann::ordered_json;

class JsonError : public std::runtime_error {
 public:
  // where: the key path of the failing value, empty at the top.
  JsonError(std::string where, std::string reason);
  const std::string& where() const { return where_; }
  const std::string& reason() const { return reason_; }
  // The same error one level further out: key "data" makes "rows[3]" into "data.rows[3]".
  JsonError Under(std::string_view key) const;
  JsonError UnderIndex(std::size_t index) const;

 private:
  std::string where_;
  std::string reason_;
};

// ---- field declarations -----------------------------------------------------------------

template <class R, class M>
struct FieldDecl {
  std::string_view name;
  M R::*member;
  bool written;  // false for a key that is only read into the member
};

template <class R, class M>
constexpr FieldDecl<R, M> Field(std::string_view name, M R::*member) {
  return {name, member, true};
}
template <class R, class M>
constexpr FieldDecl<R, M> ReadAlias(std::string_view name, M R::*member) {
  return {name, member, false};
}
template <class... F>
constexpr std::tuple<F...> Fields(F... fields) {
  return std::tuple<F...>(fields...);
}

template <class T>
concept Record = requires { T::JsonFields(); };

template <class T>
struct JsonTraits;  // specialise for a type of your own

// ---- reading and writing values ---------------------------------------------------------

template <class T>
void ReadValue(const Value& j, T& out);
template <class T>
void WriteValue(const T& in, Value& out);

// The whole text mapped onto a new T; nullopt for the JSON literal null.
template <class T>
std::optional<T> FromJson(std::string_view text);
// The same from a parsed value.
template <class T>
std::optional<T> FromValue(const Value& value);

// Compact JSON text of a value.
template <class T>
std::string ToJson(const T& value);
template <class T>
Value ToJsonValue(const T& value);

// Arrays and objects nested deeper than this are refused: no real answer comes near it, and
// the parsed value's copies and destruction recurse once per level.
inline constexpr std::size_t kMaxDepth = 256;

// Parses text into a value, in time linear in its length; malformed text, nesting beyond
// kMaxDepth, or bytes after a NUL throw JsonError.
Value Parse(std::string_view text);
// Why TryParse refused a text.
struct ParseFault {
  enum Kind { Syntax, TooDeep, AfterNul } kind = Syntax;
  std::string text;  // "nested deeper than 64 levels", "syntax error ...", ...
};
// The same with a depth bound of the caller's: nullopt for a text that Parse would refuse,
// with the reason in fault.
std::optional<Value> TryParse(std::string_view text, std::size_t maxDepth, ParseFault& fault);
// Compact text of a value; invalid UTF-8 throws JsonError.
std::string Dump(const Value& value);

// ---- documents for callers that walk JSON by hand -----------------------------------------

enum class Kind { Null, Bool, Integer, Float, String, Array, Object };
const char* KindName(Kind kind);

// A read-only view of one value inside a Document. Looking up a missing key or index gives
// a null node, so lookups chain without checks: doc.Root()["data"]["rows"][0]["id"].
class Node {
 public:
  Node() = default;
  explicit Node(const Value* value) : v_(value) {}

  Kind kind() const;
  bool IsNull() const { return kind() == Kind::Null; }
  bool IsObject() const { return v_ && v_->is_object(); }
  bool IsArray() const { return v_ && v_->is_array(); }
  bool IsString() const { return v_ && v_->is_string(); }
  bool IsNumber() const { return v_ && v_->is_number(); }
  bool IsBool() const { return v_ && v_->is_boolean(); }

  // Elements of an array or members of an object; 0 for anything else.
  std::size_t Count() const;
  Node operator[](std::string_view key) const;
  Node operator[](std::size_t index) const;
  Node operator[](int index) const { return index < 0 ? Node() : (*this)[static_cast<std::size_t>(index)]; }
  bool Has(std::string_view key) const;
  // Members of an object in text order; an empty key and a null node past the end.
  std::string_view KeyAt(std::size_t index) const;
  Node ValueAt(std::size_t index) const;

  // Each read is set only when the node holds that kind.
  std::optional<std::string_view> Text() const;
  std::optional<double> Number() const;
  // Integers only, inside the signed 64-bit range.
  std::optional<std::int64_t> Integer() const;
  std::optional<bool> Bool() const;

  std::string Dump() const;
  // The value itself; a shared null for a missing one.
  const Value& Raw() const;
  template <class T>
  std::optional<T> As() const {
    return FromValue<T>(Raw());
  }

 private:
  const Value* v_ = nullptr;
};

class Document {
 public:
  Document() = default;
  explicit Document(Value root) : root_(std::move(root)) {}
  // Malformed text throws JsonError.
  static Document Parse(std::string_view text);
  Node Root() const { return Node(&root_); }
  Node operator[](std::string_view key) const { return Root()[key]; }
  Node operator[](std::size_t index) const { return Root()[index]; }
  Node operator[](int index) const { return Root()[index]; }
  const Value& value() const { return root_; }

 private:
  Value root_;
};

// ---- implementation ------------------------------------------------------------------------

namespace detail {

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsStringMap : std::false_type {};
template <class T, class C, class A>
struct IsStringMap<std::map<std::string, T, C, A>> : std::true_type {};

[[noreturn]] void ThrowType(const Value& j, const char* expected);
[[noreturn]] void ThrowRange(const Value& j, const char* type);
Kind KindOf(const Value& j);

template <class I>
void ReadInteger(const Value& j, I& out, const char* name) {
  if (j.is_number_unsigned()) {
    auto u = j.get_ref<const Value::number_unsigned_t&>();
    if (u > static_cast<std::uint64_t>(std::numeric_limits<I>::max())) ThrowRange(j, name);
    out = static_cast<I>(u);
  } else if (j.is_number_integer()) {
    auto s = j.get_ref<const Value::number_integer_t&>();
    if constexpr (std::is_unsigned_v<I>) {
      if (s < 0 || static_cast<std::uint64_t>(s) > std::numeric_limits<I>::max()) ThrowRange(j, name);
    } else {
      if (s < std::numeric_limits<I>::min() || s > std::numeric_limits<I>::max()) ThrowRange(j, name);
    }
    out = static_cast<I>(s);
  } else {
    ThrowType(j, "an integer");
  }
}

template <class I>
constexpr const char* IntegerName() {
  if constexpr (std::is_signed_v<I>) {
    if constexpr (sizeof(I) == 1) return "an 8-bit integer";
    else if constexpr (sizeof(I) == 2) return "a 16-bit integer";
    else if constexpr (sizeof(I) == 4) return "a 32-bit integer";
    else return "a 64-bit integer";
  } else {
    if constexpr (sizeof(I) == 1) return "an unsigned 8-bit integer";
    else if constexpr (sizeof(I) == 2) return "an unsigned 16-bit integer";
    else if constexpr (sizeof(I) == 4) return "an unsigned 32-bit integer";
    else return "an unsigned 64-bit integer";
  }
}

// A float written through its shortest decimal form, so 0.1f is written as 0.1.
double FloatForWriting(float f);

template <class R>
void ReadRecord(const Value& j, R& out) {
  if (!j.is_object()) ThrowType(j, "an object");
  constexpr auto fields = R::JsonFields();
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& key = it.key();
    std::apply(
        [&](const auto&... f) {
          (void)((key == f.name ? (
                                      [&] {
                                        try {
                                          ReadValue(*it, out.*(f.member));
                                        } catch (const JsonError& e) {
                                          throw e.Under(f.name);
                                        }
                                      }(),
                                      true)
                                : false) ||
                 ...);
        },
        fields);
  }
}

template <class R>
void WriteRecord(const R& in, Value& out) {
  out = Value::object();
  auto& members = out.get_ref<Value::object_t&>();
  constexpr auto fields = R::JsonFields();
  std::apply(
      [&](const auto&... f) {
        (
            [&] {
              if (!f.written) return;
              members.emplace_back(std::string(f.name), Value());
              WriteValue(in.*(f.member), members.back().second);
            }(),
            ...);
      },
      fields);
}

}  // namespace detail

template <class T>
void ReadValue(const Value& j, T& out) {
  if constexpr (Record<T>) {
    if (j.is_null()) out = T{};
    else detail::ReadRecord(j, out);
  } else if constexpr (std::is_same_v<T, bool>) {
    if (!j.is_boolean()) detail::ThrowType(j, "a boolean");
    out = j.get_ref<const Value::boolean_t&>();
  } else if constexpr (std::is_enum_v<T>) {
    std::underlying_type_t<T> raw{};
    detail::ReadInteger(j, raw, "an enum value");
    out = static_cast<T>(raw);
  } else if constexpr (std::is_integral_v<T>) {
    detail::ReadInteger(j, out, detail::IntegerName<T>());
  } else if constexpr (std::is_floating_point_v<T>) {
    if (!j.is_number()) detail::ThrowType(j, "a number");
    double d = j.get<double>();
    if constexpr (std::is_same_v<T, float>) {
      if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max()) detail::ThrowRange(j, "a float");
    }
    out = static_cast<T>(d);
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (j.is_null()) out.clear();
    else if (!j.is_string()) detail::ThrowType(j, "a string");
    else out = j.get_ref<const Value::string_t&>();
  } else if constexpr (std::is_same_v<T, Value>) {
    out = j;
  } else if constexpr (detail::IsOptional<T>::value) {
    if (j.is_null()) {
      out.reset();
    } else {
      typename T::value_type v{};
      ReadValue(j, v);
      out = std::move(v);
    }
  } else if constexpr (detail::IsSharedPtr<T>::value) {
    if (j.is_null()) {
      out.reset();
    } else {
      auto v = std::make_shared<typename T::element_type>();
      ReadValue(j, *v);
      out = std::move(v);
    }
  } else if constexpr (detail::IsVector<T>::value) {
    if (j.is_null()) {
      out.clear();
      return;
    }
    if (!j.is_array()) detail::ThrowType(j, "an array");
    T result;
    result.reserve(j.size());
    std::size_t i = 0;
    for (const auto& e : j) {
      result.emplace_back();
      try {
        ReadValue(e, result.back());
      } catch (const JsonError& err) {
        throw err.UnderIndex(i);
      }
      ++i;
    }
    out = std::move(result);
  } else if constexpr (detail::IsStringMap<T>::value) {
    if (j.is_null()) {
      out.clear();
      return;
    }
    if (!j.is_object()) detail::ThrowType(j, "an object");
    T result;
    for (auto it = j.begin(); it != j.end(); ++it) {
      try {
        ReadValue(*it, result[it.key()]);
      } catch (const JsonError& err) {
        throw err.Under(it.key());
      }
    }
    out = std::move(result);
  } else {
    JsonTraits<T>::Read(j, out);
  }
}

template <class T>
void WriteValue(const T& in, Value& out) {
  if constexpr (Record<T>) {
    detail::WriteRecord(in, out);
  } else if constexpr (std::is_same_v<T, bool>) {
    out = in;
  } else if constexpr (std::is_enum_v<T>) {
    out = static_cast<std::underlying_type_t<T>>(in);
  } else if constexpr (std::is_integral_v<T>) {
    out = in;
  } else if constexpr (std::is_same_v<T, float>) {
    out = detail::FloatForWriting(in);
  } else if constexpr (std::is_floating_point_v<T>) {
    out = static_cast<double>(in);
  } else if constexpr (std::is_same_v<T, std::string>) {
    out = in;
  } else if constexpr (std::is_same_v<T, Value>) {
    out = in;
  } else if constexpr (detail::IsOptional<T>::value || detail::IsSharedPtr<T>::value) {
    if (in) WriteValue(*in, out);
    else out = nullptr;
  } else if constexpr (detail::IsVector<T>::value) {
    out = Value::array();
    auto& items = out.get_ref<Value::array_t&>();
    items.reserve(in.size());
    for (const auto& e : in) {
      items.emplace_back();
      WriteValue(e, items.back());
    }
  } else if constexpr (detail::IsStringMap<T>::value) {
    out = Value::object();
    auto& members = out.get_ref<Value::object_t&>();
    for (const auto& [k, v] : in) {
      members.emplace_back(k, Value());
      WriteValue(v, members.back().second);
    }
  } else {
    JsonTraits<T>::Write(in, out);
  }
}

template <class T>
std::optional<T> FromValue(const Value& value) {
  if (value.is_null()) return std::nullopt;
  T out{};
  ReadValue(value, out);
  return out;
}

template <class T>
std::optional<T> FromJson(std::string_view text) {
  return FromValue<T>(Parse(text));
}

template <class T>
Value ToJsonValue(const T& value) {
  Value out;
  WriteValue(value, out);
  return out;
}

template <class T>
std::string ToJson(const T& value) {
  return Dump(ToJsonValue(value));
}

}  // namespace platform::json

// ORLIMET_JSON_FIELDS(Type, member...): declares the record's fields, each read and written
// under its own member name.
#define ORLIMET_JSON_PARENS_ ()
#define ORLIMET_JSON_EXPAND_(...) ORLIMET_JSON_EXPAND3_(ORLIMET_JSON_EXPAND3_(ORLIMET_JSON_EXPAND3_(ORLIMET_JSON_EXPAND3_(__VA_ARGS__))))
#define ORLIMET_JSON_EXPAND3_(...) ORLIMET_JSON_EXPAND2_(ORLIMET_JSON_EXPAND2_(ORLIMET_JSON_EXPAND2_(ORLIMET_JSON_EXPAND2_(__VA_ARGS__))))
#define ORLIMET_JSON_EXPAND2_(...) ORLIMET_JSON_EXPAND1_(ORLIMET_JSON_EXPAND1_(ORLIMET_JSON_EXPAND1_(ORLIMET_JSON_EXPAND1_(__VA_ARGS__))))
#define ORLIMET_JSON_EXPAND1_(...) __VA_ARGS__
#define ORLIMET_JSON_EACH_(T, a, ...) \
  ::platform::json::Field(#a, &T::a) __VA_OPT__(, ORLIMET_JSON_EACH_AGAIN_ ORLIMET_JSON_PARENS_(T, __VA_ARGS__))
#define ORLIMET_JSON_EACH_AGAIN_() ORLIMET_JSON_EACH_
#define ORLIMET_JSON_FIELDS(T, ...) \
  static constexpr auto JsonFields() { return ::platform::json::Fields(ORLIMET_JSON_EXPAND_(ORLIMET_JSON_EACH_(T, __VA_ARGS__))); }

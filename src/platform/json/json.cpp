#include "platform/json/json.h"

#include <cstdlib>

namespace platform::json {

namespace {

std::string Compose(const std::string& where, const std::string& reason) {
  return where.empty() ? reason : where + ": " + reason;
}

const Value& SharedNull() {
  static const Value null;
  return null;
}

// The deepest nesting of arrays and objects, strings skipped; a cheap pass ahead of the parse.
void CheckDepth(std::string_view text) {
  std::size_t depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxDepth)
        throw JsonError("", "malformed JSON text: nested deeper than " + std::to_string(kMaxDepth) + " levels");
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
}

}  // namespace

JsonError::JsonError(std::string where, std::string reason)
    : std::runtime_error(Compose(where, reason)), where_(std::move(where)), reason_(std::move(reason)) {}

JsonError JsonError::Under(std::string_view key) const {
  std::string path(key);
  if (!where_.empty()) {
    if (where_.front() != '[') path += '.';
    path += where_;
  }
  return JsonError(std::move(path), reason_);
}

JsonError JsonError::UnderIndex(std::size_t index) const {
  std::string path = "[" + std::to_string(index) + "]";
  if (!where_.empty()) {
    if (where_.front() != '[') path += '.';
    path += where_;
  }
  return JsonError(std::move(path), reason_);
}

const char* KindName(Kind kind) {
  switch (kind) {
    case Kind::Null: return "null";
    case Kind::Bool: return "a boolean";
    case Kind::Integer: return "an integer";
    case Kind::Float: return "a number with a fraction";
    case Kind::String: return "a string";
    case Kind::Array: return "an array";
    case Kind::Object: return "an object";
  }
  return "?";
}

namespace detail {

Kind KindOf(const Value& j) {
  switch (j.type()) {
    case Value::value_t::boolean: return Kind::Bool;
    case Value::value_t::number_integer:
    case Value::value_t::number_unsigned: return Kind::Integer;
    case Value::value_t::number_float: return Kind::Float;
    case Value::value_t::string: return Kind::String;
    case Value::value_t::array: return Kind::Array;
    case Value::value_t::object: return Kind::Object;
    default: return Kind::Null;
  }
}

void ThrowType(const Value& j, const char* expected) {
  throw JsonError("", std::string("expected ") + expected + ", found " + KindName(KindOf(j)));
}

void ThrowRange(const Value& j, const char* type) {
  throw JsonError("", "the number " + j.dump() + " does not fit " + type);
}

double FloatForWriting(float f) {
  if (!std::isfinite(f)) return static_cast<double>(f);
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, f);
  *r.ptr = '\0';
  return std::strtod(buf, nullptr);
}

}  // namespace detail

Value Parse(std::string_view text) {
  CheckDepth(text);
  try {
    return Value::parse(text.begin(), text.end());
  } catch (const nlohmann::json::exception& e) {
    throw JsonError("", std::string("malformed JSON text: ") + e.what());
  }
}

std::string Dump(const Value& value) {
  try {
    return value.dump();
  } catch (const nlohmann::json::exception& e) {
    throw JsonError("", std::string("cannot write JSON text: ") + e.what());
  }
}

Document Document::Parse(std::string_view text) { return Document(json::Parse(text)); }

Kind Node::kind() const { return v_ ? detail::KindOf(*v_) : Kind::Null; }

std::size_t Node::Count() const {
  if (!v_ || !(v_->is_array() || v_->is_object())) return 0;
  return v_->size();
}

Node Node::operator[](std::string_view key) const {
  if (!v_ || !v_->is_object()) return Node();
  for (const auto& [k, v] : v_->get_ref<const Value::object_t&>())
    if (k == key) return Node(&v);
  return Node();
}

Node Node::operator[](std::size_t index) const {
  if (!v_ || !v_->is_array() || index >= v_->size()) return Node();
  return Node(&(*v_)[index]);
}

bool Node::Has(std::string_view key) const {
  if (!v_ || !v_->is_object()) return false;
  for (const auto& [k, v] : v_->get_ref<const Value::object_t&>())
    if (k == key) return true;
  return false;
}

std::string_view Node::KeyAt(std::size_t index) const {
  if (!v_ || !v_->is_object()) return {};
  const auto& members = v_->get_ref<const Value::object_t&>();
  return index < members.size() ? std::string_view((members.begin() + index)->first) : std::string_view();
}

Node Node::ValueAt(std::size_t index) const {
  if (!v_ || !v_->is_object()) return Node();
  const auto& members = v_->get_ref<const Value::object_t&>();
  return index < members.size() ? Node(&(members.begin() + index)->second) : Node();
}

std::optional<std::string_view> Node::Text() const {
  if (!v_ || !v_->is_string()) return std::nullopt;
  return std::string_view(v_->get_ref<const Value::string_t&>());
}

std::optional<double> Node::Number() const {
  if (!v_ || !v_->is_number()) return std::nullopt;
  return v_->get<double>();
}

std::optional<std::int64_t> Node::Integer() const {
  if (!v_) return std::nullopt;
  if (v_->is_number_unsigned()) {
    auto u = v_->get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
    return static_cast<std::int64_t>(u);
  }
  if (v_->is_number_integer()) return v_->get<std::int64_t>();
  return std::nullopt;
}

std::optional<bool> Node::Bool() const {
  if (!v_ || !v_->is_boolean()) return std::nullopt;
  return v_->get<bool>();
}

std::string Node::Dump() const { return json::Dump(Raw()); }

const Value& Node::Raw() const { return v_ ? *v_ : SharedNull(); }

}  // namespace platform::json

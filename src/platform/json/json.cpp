#include "platform/json/json.h"

#include <cstdlib>
#include <memory>
#include <unordered_map>

namespace platform::json {

namespace {

std::string Compose(const std::string& where, const std::string& reason) {
  return where.empty() ? reason : where + ": " + reason;
}

const Value& SharedNull() {
  static const Value null;
  return null;
}

// Builds the value from the parser's events. nlohmann's own builder for ordered_json looks up
// every key by a scan of the members read so far, which makes a wide object quadratic; here a
// wide object gets a hash index of its keys while it is open. A repeated key keeps its first
// place and takes the later value, as the library does.
class Builder {
 public:
  Builder(std::size_t maxDepth, ParseFault& fault) : maxDepth_(maxDepth), fault_(fault) {}

  bool null() { return Put(Value(nullptr)); }
  bool boolean(bool v) { return Put(Value(v)); }
  bool number_integer(Value::number_integer_t v) { return Put(Value(v)); }
  bool number_unsigned(Value::number_unsigned_t v) { return Put(Value(v)); }
  bool number_float(Value::number_float_t v, const Value::string_t&) { return Put(Value(v)); }
  bool string(Value::string_t& v) { return Put(Value(std::move(v))); }
  bool binary(Value::binary_t& v) { return Put(Value::binary(std::move(v))); }
  bool start_object(std::size_t) { return Open(Value::object()); }
  bool start_array(std::size_t) { return Open(Value::array()); }
  bool end_object() { return Close(); }
  bool end_array() { return Close(); }

  bool key(Value::string_t& k) {
    Level& top = open_.back();
    auto& members = top.value->get_ref<Value::object_t&>();
    if (!top.index && members.size() >= kIndexFrom) {
      top.index = std::make_unique<std::unordered_map<std::string, std::size_t>>();
      for (std::size_t i = 0; i < members.size(); ++i) top.index->emplace(members.begin()[i].first, i);
    }
    if (top.index) {
      if (auto it = top.index->find(k); it != top.index->end()) {
        slot_ = &members.begin()[it->second].second;
        return true;
      }
      top.index->emplace(k, members.size());
    } else {
      for (auto& m : members)
        if (m.first == k) {
          slot_ = &m.second;
          return true;
        }
    }
    members.emplace_back(std::move(k), Value());
    slot_ = &members.back().second;
    return true;
  }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
    fault_ = {ParseFault::Syntax, e.what()};
    return false;
  }

  Value Take() { return std::move(root_); }

 private:
  static constexpr std::size_t kIndexFrom = 16;  // a scan is cheaper below this

  struct Level {
    Value* value;
    std::unique_ptr<std::unordered_map<std::string, std::size_t>> index;
  };

  // Where the next value goes. Only the innermost open container grows, so the pointers to the
  // open ones (each the last entry of its parent) stay valid.
  Value* Slot() {
    if (open_.empty()) return &root_;
    Value& top = *open_.back().value;
    if (top.is_array()) {
      auto& items = top.get_ref<Value::array_t&>();
      items.emplace_back();
      return &items.back();
    }
    return slot_;
  }
  bool Put(Value v) {
    *Slot() = std::move(v);
    return true;
  }
  bool Open(Value v) {
    if (open_.size() >= maxDepth_) {
      fault_ = {ParseFault::TooDeep, "nested deeper than " + std::to_string(maxDepth_) + " levels"};
      return false;
    }
    Value* at = Slot();
    *at = std::move(v);
    open_.push_back({at, nullptr});
    return true;
  }
  bool Close() {
    open_.pop_back();
    return true;
  }

  std::size_t maxDepth_;
  ParseFault& fault_;
  Value root_;
  Value* slot_ = nullptr;
  std::vector<Level> open_;
};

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

std::optional<Value> TryParse(std::string_view text, std::size_t maxDepth, ParseFault& fault) {
  // The library reads a NUL as the end of the input and would ignore what follows it.
  if (auto nul = text.find('\0'); nul != std::string_view::npos) {
    if (nul + 1 < text.size()) {
      fault = {ParseFault::AfterNul, "a NUL byte at offset " + std::to_string(nul) + " has more text after it"};
      return std::nullopt;
    }
    text.remove_suffix(1);
  }
  Builder builder(maxDepth, fault);
  if (!Value::sax_parse(text.begin(), text.end(), &builder)) return std::nullopt;
  return builder.Take();
}

Value Parse(std::string_view text) {
  ParseFault fault;
  auto value = TryParse(text, kMaxDepth, fault);
  if (!value) throw JsonError("", "malformed JSON text: " + fault.text);
  return std::move(*value);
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

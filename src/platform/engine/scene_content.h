#pragma once
// Scene content: the scene objects of an asset bundle, their hierarchy and active flags, and
// their components by registered type name with the stored fields set by name. The file
// format is described for content authors in docs/scripting.md ("Scene content").
//
// Component types are found by name in ComponentTypes: each library registers the types it
// offers (and the names of their stored fields) through an explicit Register...(types) call.
// The same table serves GetComponent and AddComponent by type name.
//
// A load reads the whole file first: a file that is not scene content (bad JSON, wrong
// shape, too deep or too large) loads nothing. Inside a well-formed file, an unknown type or
// field, a value of the wrong kind or a reference to nothing is one error line naming the
// file and the path in it, and only that entry is skipped.

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/engine/handle.h"
#include "platform/engine/math_types.h"
#include "platform/engine/object.h"
#include "platform/engine/texture.h"
#include "platform/engine/transform.h"

namespace platform::engine {

using ContentJson = nlohmann::ordered_json;

class ContentReader;
class ComponentTypes;

// Reads one stored value of type T. Returns false (after writing the error line) when the
// value does not fit; out is then unchanged. Specialised below for the engine's value kinds
// and by other layers for theirs (the UI's sprites).
template <class T, class = void>
struct ContentValue;

// Stored fields of one type, by name. A setter gets a pointer to the object as that type.
struct ContentFields {
  using Setter = std::function<bool(void* object, const ContentJson& value, ContentReader& reader, const std::string& path)>;
  std::map<std::string, Setter, std::less<>> setters;
};

struct ComponentType {
  std::string name;
  const std::type_info* type = nullptr;
  // Adds a new component of this type; empty for a type that is not a component or cannot
  // be made (an abstract base).
  std::function<Handle<Component>(GameObject&)> add;
  // The component as this type, or null when it is not one.
  std::function<void*(Component&)> cast;
  ContentFields fields;
  // Methods that stored event listeners may call: std::function<void(void*, Args...)>.
  std::map<std::string, std::any, std::less<>> methods;
};

// Listeners stored with an event field: each calls a registered method of a component of the
// same content. They do nothing once their component is destroyed.
template <class... Args>
struct ContentCalls {
  std::vector<std::function<void(Args...)>> calls;
};

namespace content_detail {
template <class F>
struct SetterArg : SetterArg<decltype(&F::operator())> {};
template <class L, class R, class T, class V>
struct SetterArg<R (L::*)(T, V) const> {
  using type = std::remove_cvref_t<V>;
};
template <class L, class R, class T, class V>
struct SetterArg<R (L::*)(T, V)> {
  using type = std::remove_cvref_t<V>;
};
}  // namespace content_detail

// Registers the stored fields and callable methods of one type.
template <class T>
class ContentTypeBuilder {
 public:
  explicit ContentTypeBuilder(ComponentType& entry, ComponentTypes& types) : entry_(entry), types_(types) {}

  // A public data member.
  template <class V, class C>
    requires(!std::is_function_v<V> && std::is_base_of_v<C, T>)
  ContentTypeBuilder& Field(std::string name, V C::*member) {
    return Add<V>(std::move(name), [member](T& t, V v) { t.*member = std::move(v); });
  }
  // A setter member function.
  template <class C, class A>
    requires std::is_base_of_v<C, T>
  ContentTypeBuilder& Field(std::string name, void (C::*setter)(A)) {
    return Add<std::remove_cvref_t<A>>(std::move(name), [setter](T& t, std::remove_cvref_t<A> v) { (t.*setter)(std::move(v)); });
  }
  // A callable taking (T&, value).
  template <class F>
    requires(!std::is_member_pointer_v<F>)
  ContentTypeBuilder& Field(std::string name, F setter) {
    using V = typename content_detail::SetterArg<F>::type;
    return Add<V>(std::move(name), [setter](T& t, V v) { setter(t, std::move(v)); });
  }
  // A former name that content may still use for a field registered above.
  ContentTypeBuilder& Alias(std::string formerName, std::string_view name) {
    auto it = entry_.fields.setters.find(name);
    if (it == entry_.fields.setters.end()) throw std::logic_error("alias of an unregistered field");
    entry_.fields.setters[std::move(formerName)] = it->second;
    return *this;
  }
  // The stored fields of a registered base type.
  template <class B>
    requires std::is_base_of_v<B, T>
  ContentTypeBuilder& Inherits();
  // A method that stored event listeners may name.
  template <class C, class... Args>
    requires std::is_base_of_v<C, T>
  ContentTypeBuilder& Method(std::string name, void (C::*method)(Args...)) {
    entry_.methods[std::move(name)] = std::function<void(void*, Args...)>(
        [method](void* p, Args... args) { (static_cast<T*>(p)->*method)(std::forward<Args>(args)...); });
    return *this;
  }

 private:
  template <class V, class S>
  ContentTypeBuilder& Add(std::string name, S set) {
    entry_.fields.setters[std::move(name)] = [set](void* p, const ContentJson& j, ContentReader& r, const std::string& path) {
      V value{};
      if (!ContentValue<V>::Read(j, value, r, path)) return false;
      set(*static_cast<T*>(p), std::move(value));
      return true;
    };
    return *this;
  }

  ComponentType& entry_;
  ComponentTypes& types_;
};

class ComponentTypes {
 public:
  // The table of this process. Registration replaces an entry of the same name.
  static ComponentTypes& Instance();

  // A component type under its script-visible name.
  template <class T>
  ContentTypeBuilder<T> Type(std::string name) {
    static_assert(std::is_base_of_v<Component, T>);
    ComponentType& e = Entry(std::move(name), typeid(T));
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
      e.add = [](GameObject& go) -> Handle<Component> { return go.AddComponent<T>(); };
    else
      e.add = nullptr;
    e.cast = [](Component& c) -> void* { return dynamic_cast<T*>(&c); };
    return ContentTypeBuilder<T>(e, *this);
  }
  // A record stored inside fields (an entry of a list, say).
  template <class R>
  ContentTypeBuilder<R> Record(std::string name) {
    static_assert(std::is_default_constructible_v<R>);
    ComponentType& e = Entry(std::move(name), typeid(R));
    return ContentTypeBuilder<R>(e, *this);
  }

  const ComponentType* Find(std::string_view name) const;
  const ComponentType* FindByType(const std::type_info& type) const;

  // The first component of go that is of the named type (a base type's name finds derived
  // components too); null when there is none or no such type.
  Handle<Component> GetComponent(const GameObject& go, std::string_view typeName) const;
  std::vector<Handle<Component>> GetComponents(const GameObject& go, std::string_view typeName) const;
  // A new component of the named type on go; std::invalid_argument for a name that is not
  // a registered component type that can be added.
  Handle<Component> AddComponent(GameObject& go, std::string_view typeName) const;

  void Clear();

 private:
  ComponentType& Entry(std::string name, const std::type_info& type);

  std::map<std::string, std::unique_ptr<ComponentType>, std::less<>> byName_;
  std::unordered_map<std::type_index, ComponentType*> byType_;
};

template <class T>
template <class B>
  requires std::is_base_of_v<B, T>
ContentTypeBuilder<T>& ContentTypeBuilder<T>::Inherits() {
  const ComponentType* base = types_.FindByType(typeid(B));
  if (!base) throw std::logic_error("Inherits: the base type is not registered yet");
  for (const auto& [name, setter] : base->fields.setters)
    entry_.fields.setters[name] = [setter](void* p, const ContentJson& j, ContentReader& r, const std::string& path) {
      return setter(static_cast<B*>(static_cast<T*>(p)), j, r, path);
    };
  return *this;
}

// Reads one bundle's content; what the fields' readers need from the load.
class ContentReader {
 public:
  // Reads a file that the content names (a texture), resolved like the content itself.
  using FileReader = std::function<std::optional<std::string>(const std::string& name)>;

  ContentReader(const ComponentTypes& types, std::string file, FileReader readFile);

  const ComponentTypes& types() const { return types_; }
  // One error line: "Scene content <file>: <path>: <message>".
  void Error(const std::string& path, const std::string& message);
  int errorCount() const { return errors_; }

  // What an id of this content names: an object or a component (with its type).
  struct Target {
    Handle<GameObject> object;
    Handle<Component> component;
    const ComponentType* type = nullptr;
  };
  const Target* Find(std::string_view id) const;
  void Add(std::string id, Target target) { ids_[std::move(id)] = std::move(target); }

  // The texture in the named file, decoded once per load; null (after the error line) when
  // the name is not a safe relative name, the file is missing or it is not an image.
  std::shared_ptr<Texture2D> Texture(const std::string& path, const std::string& name);

  // Sets the fields of one object (a component or a record) from a JSON object.
  void SetFields(const ContentFields& fields, const std::string& typeName, void* object, const ContentJson& values,
                 const std::string& path);

 private:
  const ComponentTypes& types_;
  std::string file_;
  FileReader readFile_;
  int errors_ = 0;
  std::map<std::string, Target, std::less<>> ids_;
  std::map<std::string, std::shared_ptr<Texture2D>> textures_;
};

// The JSON kind of a value as content authors call it ("a number", "a text", ...).
const char* ContentKindName(const ContentJson& j);

struct ContentLoadResult {
  // False when the file was refused as a whole: nothing was made.
  bool loaded = false;
  // The root objects made, in content order.
  std::vector<Handle<GameObject>> roots;
  int errorCount = 0;
};

// Limits of what a load takes: larger or deeper files are refused as malformed.
inline constexpr std::size_t kMaxContentBytes = 8u << 20;
inline constexpr int kMaxContentDepth = 64;
inline constexpr int kMaxContentEntries = 20000;  // objects and components together

// Makes the content's objects in the current player's scene. Fields are set before any
// component wakes, so that every Awake sees its stored values and references. made, when
// set, is handed the roots after they are made and before any of them wakes.
ContentLoadResult LoadSceneContent(const ComponentTypes& types, const std::string& file, std::string_view text,
                                   ContentReader::FileReader readFile,
                                   const std::function<void(const std::vector<Handle<GameObject>>&)>& made = {});

// ---- value kinds ---------------------------------------------------------------------------

namespace content_detail {
bool Fail(ContentReader& r, const std::string& path, const char* expected, const ContentJson& j);
bool ReadFloats(const ContentJson& j, float* out, std::size_t minCount, std::size_t maxCount);
}  // namespace content_detail

template <>
struct ContentValue<bool> {
  static bool Read(const ContentJson& j, bool& out, ContentReader& r, const std::string& path) {
    if (!j.is_boolean()) return content_detail::Fail(r, path, "true or false", j);
    out = j.get<bool>();
    return true;
  }
};

template <class T>
struct ContentValue<T, std::enable_if_t<(std::is_integral_v<T> && !std::is_same_v<T, bool>) || std::is_enum_v<T>>> {
  static bool Read(const ContentJson& j, T& out, ContentReader& r, const std::string& path) {
    using I = std::conditional_t<std::is_enum_v<T>, std::underlying_type<T>, std::type_identity<T>>::type;
    if (!j.is_number_integer()) return content_detail::Fail(r, path, "a whole number", j);
    if (j.is_number_unsigned()) {
      auto v = j.get<std::uint64_t>();
      if (v > static_cast<std::uint64_t>(std::numeric_limits<I>::max()))
        return content_detail::Fail(r, path, "a whole number in range", j);
      out = static_cast<T>(v);
      return true;
    }
    auto v = j.get<std::int64_t>();
    if (v < static_cast<std::int64_t>(std::numeric_limits<I>::min()) ||
        (v > 0 && static_cast<std::uint64_t>(v) > static_cast<std::uint64_t>(std::numeric_limits<I>::max())))
      return content_detail::Fail(r, path, "a whole number in range", j);
    out = static_cast<T>(v);
    return true;
  }
};

template <class T>
struct ContentValue<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static bool Read(const ContentJson& j, T& out, ContentReader& r, const std::string& path) {
    if (!j.is_number()) return content_detail::Fail(r, path, "a number", j);
    out = j.get<T>();
    return true;
  }
};

template <>
struct ContentValue<std::string> {
  static bool Read(const ContentJson& j, std::string& out, ContentReader& r, const std::string& path) {
    if (!j.is_string()) return content_detail::Fail(r, path, "a text", j);
    out = j.get<std::string>();
    return true;
  }
};

template <>
struct ContentValue<Vector2> {
  static bool Read(const ContentJson& j, Vector2& out, ContentReader& r, const std::string& path) {
    float v[2];
    if (!content_detail::ReadFloats(j, v, 2, 2)) return content_detail::Fail(r, path, "a vector [x, y]", j);
    out = {v[0], v[1]};
    return true;
  }
};

template <>
struct ContentValue<Vector3> {
  static bool Read(const ContentJson& j, Vector3& out, ContentReader& r, const std::string& path) {
    float v[3] = {0, 0, 0};
    if (!content_detail::ReadFloats(j, v, 2, 3)) return content_detail::Fail(r, path, "a vector [x, y, z]", j);
    out = {v[0], v[1], v[2]};
    return true;
  }
};

// [r, g, b] or [r, g, b, a], each 0 to 1; alpha 1 when left out.
template <>
struct ContentValue<Color> {
  static bool Read(const ContentJson& j, Color& out, ContentReader& r, const std::string& path) {
    float v[4] = {0, 0, 0, 1};
    if (!content_detail::ReadFloats(j, v, 3, 4)) return content_detail::Fail(r, path, "a colour [r, g, b, a]", j);
    out = {v[0], v[1], v[2], v[3]};
    return true;
  }
};

template <class T>
struct ContentValue<std::optional<T>> {
  static bool Read(const ContentJson& j, std::optional<T>& out, ContentReader& r, const std::string& path) {
    if (j.is_null()) {
      out.reset();
      return true;
    }
    T value{};
    if (!ContentValue<T>::Read(j, value, r, path)) return false;
    out = std::move(value);
    return true;
  }
};

// An array; an entry that does not fit is left out (with its own error line).
template <class T>
struct ContentValue<std::vector<T>> {
  static bool Read(const ContentJson& j, std::vector<T>& out, ContentReader& r, const std::string& path) {
    if (!j.is_array()) return content_detail::Fail(r, path, "a list", j);
    std::vector<T> items;
    for (std::size_t i = 0; i < j.size(); ++i) {
      T item{};
      if (ContentValue<T>::Read(j[i], item, r, path + "[" + std::to_string(i) + "]")) items.push_back(std::move(item));
    }
    out = std::move(items);
    return true;
  }
};

// {"ref": "<id>"} names an object or a component of the same content; null is no reference.
// An object's id also stands for its first component of the wanted type.
template <class T>
struct ContentValue<Handle<T>> {
  static bool Read(const ContentJson& j, Handle<T>& out, ContentReader& r, const std::string& path) {
    if (j.is_null()) {
      out = {};
      return true;
    }
    if (!j.is_object() || j.size() != 1 || !j.contains("ref") || !j["ref"].is_string())
      return content_detail::Fail(r, path, "a reference {\"ref\": id}", j);
    const std::string id = j["ref"].get<std::string>();
    const ContentReader::Target* t = r.Find(id);
    if (!t) {
      r.Error(path, "the reference \"" + id + "\" names nothing in this content");
      return false;
    }
    Handle<T> found;
    if constexpr (std::is_same_v<T, GameObject>) {
      found = t->object;
    } else if constexpr (std::is_same_v<T, Transform>) {
      if (auto go = t->object.Lock()) found = go->transform();
    } else {
      if (t->component) found = t->component.template As<T>();
      else if (auto go = t->object.Lock()) found = go->template GetComponent<T>();
    }
    if (!found) {
      r.Error(path, "the reference \"" + id + "\" is not of the field's type");
      return false;
    }
    out = found;
    return true;
  }
};

// A record object (registered with ComponentTypes::Record), by value or shared.
template <class R>
  requires std::is_class_v<R>
bool ReadContentRecord(const ContentJson& j, R& out, ContentReader& r, const std::string& path) {
  const ComponentType* type = r.types().FindByType(typeid(R));
  if (!type) {
    r.Error(path, "no stored form is registered for this field's records");
    return false;
  }
  if (!j.is_object()) return content_detail::Fail(r, path, "a record {...}", j);
  R value{};
  r.SetFields(type->fields, type->name, &value, j, path);
  out = std::move(value);
  return true;
}

template <class R>
struct ContentValue<std::shared_ptr<R>> {
  static bool Read(const ContentJson& j, std::shared_ptr<R>& out, ContentReader& r, const std::string& path) {
    if (j.is_null()) {
      out = nullptr;
      return true;
    }
    auto value = std::make_shared<R>();
    if (!ReadContentRecord(j, *value, r, path)) return false;
    out = std::move(value);
    return true;
  }
};

template <class T>
struct IsContentCalls : std::false_type {};
template <class... Args>
struct IsContentCalls<ContentCalls<Args...>> : std::true_type {};

template <class R>
struct ContentValue<R, std::enable_if_t<std::is_class_v<R> && std::is_aggregate_v<R> && !IsContentCalls<R>::value>> {
  static bool Read(const ContentJson& j, R& out, ContentReader& r, const std::string& path) {
    return ReadContentRecord(j, out, r, path);
  }
};

// [{"target": "<component id>", "method": "<name>"}, ...]
template <class... Args>
struct ContentValue<ContentCalls<Args...>> {
  static bool Read(const ContentJson& j, ContentCalls<Args...>& out, ContentReader& r, const std::string& path) {
    if (!j.is_array()) return content_detail::Fail(r, path, "a list of calls", j);
    ContentCalls<Args...> calls;
    for (std::size_t i = 0; i < j.size(); ++i) {
      const std::string at = path + "[" + std::to_string(i) + "]";
      const ContentJson& c = j[i];
      if (!c.is_object() || !c.contains("target") || !c["target"].is_string() || !c.contains("method") ||
          !c["method"].is_string()) {
        content_detail::Fail(r, at, "a call {\"target\": id, \"method\": name}", c);
        continue;
      }
      const std::string id = c["target"].get<std::string>();
      const std::string name = c["method"].get<std::string>();
      const ContentReader::Target* t = r.Find(id);
      if (!t || !t->component) {
        r.Error(at, "the target \"" + id + "\" names no component of this content");
        continue;
      }
      auto m = t->type->methods.find(name);
      const auto* fn = m == t->type->methods.end() ? nullptr : std::any_cast<std::function<void(void*, Args...)>>(&m->second);
      if (!fn) {
        r.Error(at, t->type->name + " has no method " + name + " that this event can call");
        continue;
      }
      Handle<Component> target = t->component;
      auto cast = t->type->cast;
      calls.calls.push_back([target, cast, f = *fn](Args... args) {
        if (auto c = target.Lock())
          if (void* p = cast(*c)) f(p, args...);
      });
    }
    out = std::move(calls);
    return true;
  }
};

}  // namespace platform::engine

#include "platform/engine/scene_content.h"

#include <set>

#include "platform/engine/file_io.h"
#include "platform/engine/log.h"
#include "platform/engine/player.h"
#include "platform/json/json.h"

namespace platform::engine {

// ---- the table of types ----------------------------------------------------------------------

ComponentTypes& ComponentTypes::Instance() {
  static ComponentTypes types;
  return types;
}

ComponentType& ComponentTypes::Entry(std::string name, const std::type_info& type) {
  auto entry = std::make_unique<ComponentType>();
  entry->name = name;
  entry->type = &type;
  ComponentType& e = *entry;
  if (auto old = byName_.find(name); old != byName_.end()) byType_.erase(*old->second->type);
  byName_[std::move(name)] = std::move(entry);
  byType_[type] = &e;
  return e;
}

const ComponentType* ComponentTypes::Find(std::string_view name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second.get();
}

const ComponentType* ComponentTypes::FindByType(const std::type_info& type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

std::vector<Handle<Component>> ComponentTypes::GetComponents(const GameObject& go, std::string_view typeName) const {
  std::vector<Handle<Component>> out;
  const ComponentType* type = Find(typeName);
  if (!type || !type->cast) return out;
  for (const auto& c : go.components())
    if (!c->IsDestroyed() && type->cast(*c)) out.emplace_back(c);
  return out;
}

Handle<Component> ComponentTypes::GetComponent(const GameObject& go, std::string_view typeName) const {
  const ComponentType* type = Find(typeName);
  if (!type || !type->cast) return {};
  for (const auto& c : go.components())
    if (!c->IsDestroyed() && type->cast(*c)) return Handle<Component>(c);
  return {};
}

Handle<Component> ComponentTypes::AddComponent(GameObject& go, std::string_view typeName) const {
  const ComponentType* type = Find(typeName);
  if (!type || !type->cast) throw std::invalid_argument("no component type is named \"" + std::string(typeName) + "\"");
  if (!type->add) throw std::invalid_argument("a component of type " + type->name + " cannot be added");
  return type->add(go);
}

void ComponentTypes::Clear() {
  byName_.clear();
  byType_.clear();
}

// ---- reading -------------------------------------------------------------------------------

const char* ContentKindName(const ContentJson& j) {
  switch (j.type()) {
    case ContentJson::value_t::null: return "null";
    case ContentJson::value_t::boolean: return "true or false";
    case ContentJson::value_t::number_integer:
    case ContentJson::value_t::number_unsigned:
    case ContentJson::value_t::number_float: return "a number";
    case ContentJson::value_t::string: return "a text";
    case ContentJson::value_t::array: return "a list";
    case ContentJson::value_t::object: return "an object";
    default: return "a value of another kind";
  }
}

namespace content_detail {

bool Fail(ContentReader& r, const std::string& path, const char* expected, const ContentJson& j) {
  r.Error(path, std::string("expected ") + expected + ", found " + ContentKindName(j));
  return false;
}

bool ReadFloats(const ContentJson& j, float* out, std::size_t minCount, std::size_t maxCount) {
  if (!j.is_array() || j.size() < minCount || j.size() > maxCount) return false;
  for (const auto& v : j)
    if (!v.is_number()) return false;
  for (std::size_t i = 0; i < j.size(); ++i) out[i] = j[i].get<float>();
  return true;
}

}  // namespace content_detail

ContentReader::ContentReader(const ComponentTypes& types, std::string file, FileReader readFile)
    : types_(types), file_(std::move(file)), readFile_(std::move(readFile)) {}

void ContentReader::Error(const std::string& path, const std::string& message) {
  ++errors_;
  Debug::LogError("Scene content " + file_ + ": " + path + ": " + message);
}

const ContentReader::Target* ContentReader::Find(std::string_view id) const {
  auto it = ids_.find(id);
  return it == ids_.end() ? nullptr : &it->second;
}

std::shared_ptr<Texture2D> ContentReader::Texture(const std::string& path, const std::string& name) {
  if (auto it = textures_.find(name); it != textures_.end()) return it->second;
  std::shared_ptr<Texture2D> texture;
  if (!IsSafeRelativeName(name)) {
    Error(path, "the texture file \"" + name + "\" is not a relative name inside the bundle's folder");
  } else if (auto bytes = readFile_ ? readFile_(name) : std::nullopt; !bytes) {
    Error(path, "the texture file \"" + name + "\" could not be read");
  } else {
    try {
      texture = Texture2D::Decode(*bytes);
    } catch (const TextureError& e) {
      Error(path, "the texture file \"" + name + "\" is not an image: " + e.what());
    }
  }
  // A missing texture is reported once, not once per sprite.
  textures_[name] = texture;
  return texture;
}

void ContentReader::SetFields(const ContentFields& fields, const std::string& typeName, void* object,
                              const ContentJson& values, const std::string& path) {
  for (const auto& [name, value] : values.items()) {
    const std::string at = path + "." + name;
    auto setter = fields.setters.find(name);
    if (setter == fields.setters.end()) {
      Error(at, typeName + " has no stored field " + name);
      continue;
    }
    try {
      setter->second(object, value, *this, at);
    } catch (const std::exception& e) {
      Error(at, std::string("the value was refused: ") + e.what());
    }
  }
}

// ---- loading -------------------------------------------------------------------------------

namespace {

struct Malformed : std::runtime_error {
  using std::runtime_error::runtime_error;
};

const std::set<std::string, std::less<>> kObjectKeys = {"id", "name", "active", "layer", "tag", "components", "children"};
const std::set<std::string, std::less<>> kComponentKeys = {"id", "type", "enabled", "fields"};

void Require(bool ok, const std::string& path, const std::string& what) {
  if (!ok) throw Malformed(path + ": " + what);
}

// The whole file's shape, checked before anything is made.
void CheckShape(const ContentJson& object, const std::string& path, std::set<std::string, std::less<>>& ids, int& entries) {
  Require(object.is_object(), path, "a scene object must be a JSON object");
  Require(++entries <= kMaxContentEntries, path, "more than " + std::to_string(kMaxContentEntries) + " entries");
  auto idOf = [&](const ContentJson& o, const std::string& at) {
    if (!o.contains("id")) return;
    Require(o["id"].is_string() && !o["id"].get<std::string>().empty(), at + ".id", "an id must be a non-empty text");
    Require(ids.insert(o["id"].get<std::string>()).second, at + ".id", "the id \"" + o["id"].get<std::string>() + "\" is used twice");
  };
  idOf(object, path);
  Require(object.contains("name") && object["name"].is_string(), path + ".name", "a scene object needs a name text");
  if (object.contains("active")) Require(object["active"].is_boolean(), path + ".active", "active must be true or false");
  if (object.contains("layer")) Require(object["layer"].is_number_integer(), path + ".layer", "layer must be a whole number");
  if (object.contains("tag")) Require(object["tag"].is_string(), path + ".tag", "tag must be a text");
  if (object.contains("components")) {
    const auto& list = object["components"];
    Require(list.is_array(), path + ".components", "components must be a list");
    for (std::size_t i = 0; i < list.size(); ++i) {
      const std::string at = path + ".components[" + std::to_string(i) + "]";
      const auto& c = list[i];
      Require(c.is_object(), at, "a component must be a JSON object");
      Require(++entries <= kMaxContentEntries, at, "more than " + std::to_string(kMaxContentEntries) + " entries");
      Require(c.contains("type") && c["type"].is_string(), at + ".type", "a component needs a type name");
      idOf(c, at);
      if (c.contains("enabled")) Require(c["enabled"].is_boolean(), at + ".enabled", "enabled must be true or false");
      if (c.contains("fields")) Require(c["fields"].is_object(), at + ".fields", "fields must be a JSON object");
    }
  }
  if (object.contains("children")) {
    const auto& list = object["children"];
    Require(list.is_array(), path + ".children", "children must be a list");
    for (std::size_t i = 0; i < list.size(); ++i)
      CheckShape(list[i], path + ".children[" + std::to_string(i) + "]", ids, entries);
  }
}

ContentJson ParseBounded(std::string_view text) {
  if (text.size() > kMaxContentBytes)
    throw Malformed("the file is larger than " + std::to_string(kMaxContentBytes) + " bytes");
  platform::json::ParseFault fault;
  auto doc = platform::json::TryParse(text, kMaxContentDepth, fault);
  if (!doc) throw Malformed(fault.kind == platform::json::ParseFault::TooDeep ? fault.text : "not JSON text: " + fault.text);
  return std::move(*doc);
}

struct Made {
  const ContentJson* json;
  std::string path;
  std::shared_ptr<GameObject> object;
  std::vector<std::pair<const ContentJson*, Handle<Component>>> components;  // with their entry
  std::vector<const ComponentType*> types;
  std::vector<std::string> componentPaths;
};

class Loader {
 public:
  Loader(ContentReader& reader, const ComponentTypes& types) : reader_(reader), types_(types) {}

  Handle<GameObject> Make(const ContentJson& json, const std::string& path, const Handle<GameObject>& parent) {
    Made m{&json, path, GameObject::Create(json["name"].get<std::string>(), parent).Lock(), {}, {}, {}};
    // Roots wait inactive until every field is set; children keep their own flag.
    bool active = json.value("active", true);
    m.object->SetActive(parent ? active : false);
    if (json.contains("layer")) m.object->SetLayer(json["layer"].get<int>());
    if (json.contains("tag")) m.object->SetTag(json["tag"].get<std::string>());
    if (json.contains("id")) reader_.Add(json["id"].get<std::string>(), {Handle<GameObject>(m.object), {}, nullptr});
    for (const auto& [key, value] : json.items())
      if (!kObjectKeys.count(key)) reader_.Error(path + "." + key, "a scene object has no entry " + key);
    if (json.contains("components")) {
      const auto& list = json["components"];
      for (std::size_t i = 0; i < list.size(); ++i) AddComponent(m, list[i], path + ".components[" + std::to_string(i) + "]");
    }
    Handle<GameObject> self(m.object);
    made_.push_back(std::move(m));
    if (json.contains("children")) {
      const auto& list = json["children"];
      for (std::size_t i = 0; i < list.size(); ++i) Make(list[i], path + ".children[" + std::to_string(i) + "]", self);
    }
    return self;
  }

  void SetAllFields() {
    for (auto& m : made_)
      for (std::size_t i = 0; i < m.components.size(); ++i) {
        const auto& [json, component] = m.components[i];
        auto c = component.Lock();
        if (!c) continue;
        if (json->contains("enabled")) c->SetEnabled((*json)["enabled"].get<bool>());
        if (json->contains("fields"))
          reader_.SetFields(m.types[i]->fields, m.types[i]->name, m.types[i]->cast(*c), (*json)["fields"],
                            m.componentPaths[i] + ".fields");
      }
  }

 private:
  void AddComponent(Made& m, const ContentJson& json, const std::string& path) {
    for (const auto& [key, value] : json.items())
      if (!kComponentKeys.count(key)) reader_.Error(path + "." + key, "a component has no entry " + key);
    const std::string typeName = json["type"].get<std::string>();
    const ComponentType* type = types_.Find(typeName);
    if (!type || !type->cast) {
      reader_.Error(path + ".type", "no component type is named \"" + typeName + "\"; the component is skipped");
      return;
    }
    if (!type->add) {
      reader_.Error(path + ".type", "a component of type " + typeName + " cannot be placed; it is skipped");
      return;
    }
    Handle<Component> c = type->add(*m.object);
    if (!c) return;
    if (json.contains("id")) reader_.Add(json["id"].get<std::string>(), {Handle<GameObject>(m.object), c, type});
    m.components.emplace_back(&json, c);
    m.types.push_back(type);
    m.componentPaths.push_back(path);
  }

  ContentReader& reader_;
  const ComponentTypes& types_;
  std::vector<Made> made_;
};

}  // namespace

ContentLoadResult LoadSceneContent(const ComponentTypes& types, const std::string& file, std::string_view text,
                                   ContentReader::FileReader readFile,
                                   const std::function<void(const std::vector<Handle<GameObject>>&)>& made) {
  ContentLoadResult result;
  ContentJson doc;
  try {
    doc = ParseBounded(text);
    Require(doc.is_object(), "(file)", "scene content is one JSON object");
    Require(doc.contains("sceneContent") && doc["sceneContent"].is_number_integer() && doc["sceneContent"].get<int>() == 1,
            "sceneContent", "the file does not declare scene content of format 1");
    Require(doc.contains("objects") && doc["objects"].is_array(), "objects", "scene content needs a list of objects");
    std::set<std::string, std::less<>> ids;
    int entries = 0;
    for (std::size_t i = 0; i < doc["objects"].size(); ++i)
      CheckShape(doc["objects"][i], "objects[" + std::to_string(i) + "]", ids, entries);
  } catch (const Malformed& e) {
    Debug::LogError("Scene content " + file + " is malformed and was not loaded: " + e.what());
    return result;
  }

  ContentReader reader(types, file, std::move(readFile));
  for (const auto& [key, value] : doc.items())
    if (key != "sceneContent" && key != "objects") reader.Error(key, "scene content has no entry " + key);
  Loader loader(reader, types);
  const auto& objects = doc["objects"];
  for (std::size_t i = 0; i < objects.size(); ++i)
    result.roots.push_back(loader.Make(objects[i], "objects[" + std::to_string(i) + "]", {}));
  loader.SetAllFields();
  if (made) made(result.roots);
  // Now every component wakes, in hierarchy order, with its stored values in place.
  for (std::size_t i = 0; i < objects.size(); ++i)
    if (auto root = result.roots[i].Lock()) root->SetActive(objects[i].value("active", true));
  result.loaded = true;
  result.errorCount = reader.errorCount();
  return result;
}

}  // namespace platform::engine

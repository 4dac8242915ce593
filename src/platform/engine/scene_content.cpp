/*
 * Builds game objects from a JSON scene description. The text is parsed and its whole shape
 * checked first, so a malformed file makes nothing. Then a Loader creates the objects and
 * components with the roots inactive, sets fields in a second pass once the ids are known, and
 * hands the roots to an optional callback before they are activated. Smaller problems, such as an
 * unknown type or field, go through ContentReader, which logs and counts them while loading
 * continues. Component types come from a process-wide table that also finds and adds components by
 * type name.
 */
#include "platform/engine/scene_content.h"

#include <unordered_set>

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

// Registers a type and returns its entry for the caller to fill in. byName_ owns the entry and
// byType_ only points to it; since the entry lives on the heap, its address survives the move into
// the map.
ComponentType& ComponentTypes::Entry(std::string name, const std::type_info& type) {
  auto entry = std::make_unique<ComponentType>();
  entry->name = name;
  entry->type = &type;
  ComponentType& e = *entry;
  // Registering a name again frees the old entry, so its by-type pointer has to go first or it
  // would dangle. Pointers obtained earlier from Find for that name become invalid too.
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
  // An unknown name, or an entry whose cast was not filled in, gives an empty result and no error.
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
  // Adding throws where the lookups return nothing. An entry without a cast counts as unknown; one
  // with a cast but no add function is known but cannot be added.
  if (!type || !type->cast) throw std::invalid_argument("no component type is named \"" + std::string(typeName) + "\"");
  if (!type->add) throw std::invalid_argument("a component of type " + type->name + " cannot be added");
  return type->add(go);
}

void ComponentTypes::Clear() {
  // Frees the entries, so a ComponentType pointer held elsewhere dangles afterwards; a load in
  // progress holds such pointers in made_.
  byName_.clear();
  byType_.clear();
}

// ---- reading -------------------------------------------------------------------------------

const char* ContentKindName(const ContentJson& j) {
  // The three JSON number kinds share one wording, since the difference means little to whoever
  // wrote the file.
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

// Returns false so that a field reader can report and fail in one statement. A list where a number
// belongs reads "expected a number, found a list".
bool Fail(ContentReader& r, const std::string& path, const char* expected, const ContentJson& j) {
  r.Error(path, std::string("expected ") + expected + ", found " + ContentKindName(j));
  return false;
}

bool ReadFloats(const ContentJson& j, float* out, std::size_t minCount, std::size_t maxCount) {
  // The count and each element are checked before the first write, so a refused list leaves out
  // untouched. The buffer must hold maxCount floats; with bounds 3 and 4, a list of three leaves
  // out[3] as the caller set it.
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
  // The count ends up in the load result, so the caller can tell a load with problems from one
  // without.
  ++errors_;
  Debug::LogError("Scene content " + file_ + ": " + path + ": " + message);
}

const ContentReader::Target* ContentReader::Find(std::string_view id) const {
  // Fields are set after everything has been made, so a field can refer to an object that comes
  // later in the file. Components that were skipped have no id here.
  auto it = ids_.find(id);
  return it == ids_.end() ? nullptr : &it->second;
}

std::shared_ptr<Texture2D> ContentReader::Texture(const std::string& path, const std::string& name) {
  // The cached entry may be null, which means the file already failed and was reported.
  if (auto it = textures_.find(name); it != textures_.end()) return it->second;
  std::shared_ptr<Texture2D> texture;
  // The name is checked before the file reader sees it. Having no reader at all is reported like a
  // file that cannot be read.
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

// Each field stands alone: an unknown name or a setter that throws costs one error and the rest
// are still set. The object pointer must come from the cast of the same type, because the setters
// receive it untyped. Errors carry a path such as objects[0].components[1].fields.speed.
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

// Gives up the whole load, unlike ContentReader::Error, which counts a problem and goes on. It is
// thrown only before anything has been made.
struct Malformed : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Being noreturn, it lets the checks below use an entry right after testing it.
[[noreturn]] void Refuse(const std::string& path, std::string_view what) {
  throw Malformed(path + ": " + std::string(what));
}

// The entries of one scene object or component, found in one pass over its members.
struct Entries {
  // These point into the parsed document, which must outlive them and stay unchanged; null means
  // the entry is absent.
  const ContentJson* id = nullptr;
  const ContentJson* name = nullptr;
  const ContentJson* active = nullptr;
  const ContentJson* layer = nullptr;
  const ContentJson* tag = nullptr;
  const ContentJson* components = nullptr;
  const ContentJson* children = nullptr;
  const ContentJson* type = nullptr;
  const ContentJson* enabled = nullptr;
  const ContentJson* fields = nullptr;
  std::vector<std::string_view> unknown;  // keys neither kind has, in text order
};

enum class EntryOf { Object, Component };

// Sorts the members by key without looking at their values, so the caller must make sure that o is
// a JSON object. A key that belongs only to the other kind counts as unknown: "layer" inside a
// component is reported, not ignored.
Entries Split(const ContentJson& o, EntryOf kind) {
  Entries e;
  for (const auto& [k, v] : o.get_ref<const ContentJson::object_t&>()) {
    const std::string_view key = k;
    const ContentJson** slot = nullptr;
    if (key == "id") slot = &e.id;
    else if (kind == EntryOf::Object) {
      if (key == "name") slot = &e.name;
      else if (key == "active") slot = &e.active;
      else if (key == "layer") slot = &e.layer;
      else if (key == "tag") slot = &e.tag;
      else if (key == "components") slot = &e.components;
      else if (key == "children") slot = &e.children;
    } else {
      if (key == "type") slot = &e.type;
      else if (key == "enabled") slot = &e.enabled;
      else if (key == "fields") slot = &e.fields;
    }
    if (slot) *slot = &v;
    else e.unknown.push_back(key);
  }
  return e;
}

// Needs a value already known to be a string; the JSON library throws for other kinds.
const std::string& TextOf(const ContentJson& j) { return j.get_ref<const std::string&>(); }

// The whole file's shape, checked before anything is made.
class ShapeCheck {
 public:
  // Walks an object, its components and its children, and refuses at the first fault. The
  // recursion is bounded because ParseBounded limits nesting. Unknown keys and type names pass
  // here, as they are only reported during loading. One ShapeCheck serves all roots, so the id and
  // entry limits hold for the whole file.
  void Object(const ContentJson& object, const std::string& path) {
    if (!object.is_object()) Refuse(path, "a scene object must be a JSON object");
    if (TooMany()) Refuse(path, kTooMany);
    const Entries e = Split(object, EntryOf::Object);
    Id(e.id, path);
    if (!e.name || !e.name->is_string()) Refuse(path + ".name", "a scene object needs a name text");
    if (e.active && !e.active->is_boolean()) Refuse(path + ".active", "active must be true or false");
    if (e.layer && !e.layer->is_number_integer()) Refuse(path + ".layer", "layer must be a whole number");
    if (e.tag && !e.tag->is_string()) Refuse(path + ".tag", "tag must be a text");
    if (e.components) {
      if (!e.components->is_array()) Refuse(path + ".components", "components must be a list");
      for (std::size_t i = 0; i < e.components->size(); ++i) Component((*e.components)[i], path, i);
    }
    if (e.children) {
      if (!e.children->is_array()) Refuse(path + ".children", "children must be a list");
      for (std::size_t i = 0; i < e.children->size(); ++i)
        Object((*e.children)[i], path + ".children[" + std::to_string(i) + "]");
    }
  }

 private:
  void Component(const ContentJson& c, const std::string& parent, std::size_t index) {
    // The path text is put together only for a refusal or an id, which spares building a string
    // for each plain component.
    auto at = [&] { return parent + ".components[" + std::to_string(index) + "]"; };
    if (!c.is_object()) Refuse(at(), "a component must be a JSON object");
    if (TooMany()) Refuse(at(), kTooMany);
    const Entries e = Split(c, EntryOf::Component);
    if (!e.type || !e.type->is_string()) Refuse(at() + ".type", "a component needs a type name");
    if (e.id) Id(e.id, at());
    if (e.enabled && !e.enabled->is_boolean()) Refuse(at() + ".enabled", "enabled must be true or false");
    if (e.fields && !e.fields->is_object()) Refuse(at() + ".fields", "fields must be a JSON object");
  }
  static inline const std::string kTooMany = "more than " + std::to_string(kMaxContentEntries) + " entries";
  // Counts as it asks, so it must be called once per entry. Objects and components share the
  // count, and exactly kMaxContentEntries entries are still accepted.
  bool TooMany() { return ++entries_ > kMaxContentEntries; }
  void Id(const ContentJson* id, const std::string& path) {
    if (!id) return;
    if (!id->is_string() || TextOf(*id).empty()) Refuse(path + ".id", "an id must be a non-empty text");
    // Objects and components share one set of ids, so a component cannot reuse the id of an
    // object. insert reports false when the id is already there.
    if (!ids_.insert(TextOf(*id)).second) Refuse(path + ".id", "the id \"" + TextOf(*id) + "\" is used twice");
  }

  std::unordered_set<std::string_view> ids_;  // views into the parsed document
  int entries_ = 0;
};

ContentJson ParseBounded(std::string_view text) {
  // Tested before parsing, so an oversized text costs no parsing work.
  if (text.size() > kMaxContentBytes)
    throw Malformed("the file is larger than " + std::to_string(kMaxContentBytes) + " bytes");
  platform::json::ParseFault fault;
  auto doc = platform::json::TryParse(text, kMaxContentDepth, fault);
  // Text nested too deeply may still be valid JSON, so that fault is shown as it is; others get
  // the "not JSON text" prefix.
  if (!doc) throw Malformed(fault.kind == platform::json::ParseFault::TooDeep ? fault.text : "not JSON text: " + fault.text);
  return std::move(*doc);
}

struct MadeComponent {
  // Both pointers lead into the parsed document and are null when the entry is absent.
  const ContentJson* enabled;
  const ContentJson* fields;
  Handle<Component> component;
  const ComponentType* type;
  std::string path;
};

// Works in two passes, Make for each root and then SetAllFields once. It reads entries without
// checking their kinds again, so the document must have passed ShapeCheck.
class Loader {
 public:
  Loader(ContentReader& reader, const ComponentTypes& types) : reader_(reader), types_(types) {}

  Handle<GameObject> Make(const ContentJson& json, const std::string& path, const Handle<GameObject>& parent) {
    const Entries e = Split(json, EntryOf::Object);
    auto object = GameObject::Create(TextOf(*e.name), parent).Lock();
    // Roots wait inactive until every field is set; children keep their own flag.
    const bool active = !e.active || e.active->get<bool>();
    // A root's own flag isn't lost: LoadSceneContent reads it again at the end and applies it.
    object->SetActive(parent ? active : false);
    if (e.layer) object->SetLayer(e.layer->get<int>());
    if (e.tag) object->SetTag(TextOf(*e.tag));
    // An object's target has no component and a null type; a component's target carries its
    // object, handle and type.
    if (e.id) reader_.Add(TextOf(*e.id), {Handle<GameObject>(object), {}, nullptr});
    for (std::string_view key : e.unknown)
      reader_.Error(path + "." + std::string(key), "a scene object has no entry " + std::string(key));
    // Components come before children, so made_ lists an object's components ahead of those of its
    // descendants, and fields are set in that order.
    if (e.components)
      for (std::size_t i = 0; i < e.components->size(); ++i)
        AddComponent(*object, (*e.components)[i], path + ".components[" + std::to_string(i) + "]");
    Handle<GameObject> self(object);
    if (e.children)
      for (std::size_t i = 0; i < e.children->size(); ++i)
        Make((*e.children)[i], path + ".children[" + std::to_string(i) + "]", self);
    return self;
  }

  void SetAllFields() {
    for (auto& m : made_) {
      auto c = m.component.Lock();
      // An earlier setter may have destroyed this component; it is then passed over.
      if (!c) continue;
      // The flag is set before the fields, so setters run on a component that already has its
      // stored enabled state.
      if (m.enabled) c->SetEnabled(m.enabled->get<bool>());
      if (m.fields) reader_.SetFields(m.type->fields, m.type->name, m.type->cast(*c), *m.fields, m.path + ".fields");
    }
  }

 private:
  void AddComponent(GameObject& object, const ContentJson& json, std::string path) {
    const Entries e = Split(json, EntryOf::Component);
    for (std::string_view key : e.unknown)
      reader_.Error(path + "." + std::string(key), "a component has no entry " + std::string(key));
    const std::string& typeName = TextOf(*e.type);
    const ComponentType* type = types_.Find(typeName);
    // Only this component is dropped; its object, the other components and the children are still
    // made. Its id is not registered, so fields that refer to it will not find it.
    if (!type || !type->cast) {
      reader_.Error(path + ".type", "no component type is named \"" + typeName + "\"; the component is skipped");
      return;
    }
    if (!type->add) {
      reader_.Error(path + ".type", "a component of type " + typeName + " cannot be placed; it is skipped");
      return;
    }
    Handle<Component> c = type->add(object);
    // An empty handle means nothing was added, so there is no id to register and no field to set.
    if (!c) return;
    if (e.id) reader_.Add(TextOf(*e.id), {HandleOf(&object), c, type});
    made_.push_back({e.enabled, e.fields, c, type, std::move(path)});
  }

  ContentReader& reader_;
  const ComponentTypes& types_;
  std::vector<MadeComponent> made_;  // in file order
};

}  // namespace

ContentLoadResult LoadSceneContent(const ComponentTypes& types, const std::string& file, std::string_view text,
                                   ContentReader::FileReader readFile,
                                   const std::function<void(const std::vector<Handle<GameObject>>&)>& made) {
  ContentLoadResult result;
  // Declared outside the try because the Loader keeps pointers into it until the fields are set
  // and the roots activated.
  ContentJson doc;
  const ContentJson* objects = nullptr;
  try {
    doc = ParseBounded(text);
    if (!doc.is_object()) Refuse("(file)", "scene content is one JSON object");
    auto version = doc.find("sceneContent");
    // The integer test comes first, so 1 is accepted while "1" and 1.0 are refused.
    if (version == doc.end() || !version->is_number_integer() || version->get<std::int64_t>() != 1)
      Refuse("sceneContent", "the file does not declare scene content of format 1");
    auto list = doc.find("objects");
    if (list == doc.end() || !list->is_array()) Refuse("objects", "scene content needs a list of objects");
    objects = &*list;
    ShapeCheck check;
    for (std::size_t i = 0; i < objects->size(); ++i) check.Object((*objects)[i], "objects[" + std::to_string(i) + "]");
  } catch (const Malformed& e) {
    // Shape faults end here, before the first object is created, so the scene is unchanged.
    Debug::LogError("Scene content " + file + " is malformed and was not loaded: " + e.what());
    return result;
  }

  ContentReader reader(types, file, std::move(readFile));
  // Unknown top-level entries are counted as errors but do not stop the load.
  for (const auto& [key, value] : doc.get_ref<const ContentJson::object_t&>())
    if (key != "sceneContent" && key != "objects") reader.Error(key, "scene content has no entry " + key);
  Loader loader(reader, types);
  for (std::size_t i = 0; i < objects->size(); ++i)
    result.roots.push_back(loader.Make((*objects)[i], "objects[" + std::to_string(i) + "]", {}));
  // Has to follow the loop over all roots; otherwise a field in the first root could not refer to
  // an id in the second.
  loader.SetAllFields();
  // The callback sees complete objects whose fields are set but whose roots are still inactive,
  // which leaves it a last chance to change them before they wake.
  if (made) made(result.roots);
  // Now every component wakes, in hierarchy order, with its stored values in place.
  for (std::size_t i = 0; i < objects->size(); ++i) {
    // roots[i] belongs to objects[i], as each entry added exactly one root. A missing flag means
    // active, and a root destroyed in the meantime is skipped.
    const ContentJson* active = Split((*objects)[i], EntryOf::Object).active;
    if (auto root = result.roots[i].Lock()) root->SetActive(!active || active->get<bool>());
  }
  // Loaded means the shape was accepted, not that there were no errors: one unknown field and one
  // unreadable texture still give true, with errorCount 2.
  result.loaded = true;
  result.errorCount = reader.errorCount();
  return result;
}

}  // namespace platform::engine

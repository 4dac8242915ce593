// The script's face of the engine: find scene objects, walk the hierarchy through their
// transforms, activate and destroy them, get and add components by type name, and load or
// unload an asset bundle's scene content. Everything is reached through weak handles: an
// object destroyed meanwhile reads as nil, and reaching through it raises an error.

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "bindings/bindings.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/engine/scene_content.h"
#include "platform/engine/transform.h"
#include "platform/script/binder.h"
#include "startup/scene_bundles.h"

namespace orlimet {

namespace {

using platform::engine::Component;
using platform::engine::ComponentTypes;
using platform::engine::GameObject;
using platform::engine::Handle;
using platform::engine::Object;
using platform::engine::Transform;
using platform::script::ScriptDomain;

// A transform lives and dies with its scene object.
void Destroy(Handle<Object> object) {
  if (object.As<Transform>()) throw platform::script::ArgumentError("a transform is destroyed with its scene object: destroy that");
  Object::Destroy(object);
}

Handle<Component> GetComponentNamed(const GameObject& go, std::string_view typeName) {
  return ComponentTypes::Instance().GetComponent(go, typeName);
}

}  // namespace

void BindEngine(ScriptDomain& d) {
  d.Class<Object>("Object").StaticFunction("Destroy", &Destroy);
  d.Class<GameObject>("GameObject")
      .Base<Object>()
      .StaticFunction("Find", &GameObject::Find)
      .StaticFunction("Destroy", &Destroy)
      .Property("name", &GameObject::name, &GameObject::SetName)
      .Property("activeSelf", &GameObject::activeSelf)
      .Property("activeInHierarchy", &GameObject::activeInHierarchy)
      .Method("SetActive", &GameObject::SetActive)
      .Property("transform", &GameObject::transform)
      .Method("GetComponent", &GetComponentNamed)
      .Method("GetComponents",
              [](const GameObject& g, std::string_view typeName) { return ComponentTypes::Instance().GetComponents(g, typeName); })
      .Method("AddComponent",
              [](GameObject& g, std::string_view typeName) { return ComponentTypes::Instance().AddComponent(g, typeName); });
  d.Class<Component>("Component")
      .Base<Object>()
      .Property("gameObject", &Component::gameObject)
      .Property("transform", &Component::transform)
      .Property("name", &Component::name)
      .Property("enabled", &Component::enabled, &Component::SetEnabled)
      .Method("GetComponent", [](const Component& c, std::string_view typeName) {
        auto go = c.gameObject().Lock();
        return go ? GetComponentNamed(*go, typeName) : Handle<Component>{};
      });
  d.Class<Transform>("Transform")
      .Base<Object>()
      .Property("gameObject", &Transform::gameObject)
      .Property("name", &Transform::name)
      .Property("parent", &Transform::parent, &Transform::SetParent)
      .Method("SetParent", &Transform::SetParent)
      .Property("childCount", &Transform::childCount)
      .Method("GetChild", &Transform::GetChild)
      .Method("Find", &Transform::Find);
  d.Class<platform::engine::RoutineHandle>("Coroutine");
  d.Class<SceneBundles>("SceneContent")
      .StaticFunction("Load", &SceneBundles::Load)
      .StaticFunction("Unload", &SceneBundles::Unload)
      .StaticFunction("IsLoaded", &SceneBundles::IsLoaded);
}

}  // namespace orlimet

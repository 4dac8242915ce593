#pragma once
// The scene content of asset bundles, loaded by the bundle names the asset map gives. A
// bundle's content file is named after the bundle and found by the resource resolver
// (downloaded copy first, packaged copy otherwise), like the textures its sprites name.

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/object.h"
#include "platform/engine/scene_content.h"

namespace orlimet {

// SceneContent.Load of a bundle whose load is still running (from a component's Awake in it).
class SceneContentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class SceneBundles {
 public:
  using Roots = std::vector<platform::engine::Handle<platform::engine::GameObject>>;

  // Makes the bundle's scene objects; their root objects, in content order. Nothing (after an
  // error line) when the asset map lists no such bundle, the bundle is loaded already, or its
  // content file is missing or malformed. SceneContentError when the bundle's own load is
  // running (a component waking in it loads it again).
  static std::optional<Roots> Load(std::string_view bundleName);
  // Destroys the root objects that the bundle's load made (those still alive); false when the
  // bundle is not loaded.
  static bool Unload(std::string_view bundleName);
  static bool IsLoaded(std::string_view bundleName);
};

// Registers every component type that scene content can carry: the UI's, the widgets' and
// the shell's components placed on scene objects (script hosts, the dispatcher, the push
// receiver).
void RegisterSceneContent(platform::engine::ComponentTypes& types);

}  // namespace orlimet

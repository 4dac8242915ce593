#include "startup/scene_bundles.h"

#include <algorithm>
#include <map>
#include <set>

#include "foundation/file_utils.h"
#include "native/getui_push_main.h"
#include "platform/engine/file_io.h"
#include "platform/engine/log.h"
#include "platform/ui/ui_content.h"
#include "scripthost/base_behaviour.h"
#include "scripthost/client_message_dis_patcher.h"
#include "scripthost/hot_fix_abs_class.h"
#include "scripthost/method_manager.h"
#include "startup/r_asset_map.h"
#include "widgets/widget_content.h"

namespace orlimet {

using platform::engine::Debug;
using platform::engine::GameObject;
using platform::engine::Handle;

namespace {

// Roots of the loaded bundles; a bundle whose roots are all gone (destroyed, or a new scene)
// counts as unloaded.
std::map<std::string, SceneBundles::Roots, std::less<>>& Loaded() {
  static std::map<std::string, SceneBundles::Roots, std::less<>> loaded;
  return loaded;
}

// Bundles whose load is running.
std::set<std::string, std::less<>>& Loading() {
  static std::set<std::string, std::less<>> loading;
  return loading;
}

bool AnyAlive(const SceneBundles::Roots& roots) {
  return std::any_of(roots.begin(), roots.end(), [](const auto& h) { return static_cast<bool>(h); });
}

bool InAssetMap(std::string_view bundleName) {
  const auto& data = RAssetMap::Singleton()->assetMapData;
  for (const auto& e : data.maniFestList)
    if (e && e->bundleName == bundleName) return true;
  for (const auto& e : data.assetEntryList)
    if (e && e->bundleName && *e->bundleName == bundleName) return true;
  return false;
}

std::optional<std::string> ReadResource(const std::string& name) {
  return FileUtils::ReadFileByBytes(MethodManager::GetResPath(name));
}

}  // namespace

std::optional<SceneBundles::Roots> SceneBundles::Load(std::string_view bundleName) {
  const std::string name(bundleName);
  if (Loading().contains(name))
    throw SceneContentError("the bundle \"" + name + "\" is being loaded: it cannot be loaded again until its load ends");
  if (!platform::engine::IsSafeRelativeName(name) || !InAssetMap(name)) {
    Debug::LogError("Scene content: the asset map lists no bundle named \"" + name + "\"");
    return std::nullopt;
  }
  if (IsLoaded(name)) {
    Debug::LogError("Scene content " + name + " is loaded already; unload it first");
    return std::nullopt;
  }
  auto text = ReadResource(name);
  if (!text) {
    Debug::LogError("Scene content " + name + " could not be read from " + MethodManager::GetResPath(name));
    return std::nullopt;
  }
  Loading().insert(name);
  struct Done {
    const std::string& name;
    ~Done() { Loading().erase(name); }
  } done{name};
  // Recorded before anything wakes, so that an Awake sees the bundle loaded and can unload it.
  auto result = platform::engine::LoadSceneContent(platform::engine::ComponentTypes::Instance(), name, *text, ReadResource,
                                                   [&](const Roots& roots) { Loaded()[name] = roots; });
  text.reset();
  if (!result.loaded) return std::nullopt;
  return result.roots;
}

bool SceneBundles::Unload(std::string_view bundleName) {
  auto it = Loaded().find(bundleName);
  if (it == Loaded().end()) return false;
  Roots roots = std::move(it->second);
  Loaded().erase(it);
  if (!AnyAlive(roots)) return false;
  for (const auto& root : roots) platform::engine::Object::Destroy(root);
  return true;
}

bool SceneBundles::IsLoaded(std::string_view bundleName) {
  auto it = Loaded().find(bundleName);
  return it != Loaded().end() && AnyAlive(it->second);
}

void RegisterSceneContent(platform::engine::ComponentTypes& types) {
  platform::ui::RegisterUiContent(types);
  RegisterWidgetContent(types);

  using Data = HotFixedObject::HotFixedData;
  using Value = HotFixedObject::HotFixedValue;
  types.Record<Data>("HotFixedObject.HotFixedData")
      .Field("objname", &Data::objname)
      .Field("o", &Data::o)
      .Field("compoent", &Data::compoent);
  types.Record<Value>("HotFixedObject.HotFixedValue").Field("strKey", &Value::strKey).Field("strValue", &Value::strValue);
  types.Record<HotFixedObject>("HotFixedObject")
      .Field("hotFixedClassName", &HotFixedObject::hotFixedClassName)
      .Field("datas", &HotFixedObject::datas)
      .Field("values", &HotFixedObject::values);
  types.Type<BaseBehaviour>("BaseBehaviour").Field("gameObjectList", &BaseBehaviour::gameObjectList);
  types.Type<ClientMessageDisPatcher>("ClientMessageDisPatcher");
  types.Type<GetuiPushMain>("GetuiPushMain").Field("tokenSent", &GetuiPushMain::tokenSent);
}

}  // namespace orlimet

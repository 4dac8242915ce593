#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/show_log.h"
#include "native/getui_push_main.h"
#include "platform/engine/scene_content.h"
#include "platform/script/binder.h"
#include "script_host_fixture.h"
#include "scripthost/base_behaviour.h"
#include "startup/r_asset_map.h"
#include "startup/scene_bundles.h"
#include "widgets/ui_button_extension.h"

namespace {

using namespace orlimet;
using namespace platform::engine;
using scripthost_test::ScriptHostTest;

// A panel with a button and a script component whose stored record names a script class.
const char* kContent = R"({"sceneContent": 1, "objects": [
  {"name": "Screen", "children": [
    {"name": "Title"},
    {"name": "Panel", "id": "panel", "components": [
      {"type": "Image"},
      {"type": "UIButtonExtension", "id": "button", "fields": {"clickAuidoName": "tap"}},
      {"type": "BaseBehaviour", "fields": {"gameObjectList": {
        "hotFixedClassName": "Test.Panel",
        "datas": [{"objname": "button", "o": {"ref": "panel"}, "compoent": {"ref": "button"}}],
        "values": [{"strKey": "greeting", "strValue": "hello"}]}}}]}]}]})";

const char* kScript = R"(
local Panel = class("Test.Panel", HotFixAbsClass)
function Panel:Instantiate(record)
  record_count = #record.datas
  record_first = record.datas[1].objname
  record_second = record.datas[2].o.name
  record_value = record.values[1].strValue
end
function Panel:Awake() panel_awake = true end

local T = class("Test.Engine")
function T:Load()
  local roots = SceneContent.Load("mainui_t")
  root_count = #roots
  again = SceneContent.Load("mainui_t") == nil
  unknown = SceneContent.Load("mainui_none") == nil
  local screen = GameObject.Find("Screen")
  child_count = screen.transform.childCount
  local panel = screen.transform:Find("Panel")
  parent_name = panel.parent.name
  first_child = screen.transform:GetChild(0).name
  local button = panel.gameObject:GetComponent("UIButtonExtension")
  has_click = button.onClick ~= nil
  self.button = button
  as_selectable = panel.gameObject:GetComponent("Selectable") == button
  no_picker = panel.gameObject:GetComponent("DatePicker") == nil
  local push = screen:AddComponent("GetuiPushMain")
  push_object = push.gameObject.name
  bad_add = not pcall(function() screen:AddComponent("NoSuchType") end)
  panel.gameObject:SetActive(false)
  panel_active = panel.gameObject.activeSelf
  console_object = ShowLog.Singleton.cachedGameObject.name
  console_transform = ShowLog.Singleton.cachedTransform.name
end
function T:Unload()
  unloaded = SceneContent.Unload("mainui_t")
end
function T:AfterFrame()
  screen_gone = GameObject.Find("Screen") == nil
  button_reads_null = tostring(self.button) == "null"
  button_raises = not pcall(function() return self.button.onClick end)
end
)";

class BindEngineTest : public ScriptHostTest {
 protected:
  void SetUp() override {
    ScriptHostTest::SetUp();
    RegisterSceneContent(ComponentTypes::Instance());
    auto entry = std::make_shared<RAssetMapData::PlatFormManiFestEntry>();
    entry->bundleName = "mainui_t";
    RAssetMap::Singleton()->assetMapData.maniFestList.push_back(entry);
    WriteFile(PackagedPath("mainui_t"), kContent);
  }
  void TearDown() override {
    if (auto mm = MethodManager::Singleton()) mm->Clear();
    SingletonTessel<ShowLog>::ResetForTests();
    ScriptHostTest::TearDown();
  }
};

TEST_F(BindEngineTest, TheScriptFindsWalksGetsAddsAndDestroysWhatItsBundleMade) {
  auto mm = InitScript(kScript);
  auto& d = *mm->AppDomain();
  auto tests = d.CreateObject("Test.Engine");
  tests.FindMethod("Load", 0)->Invoke(tests);

  EXPECT_EQ(Global("root_count").AsInteger(), 1);
  EXPECT_TRUE(Global("again").AsBool());
  EXPECT_TRUE(Global("unknown").AsBool());
  EXPECT_EQ(Global("child_count").AsInteger(), 2);
  EXPECT_EQ(Global("parent_name").AsString(), "Screen");
  EXPECT_EQ(Global("first_child").AsString(), "Title");
  EXPECT_TRUE(Global("has_click").AsBool());
  auto button = GameObject::Find("Screen")->transform()->Find("Panel")->gameObject()->GetComponent<UIButtonExtension>();
  EXPECT_EQ(button->clickAuidoName, "tap");
  EXPECT_TRUE(Global("as_selectable").AsBool());
  EXPECT_TRUE(Global("no_picker").AsBool());
  EXPECT_EQ(Global("push_object").AsString(), "Screen");
  EXPECT_TRUE(GameObject::Find("Screen")->GetComponent<GetuiPushMain>());
  EXPECT_TRUE(Global("bad_add").AsBool());
  EXPECT_FALSE(Global("panel_active").AsBool());
  EXPECT_EQ(Global("console_object").AsString(), "ShowLog");
  EXPECT_EQ(Global("console_transform").AsString(), "ShowLog");

  // The script component placed in the content got its record with its own entry first.
  EXPECT_TRUE(Global("panel_awake").AsBool());
  EXPECT_EQ(Global("record_count").AsInteger(), 2);
  EXPECT_EQ(Global("record_first").AsString(), "Panel");
  EXPECT_EQ(Global("record_second").AsString(), "Panel");
  EXPECT_EQ(Global("record_value").AsString(), "hello");

  tests.FindMethod("Unload", 0)->Invoke(tests);
  EXPECT_TRUE(Global("unloaded").AsBool());
  player->RunFrame(0.25);
  tests.FindMethod("AfterFrame", 0)->Invoke(tests);
  EXPECT_TRUE(Global("screen_gone").AsBool());
  EXPECT_TRUE(Global("button_reads_null").AsBool());
  EXPECT_TRUE(Global("button_raises").AsBool());
  EXPECT_FALSE(SceneBundles::IsLoaded("mainui_t"));
}

}  // namespace

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "foundation/manager_center.h"
#include "native/native_web_view.h"
#include "platform/engine/object.h"
#include "platform/script/binder.h"
#include "script_host_fixture.h"

namespace {

using namespace orlimet;
using scripthost_test::ScriptHostTest;

// The script provides the web view: its own class is the back end, it registers the facade,
// sets the back end and calls the operations.
const char* kScript = R"lua(
local View = class("Test.WebView", INativeWebViewAdapter)
function View:ctor() self.calls = {} end
function View:Note(text) self.calls[#self.calls + 1] = text end
function View:Init(go, rect) self:Note("Init " .. go.name .. " " .. rect.x .. "x" .. rect.y) end
function View:Load(url, complete, error, skipEncoding, readAccessURL)
  self:Note("Load " .. url .. " " .. tostring(skipEncoding) .. " " .. tostring(readAccessURL))
  self.complete, self.error = complete, error
end
function View:LoadHtml(html, baseUrl) self:Note("LoadHtml " .. html .. " " .. tostring(baseUrl)) end
function View:RegisterFunction(name, action) self:Note("RegisterFunction " .. name); self.action = action end
function View:Hide() self:Note("Hide") end
function View:Destory() self:Note("Destory") end
function View:SetUserAgent(s) self:Note("SetUserAgent " .. s) end
function View:CallFunction(m, s) self:Note("CallFunction " .. m .. " " .. s) end
function View:GoBack() self:Note("GoBack") end
function View:GoForward() self:Note("GoForward") end
function View:Reload() self:Note("Reload") end
-- CleanCache is left out: the operation does nothing.

local T = class("Test.Provider")
function T:Provide(go)
  ManagerCenter.Singleton:Add(NativeWebView.new())
  view = View.new()
  local web = NativeWebView.Singleton:SetAdapter(view)
  sameFacade = web == NativeWebView.Singleton and NativeWebView.Singleton.mWebView == view
  web:Init()
  web:Init(go, Vector2.new(640, 480))
  web:Load("javascript:alert(1)", function(a, b) completed = a .. b end, function(a, b) failed = a .. b end, true, nil)
  web:LoadHtml("<p>hi</p>", "file:///base")
  web:RegisterFunction("share", function(params) shared = params.what end)
  web:Hide()
  web:Destory()
  web:SetUserAgent("Orlimet/1")
  web:CallFunction("onReady", "{}")
  web:GoBack()
  web:GoForward()
  web:Reload()
  web:CleanCache()
  web:UnInit()
end
)lua";

class BindWebViewTest : public ScriptHostTest {
 protected:
  void TearDown() override {
    if (auto mm = MethodManager::Singleton()) mm->Clear();
    ScriptHostTest::TearDown();
  }
};

TEST_F(BindWebViewTest, AScriptClassIsTheBackEndOfTheFacadeItRegisters) {
  auto mm = InitProductScript(kScript);
  auto& d = *mm->AppDomain();
  auto provider = d.CreateObject("Test.Provider");
  provider.FindMethod("Provide", 1)->Invoke(provider, platform::engine::GameObject::Create("Web"));
  EXPECT_TRUE(Global("sameFacade").AsBool());
  EXPECT_EQ(d.Execute("return table.concat(view.calls, '|')").AsString(),
            "Init Web 640.0x480.0|Load javascript:alert(1) true nil|LoadHtml <p>hi</p> file:///base|"
            "RegisterFunction share|Hide|Destory|SetUserAgent Orlimet/1|CallFunction onReady {}|GoBack|GoForward|Reload");
  // The callbacks are the back end's to call; the facade called none of them.
  EXPECT_TRUE(Global("completed").IsNil());
  EXPECT_TRUE(Global("failed").IsNil());
  d.Execute("view.complete('done', '200'); view.error('lost', '404'); view.action({ what = 'page' })");
  EXPECT_EQ(Global("completed").AsString(), "done200");
  EXPECT_EQ(Global("failed").AsString(), "lost404");
  EXPECT_EQ(Global("shared").AsString(), "page");

  // Host code reaches the same back end through the registered facade.
  auto facade = NativeWebView::Singleton();
  ASSERT_TRUE(facade);
  std::string answered;
  facade->Load("https://example.org/", [&](const std::string& a, const std::string& b) { answered = a + " " + b; },
               nullptr, false, std::string("file:///data"));
  d.Execute("view.complete('ok', 'fine')");
  EXPECT_EQ(answered, "ok fine");
  EXPECT_EQ(d.Execute("return view.calls[#view.calls]").AsString(), "Load https://example.org/ false file:///data");
}

}  // namespace

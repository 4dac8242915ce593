#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "config/game_config.h"
#include "foundation/manager_center.h"
#include "foundation/time_line.h"
#include "native/media_library.h"
#include "platform/engine/math_types.h"
#include "platform/engine/texture.h"
#include "platform/http/http_manager.h"
#include "platform/http/http_request.h"
#include "platform/json/json.h"
#include "platform/script/binder.h"
#include "platform/ui/event_data.h"
#include "platform/ui/event_trigger.h"
#include "platform/ui/ui_event.h"
#include "script_host_fixture.h"
#include "scripthost/client_app.h"
#include "scripthost/client_message_dis_patcher.h"
#include "scripthost/foundation_callbacks.h"
#include "scripthost/hot_fix_abs_class_adapter.h"
#include "scripthost/orlimet_method_adapter.h"
#include "startup/down_load_manager.h"
#include "support/http_fixture.h"
#include "widgets/date_picker.h"
#include "widgets/ui_button_extension.h"
#include "widgets/varesk_dropdown.h"

namespace {

using namespace orlimet;
using platform::engine::GameObject;
using platform::engine::Handle;
using platform::engine::Vector2;
using platform::engine::Vector3;
using platform::http::HTTPRequest;
using platform::script::ScriptDomain;
using platform::script::ScriptObject;
using platform::script::ScriptValue;
using platform::ui::BaseEventData;
using platform::ui::RaycastResult;
using platform::ui::UIAction;
using scripthost_test::ScriptHostTest;

// ---- the registrations themselves ----------------------------------------------------------

TEST(MethodAdapterTest, NeitherAdapterAddsAdaptorsAndBothNeedADomain) {
  std::vector<std::shared_ptr<IMethodAdapter>> adapters{std::make_shared<DefaultMethodAdapter>(),
                                                        std::make_shared<OrlimetMethodAdapter>()};
  for (const auto& adapter : adapters) {
    auto domain = ScriptDomain::Create();
    adapter->CrossBindingAdaptorRegister(domain.get());
    EXPECT_TRUE(domain->CrossBindingAdaptors().empty());
    EXPECT_TRUE(domain->delegateManager().RegistrationLog().empty());
    EXPECT_THROW(adapter->DelegaterRegister(nullptr), platform::script::NullReferenceError);
  }
}

// A host member that takes a callback of type D, as bindings offer them.
template <class D>
struct Taker {
  static inline D held{};
};

template <class D>
std::string TakerName() {
  return "Test.Take" + std::to_string(platform::script::detail::TypeSlot<D>());
}

// The script hands fn to a host member that takes a D; returns what the member got.
template <class D>
D HandOver(ScriptDomain& d, const std::string& fn) {
  d.Class<Taker<D>>(TakerName<D>()).StaticFunction("Take", [](D cb) { Taker<D>::held = std::move(cb); });
  d.Execute(TakerName<D>() + ".Take(" + fn + ")");
  return std::exchange(Taker<D>::held, D{});
}

TEST(MethodAdapterTest, ShapesOutsideTheRegistryAreRefusedAtHandOver) {
  struct Case {
    const char* name;
    bool product;
    std::function<void(ScriptDomain&)> bind;
    std::string taker;
    const char* error;
  };
  auto taker = []<class D>(std::type_identity<D>) {
    return [](ScriptDomain& d) {
      d.Class<Taker<D>>(TakerName<D>()).StaticFunction("Take", [](D cb) { Taker<D>::held = std::move(cb); });
    };
  };
  using Pair = std::function<void(std::string, int)>;
  using IntTest = std::function<bool(int)>;
  using Names = std::function<void(std::vector<std::string>)>;
  const Case cases[] = {
      {"parameter list without adapter", true, taker(std::type_identity<Pair>{}), TakerName<Pair>(),
       "no method adapter is registered for Action<string, int>"},
      {"result shape without adapter", true, taker(std::type_identity<IntTest>{}), TakerName<IntTest>(),
       "no function adapter is registered for Func<int, bool>"},
      {"callback type without convertor", true, taker(std::type_identity<UIAction<double>>{}),
       TakerName<UIAction<double>>(), "no convertor is registered for the callback type"},
      {"product shape under the base adapter", false, taker(std::type_identity<Names>{}), TakerName<Names>(),
       "no method adapter is registered for Action<string[]>"},
  };
  for (const auto& c : cases) {
    auto d = ScriptDomain::Create();
    if (c.product) OrlimetMethodAdapter().DelegaterRegister(d.get());
    else DefaultMethodAdapter().DelegaterRegister(d.get());
    c.bind(*d);
    d->Execute("ok, err = pcall(" + c.taker + ".Take, function(a, b) end)");
    EXPECT_FALSE(d->Global("ok").AsBool()) << c.name;
    EXPECT_NE(d->Global("err").ToText().find(c.error), std::string::npos) << c.name << ": " << d->Global("err").ToText();
  }
}

// ---- conversions inside the loaded script host ---------------------------------------------

class MethodAdapterHostTest : public ScriptHostTest {
 protected:
  void TearDown() override {
    if (auto mm = MethodManager::Singleton()) mm->Clear();
    ScriptHostTest::TearDown();
  }
};

class ConversionTest : public MethodAdapterHostTest {
 protected:
  void SetUp() override {
    MethodAdapterHostTest::SetUp();
    d = InitProductScript(R"(
      local Item = class("T.Item", HotFixAbsClass)
      function Item:ctor() self.flag = true end
    )")->AppDomain();
    // The value types the cases read and write that the shell does not bind (Vector2 and
    // Vector3 it does), bound for this test.
    d->Class<RaycastResult>("RaycastResult").Field("distance", &RaycastResult::distance);
    d->Class<BaseEventData>("BaseEventData").Method("Use", &BaseEventData::Use);
    d->Class<platform::json::Value>("JsonValue").StaticFunction("Parse", [](const std::string& text) {
      return platform::json::Value::parse(text);
    });
  }
  std::string Got() const { return d->Global("got").ToText(); }

  std::shared_ptr<ScriptDomain> d;
};

TEST_F(ConversionTest, EachRegisteredShapeTakesAScriptFunctionAndCallsItBack) {
  struct Case {
    const char* name;
    std::function<std::string()> run;
    std::string expected;
  };
  const Case cases[] = {
      {"UI action without parameters (no adapter needed)",
       [&] {
         HandOver<UIAction<>>(*d, "function() got = 'clicked' end")();
         return Got();
       },
       "clicked"},
      {"plain action without parameters",
       [&] {
         HandOver<std::function<void()>>(*d, "function() got = 'plain' end")();
         return Got();
       },
       "plain"},
      {"UI action of 2D vector",
       [&] {
         HandOver<UIAction<Vector2>>(*d, "function(v) got = v.x .. ',' .. v.y end")(Vector2{1.5f, -2});
         return Got();
       },
       "1.5,-2.0"},
      {"UI action of 3D vector",
       [&] {
         HandOver<UIAction<Vector3>>(*d, "function(v) got = v.x .. ',' .. v.z end")(Vector3{0.5f, 0, 4});
         return Got();
       },
       "0.5,4.0"},
      {"UI action of bool",
       [&] {
         HandOver<UIAction<bool>>(*d, "function(b) got = tostring(b) end")(false);
         return Got();
       },
       "false"},
      {"UI action of int",
       [&] {
         HandOver<UIAction<int>>(*d, "function(n) got = tostring(n) end")(-7);
         return Got();
       },
       "-7"},
      {"UI action of float",
       [&] {
         HandOver<UIAction<float>>(*d, "function(f) got = tostring(f) end")(0.25f);
         return Got();
       },
       "0.25"},
      {"UI action of UI event data gets the live record",
       [&] {
         platform::ui::PointerEventData data;
         HandOver<UIAction<BaseEventData&>>(*d, "function(e) e:Use() end")(data);
         return std::string(data.used() ? "used" : "untouched");
       },
       "used"},
      {"UI action of (int, int)",
       [&] {
         HandOver<UIAction<int, int>>(*d, "function(a, b) got = a .. ',' .. b end")(3, 4);
         return Got();
       },
       "3,4"},
      {"UI action of texture",
       [&] {
         auto texture = std::make_shared<platform::engine::Texture2D>(3, 2);
         HandOver<UIAction<std::shared_ptr<platform::engine::Texture2D>>>(
             *d, "function(t) got = t.width .. 'x' .. t.height end")(texture);
         return Got();
       },
       "3x2"},
      {"completion of a save to the gallery",
       [&] {
         HandOver<Client::NativePlugin::MediaLibrary::SaveImageToGalleryCompletion>(
             *d, "function(saved) got = tostring(saved) end")(true);
         return Got();
       },
       "true"},
      {"timer callback gets the shared line",
       [&] {
         auto line = std::make_shared<TimeLine>(42, 0, 0, 5, false, false, nullptr);
         HandOver<TimeLineAction>(*d, "function(l) got = tostring(l.LineId) end")(*line);
         return Got();
       },
       "42"},
      {"downloader progress of two 64-bit counts",
       [&] {
         HandOver<DownLoadManager::ProgressAction>(*d, "function(a, b) got = a .. ',' .. b end")(5, std::int64_t{1} << 40);
         return Got();
       },
       "5,1099511627776"},
      {"HTTP request finished",
       [&] {
         auto request = HTTPRequest::Create("http://127.0.0.1:9/finished");
         HandOver<HTTPRequest::OnRequestFinished>(*d, "function(req, resp) got = req.Uri .. '|' .. tostring(resp) end")(
             *request, nullptr);
         return Got();
       },
       "http://127.0.0.1:9/finished|nil"},
      {"HTTP download progress",
       [&] {
         auto request = HTTPRequest::Create("http://127.0.0.1:9/progress");
         HandOver<HTTPRequest::OnDownloadProgress>(*d, "function(req, got_, total) got = got_ .. '/' .. total end")(
             *request, 10, -1);
         return Got();
       },
       "10/-1"},
      {"scene object",
       [&] {
         auto panel = GameObject::Create("Panel");
         HandOver<std::function<void(Handle<GameObject>)>>(*d, "function(g) got = g.name end")(panel);
         return Got();
       },
       "Panel"},
      {"JSON value factory returns the script's value",
       [&] {
         auto make = HandOver<std::function<platform::json::Value()>>(
             *d, R"(function() return JsonValue.Parse('{"a":[1,2]}') end)");
         return platform::json::Dump(make());
       },
       R"({"a":[1,2]})"},
      {"predicate of string",
       [&] {
         auto yes = HandOver<std::function<bool(std::string)>>(*d, "function(s) return s == 'yes' end");
         return std::to_string(yes("yes")) + std::to_string(yes("no"));
       },
       "10"},
      {"predicate of UI raycast result",
       [&] {
         auto far = HandOver<std::function<bool(RaycastResult)>>(*d, "function(r) return r.distance > 1 end");
         RaycastResult r;
         r.distance = 2;
         bool first = far(r);
         r.distance = 0.5f;
         return std::to_string(first) + std::to_string(far(r));
       },
       "10"},
      {"predicate of script object and of its adaptor",
       [&] {
         ScriptObject item = d->CreateObject("T.Item");
         auto adaptor = std::static_pointer_cast<HotFixAbsClassAdapter::Adaptor>(d->AdaptorOf<HotFixAbsClass>(item));
         auto ofObject = HandOver<std::function<bool(ScriptObject)>>(*d, "function(o) return o.flag end");
         auto ofAdaptor = HandOver<std::function<bool(std::shared_ptr<HotFixAbsClassAdapter::Adaptor>)>>(
             *d, "function(o) return not o.flag end");
         return std::to_string(ofObject(item)) + std::to_string(ofAdaptor(adaptor));
       },
       "10"},
  };
  for (const auto& c : cases) {
    std::string result;
    try {
      result = c.run();
    } catch (const std::exception& e) {
      result = std::string("error: ") + e.what();
    }
    EXPECT_EQ(result, c.expected) << c.name;
  }
}

// Whether a member taking a std::function<Sig> gets one from a script function of as many
// parameters.
template <class Sig>
struct Parameters;
template <class R, class... A>
struct Parameters<R(A...)> {
  static std::string List() {
    std::string list;
    for (std::size_t i = 0; i < sizeof...(A); ++i) list += (i ? ", p" : "p") + std::to_string(i);
    return list;
  }
};
template <class Sig>
std::function<bool(ScriptDomain&)> Takes() {
  return [](ScriptDomain& d) {
    return bool(HandOver<std::function<Sig>>(d, "function(" + Parameters<Sig>::List() + ") end"));
  };
}

// The callback shapes scripts hand over beyond the shell's own members (to their own host
// objects and adaptors): each is taken under the product adapter. The cases above call most
// of them back; these are the rest.
TEST_F(ConversionTest, TheOtherShapesScriptsUseAreTaken) {
  using platform::engine::Color;
  using Bytes = std::vector<std::uint8_t>;
  using Texture = std::shared_ptr<platform::engine::Texture2D>;
  const std::pair<const char*, std::function<bool(ScriptDomain&)>> shapes[] = {
      {"(float)", Takes<void(float)>()},
      {"(float, float)", Takes<void(float, float)>()},
      {"(float, object)", Takes<void(float, ScriptValue)>()},
      {"(object)", Takes<void(ScriptValue)>()},
      {"(object, object)", Takes<void(ScriptValue, ScriptValue)>()},
      {"(int)", Takes<void(int)>()},
      {"(int, int)", Takes<void(int, int)>()},
      {"(int, object)", Takes<void(int, ScriptValue)>()},
      {"(string, string)", Takes<void(std::string, std::string)>()},
      {"(string, byte[])", Takes<void(std::string, Bytes)>()},
      {"(string, bool)", Takes<void(std::string, bool)>()},
      {"(string, object)", Takes<void(std::string, ScriptValue)>()},
      {"(string, float)", Takes<void(std::string, float)>()},
      {"(string[])", Takes<void(std::vector<std::string>)>()},
      {"(bool, object)", Takes<void(bool, ScriptValue)>()},
      {"(colour)", Takes<void(Color)>()},
      {"(colour, object)", Takes<void(Color, ScriptValue)>()},
      {"(texture)", Takes<void(Texture)>()},
      {"(byte[], int) -> int", Takes<int(Bytes, int)>()},
      {"(2D vector)", Takes<void(Vector2)>()},
      {"(3D vector)", Takes<void(Vector3)>()},
      {"(UI event data)", Takes<void(BaseEventData&)>()},
      {"(TimeLine)", Takes<void(std::shared_ptr<TimeLine>)>()},
  };
  for (const auto& [name, takes] : shapes) {
    try {
      EXPECT_TRUE(takes(*d)) << name;
    } catch (const std::exception& e) {
      ADD_FAILURE() << name << ": " << e.what();
    }
  }
}

TEST_F(ConversionTest, UIActionOfStringForwardsTheExactString) {
  auto action = HandOver<UIAction<std::string>>(*d, "function(s) got = s end");
  const std::string texts[] = {"", "tap", std::string("nul\0inside", 10), "Grüße ✓ 日本", " padded\r\n",
                               std::string(70000, 'x')};
  for (const auto& text : texts) {
    action(text);
    EXPECT_EQ(d->Global("got").AsString(), text) << text.size() << " bytes";
  }
}

TEST_F(ConversionTest, ValueArgumentsReachTheScriptAsCopies) {
  auto moved = HandOver<UIAction<Vector2>>(*d, "function(v) seen = v.x; v.x = 99 end");
  Vector2 v{1, 2};
  moved(v);
  moved(v);  // a shared record would show the script's write here
  EXPECT_EQ(d->Global("seen").AsNumber(), 1);
  EXPECT_EQ(v.x, 1);

  auto near = HandOver<std::function<bool(RaycastResult)>>(*d, "function(r) seenDistance = r.distance; r.distance = 50; return true end");
  RaycastResult r;
  r.distance = 3;
  EXPECT_TRUE(near(r));
  EXPECT_TRUE(near(r));
  EXPECT_EQ(d->Global("seenDistance").AsNumber(), 3);
  EXPECT_EQ(r.distance, 3);
}

// ---- the hand-over through the shell's own members -----------------------------------------

std::string ReadScript(const std::string& name) {
  std::ifstream in(std::string(ORLIMET_SOURCE_DIR) + "/tests/scripthost/scripts/" + name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct SceneForScript {};

using HandOverTest = testing_support::HttpTest<MethodAdapterHostTest>;

TEST_F(HandOverTest, ScriptFunctionsHandedToTimerRequestButtonTriggerAndDispatcherAreCalledBack) {
  testing_support::HttpReply hello;
  hello.body = "hello from the server";
  server.Route("/hello", hello);
  auto dispatcher = GameObject::Create("Dispatcher")->AddComponent<ClientMessageDisPatcher>();
  auto button = GameObject::Create("Button")->AddComponent<UIButtonExtension>();

  auto mm = InitProductScript(ReadScript("method_adapter_handover.lua"));
  auto d = mm->AppDomain();
  // The method manager's own adaptors, and none from the method adapter.
  EXPECT_EQ(d->CrossBindingAdaptors().size(), 6u);
  const std::string url = server.Url("/hello");
  d->Class<SceneForScript>("Test.Scene")
      .StaticProperty("url", [url] { return url; })
      .StaticProperty("button", [button] { return button; })
      .StaticProperty("buttonObject", [button] { return button->gameObject(); });
  d->Class<BaseEventData>("BaseEventData").Method("Use", &BaseEventData::Use);

  ASSERT_TRUE(SingletonTessel<ClientApp>::Singleton());  // the entry wakes and hands over
  platform::ui::PointerEventData click;
  button->OnPointerClick(click);
  auto trigger = button->gameObject()->GetComponent<platform::ui::EventTrigger>();
  ASSERT_TRUE(trigger);
  trigger->OnPointerClick(click);
  player->PostApplicationPause(true);

  ASSERT_TRUE(testing_support::RunFramesUntil(*player, [&] {
    return !d->Global("httpText").IsNil() && !d->Global("timerCalls").IsNil() && !d->Global("firstMessage").IsNil();
  }));
  EXPECT_EQ(d->Global("httpText").ToText(), "hello from the server");
  EXPECT_TRUE(d->Global("httpError").IsNil());
  EXPECT_EQ(d->Global("timerLineId").AsInteger(), d->Global("registeredLineId").AsInteger());
  EXPECT_EQ(d->Global("clicks").AsInteger(), 1);
  EXPECT_EQ(d->Global("triggerCalls").AsInteger(), 1);
  EXPECT_TRUE(click.used());  // the trigger's listener had the click itself, not a copy
  EXPECT_EQ(d->Global("messageCount").AsInteger(), 1);
  EXPECT_EQ(d->Global("firstMessage").ToText(), R"({"funName":"OnApplicationPause","params":{"bPause":"True"}})");
}

// Every member of the shell that takes a script function, handed one by a packed script under
// the product adapter: a callback shape missing from the adapter is refused at the hand-over.
// Only hand-over refusals and missing members count; a member may fail later for its own
// reasons here (no web view, no token).
TEST_F(MethodAdapterHostTest, EveryCallbackTheShellTakesIsHandedOverUnderTheProductAdapter) {
  auto dispatcher = GameObject::Create("Dispatcher")->AddComponent<ClientMessageDisPatcher>();
  auto button = GameObject::Create("Button")->AddComponent<UIButtonExtension>();
  auto picker = GameObject::Create("Picker")->AddComponent<DatePicker>();
  auto dropdown = GameObject::Create("Dropdown")->AddComponent<VareskDropdown>();
  auto mm = InitProductScript(R"lua(
    function HandEverything()
      local function nothing() end
      local calls = {
        {"TimerManager.Register", function() TimerManager.Register(60, function(line) end, false) end},
        {"TimerManager.RegisterMsec", function() TimerManager.RegisterMsec(60000, function(line) end) end},
        {"TimerManager.RegisterPermanent", function() TimerManager.RegisterPermanent(60, function() end) end},
        {"NetWorkManager.CreateMessage (text failure)", function()
          NetWorkManager.CreateMessage(HTTPMethods.Get, "http://127.0.0.1:9/", function(text) end, function(err) end)
        end},
        {"NetWorkManager.CreateMessage (bare failure)", function()
          NetWorkManager.CreateMessage(HTTPMethods.Get, "http://127.0.0.1:9/", function(text) end, function() end)
        end},
        {"Skyvault.QiNiuUpLoad.UpLoad", function()
          Skyvault.QiNiuUpLoad.UpLoad("A:K", "SK", "a.bin", "photos", "x", function(text) end, function() end)
        end},
        {"device:GetMute", function() Client.NativePlugins.device:GetMute(function(v) end) end},
        {"mediaLibrary:PickImageFromALBUM", function()
          Client.NativePlugins.mediaLibrary:PickImageFromALBUM(function(reason, texture) end)
        end},
        {"mediaLibrary:MultiSlectImage", function()
          Client.NativePlugins.mediaLibrary:MultiSlectImage(function(reason, urls) end)
        end},
        {"NativeWebView:Load", function()
          NativeWebView.new():Load("about:blank", function(a, b) end, function(a, b) end, false, nil)
        end},
        {"NativeWebView:RegisterFunction", function()
          NativeWebView.new():RegisterFunction("share", function(params) end)
        end},
        {"ClientCallBackAction:Add", function()
          ClientMessageDisPatcher.Singleton.ClientCallBackAction:Add(function(message) end)
        end},
        {"onClick:AddListener", function() Test.Scene.button.onClick:AddListener(function() end) end},
        {"HotFixAbsClass.ListenerEvent", function()
          HotFixAbsClass.ListenerEvent(Test.Scene.button.gameObject, EventTriggerType.PointerClick, function(e) end)
        end},
        {"DatePicker.onTimeChanged", function() Test.Scene.picker.onTimeChanged = function(y, m, d) end end},
        {"VareskDropdown.OnShow", function() Test.Scene.dropdown.OnShow = function(shown) end end},
      }
      local refused = {}
      for _, call in ipairs(calls) do
        local ok, err = pcall(call[2])
        err = tostring(err)
        if not ok and (err:find("is registered", 1, true) or err:find("attempt to", 1, true)) then
          refused[#refused + 1] = call[1] .. ": " .. err
        end
      end
      return #calls .. " handed over" .. (#refused > 0 and ("; refused: " .. table.concat(refused, "; ")) or "")
    end
  )lua");
  auto d = mm->AppDomain();
  d->Class<SceneForScript>("Test.Scene")
      .StaticProperty("button", [button] { return button; })
      .StaticProperty("picker", [picker] { return picker; })
      .StaticProperty("dropdown", [dropdown] { return dropdown; });
  EXPECT_EQ(d->Execute("return HandEverything()").ToText(), "16 handed over");
  EXPECT_TRUE(picker->onTimeChanged);
  EXPECT_TRUE(dropdown->OnShow);
}

}  // namespace

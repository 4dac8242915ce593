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
#include "support/loopback_http_server.h"
#include "widgets/ui_button_extension.h"

namespace {

using namespace orlimet;
using platform::engine::GameObject;
using platform::engine::Handle;
using platform::engine::Vector2;
using platform::engine::Vector3;
using platform::http::HTTPRequest;
using platform::script::DelegateManager;
using platform::script::ScriptDomain;
using platform::script::ScriptObject;
using platform::script::ScriptValue;
using platform::ui::BaseEventData;
using platform::ui::RaycastResult;
using platform::ui::UIAction;
using scripthost_test::ScriptHostTest;

// ---- the registrations themselves ----------------------------------------------------------

struct Shape {
  std::string name;
  bool product;  // registered by the product adapter only
  std::function<bool(const DelegateManager&)> has;
  enum Kind { Method, Function, Convertor } kind;
};

template <class... A>
Shape MethodShape(std::string name, bool product = false) {
  return {std::move(name), product, [](const DelegateManager& m) { return m.HasMethodDelegate<A...>(); },
          Shape::Method};
}
template <class Sig>
Shape FunctionShape(std::string name, bool product = false) {
  return {std::move(name), product, [](const DelegateManager& m) { return m.HasFunctionDelegate<Sig>(); },
          Shape::Function};
}
template <class D>
Shape ConvertorShape(std::string name, bool product = false) {
  return {std::move(name), product, [](const DelegateManager& m) { return m.HasConvertor<D>(); }, Shape::Convertor};
}

std::vector<Shape> AllShapes() {
  using Adaptor = std::shared_ptr<HotFixAbsClassAdapter::Adaptor>;
  using Bytes = std::vector<std::uint8_t>;
  using Texture = std::shared_ptr<platform::engine::Texture2D>;
  using Client::NativePlugin::MediaLibrary;
  using Reason = Client::NativePlugin::ePickImageFinishReason;
  return {
      MethodShape<float>("(float)"),
      MethodShape<float, float>("(float, float)"),
      MethodShape<float, ScriptValue>("(float, object)"),
      MethodShape<ScriptValue>("(object)"),
      MethodShape<ScriptValue, ScriptValue>("(object, object)"),
      MethodShape<int>("(int)"),
      MethodShape<int, int>("(int, int)"),
      MethodShape<int, ScriptValue>("(int, object)"),
      MethodShape<std::string>("(string)"),
      MethodShape<std::string, std::string>("(string, string)"),
      MethodShape<std::string, Bytes>("(string, byte[])"),
      MethodShape<std::string, bool>("(string, bool)"),
      MethodShape<std::string, ScriptValue>("(string, object)"),
      MethodShape<bool>("(bool)"),
      MethodShape<bool, ScriptValue>("(bool, object)"),
      MethodShape<std::int64_t, std::int64_t>("(long, long)"),
      MethodShape<platform::engine::Color>("(colour)"),
      MethodShape<platform::engine::Color, ScriptValue>("(colour, object)"),
      MethodShape<Vector2>("(2D vector)"),
      MethodShape<Vector3>("(3D vector)"),
      MethodShape<Handle<GameObject>>("(scene object)"),
      MethodShape<BaseEventData&>("(UI event data)"),
      MethodShape<UIAction<>>("(UI action)"),
      MethodShape<UIAction<Vector2>>("(UI action of 2D vector)"),
      MethodShape<UIAction<Vector3>>("(UI action of 3D vector)"),
      MethodShape<UIAction<bool>>("(UI action of bool)"),
      MethodShape<UIAction<int>>("(UI action of int)"),
      MethodShape<UIAction<float>>("(UI action of float)"),
      MethodShape<UIAction<std::string>>("(UI action of string)"),
      MethodShape<UIAction<BaseEventData&>>("(UI action of UI event data)"),
      MethodShape<HTTPRequest&, platform::http::HTTPResponse*>("(HTTP request, HTTP response)"),
      MethodShape<HTTPRequest&, std::int64_t, std::int64_t>("(HTTP request, long, long)"),
      MethodShape<std::shared_ptr<TimeLine>>("(TimeLine)"),
      FunctionShape<platform::json::Value()>("() -> JSON value"),
      FunctionShape<bool(std::string)>("(string) -> bool"),
      FunctionShape<bool(Adaptor)>("(HotFixAbsClassAdapter::Adaptor) -> bool"),
      FunctionShape<bool(ScriptObject)>("(script object) -> bool"),
      FunctionShape<bool(RaycastResult)>("(UI raycast result) -> bool"),
      ConvertorShape<TimeLineAction>("TimeLineAction"),
      ConvertorShape<UIAction<>>("UI action"),
      ConvertorShape<UIAction<Vector2>>("UI action of 2D vector"),
      ConvertorShape<UIAction<Vector3>>("UI action of 3D vector"),
      ConvertorShape<UIAction<bool>>("UI action of bool"),
      ConvertorShape<UIAction<int>>("UI action of int"),
      ConvertorShape<UIAction<float>>("UI action of float"),
      ConvertorShape<UIAction<std::string>>("UI action of string"),
      ConvertorShape<UIAction<BaseEventData&>>("UI action of UI event data"),
      MethodShape<std::vector<std::string>>("(string[])", true),
      MethodShape<std::string, float>("(string, float)", true),
      MethodShape<int, int, int>("(int, int, int)", true),
      MethodShape<std::map<std::string, std::string>>("(string-to-string dictionary)", true),
      FunctionShape<int(Bytes, int)>("(byte[], int) -> int", true),
      MethodShape<Texture>("(texture)", true),
      ConvertorShape<UIAction<Texture>>("UI action of texture", true),
      ConvertorShape<UIAction<int, int>>("UI action of (int, int)", true),
      MethodShape<Reason, Texture>("(pick finish reason, texture)", true),
      MethodShape<Reason, MediaLibrary::PathList>("(pick finish reason, file URLs)", true),
      ConvertorShape<MediaLibrary::PickImageCompletion>("MediaLibrary::PickImageCompletion", true),
      ConvertorShape<MediaLibrary::PickImagesCompletion>("MediaLibrary::PickImagesCompletion", true),
      ConvertorShape<MediaLibrary::SaveImageToGalleryCompletion>("MediaLibrary::SaveImageToGalleryCompletion", true),
  };
}

std::size_t CountOf(const std::vector<Shape>& shapes, Shape::Kind kind, bool withProduct) {
  std::size_t n = 0;
  for (const auto& s : shapes) n += s.kind == kind && (withProduct || !s.product);
  return n;
}

TEST(MethodAdapterTest, ProductAdapterRegistersBothSetsBaseFirstAndNothingElse) {
  auto base = ScriptDomain::Create();
  DefaultMethodAdapter().DelegaterRegister(base.get());
  auto product = ScriptDomain::Create();
  OrlimetMethodAdapter().DelegaterRegister(product.get());

  const auto shapes = AllShapes();
  for (const auto& s : shapes) {
    EXPECT_TRUE(s.has(product->delegateManager())) << s.name;
    EXPECT_EQ(s.has(base->delegateManager()), !s.product) << s.name;
  }
  for (bool withProduct : {false, true}) {
    const auto& dm = (withProduct ? product : base)->delegateManager();
    EXPECT_EQ(dm.MethodDelegateCount(), CountOf(shapes, Shape::Method, withProduct));
    EXPECT_EQ(dm.FunctionDelegateCount(), CountOf(shapes, Shape::Function, withProduct));
    EXPECT_EQ(dm.ConvertorCount(), CountOf(shapes, Shape::Convertor, withProduct));
  }

  const auto& baseLog = base->delegateManager().RegistrationLog();
  const auto& productLog = product->delegateManager().RegistrationLog();
  ASSERT_GT(productLog.size(), baseLog.size());
  EXPECT_EQ(std::vector<std::string>(productLog.begin(), productLog.begin() + baseLog.size()), baseLog);
}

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
    // The value types the cases read and write, bound for this test.
    d->Class<Vector2>("Vector2").Field("x", &Vector2::x).Field("y", &Vector2::y);
    d->Class<Vector3>("Vector3").Field("x", &Vector3::x).Field("y", &Vector3::y).Field("z", &Vector3::z);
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

class HandOverTest : public MethodAdapterHostTest {
 protected:
  void SetUp() override {
    MethodAdapterHostTest::SetUp();
    platform::http::HTTPManager::ResetForTests();
    platform::http::HTTPManager::RegisterFrameService(*player);
  }
  void TearDown() override {
    platform::http::HTTPManager::ResetForTests();
    server.Stop();
    MethodAdapterHostTest::TearDown();
  }
  testing_support::LoopbackHttpServer server;
};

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

}  // namespace

/*
 * Checks that NativeWebView is a thin front for an adapter set from outside: each operation goes
 * to the latest adapter with its arguments unchanged, and does nothing when there is none.
 * RecordingWebView stands in as the adapter and writes each call down as text, so whole sequences
 * can be compared at once. The facade is reached globally only after it has been added to
 * ManagerCenter.
 */
#include <gtest/gtest.h>

#include "foundation/manager_center.h"
#include "native/native_web_view.h"
#include "native_fixture.h"

namespace {

using orlimet::INativeWebViewAdapter;
using orlimet::ManagerCenter;
using orlimet::NativeWebView;

// Records every call it receives as text.
class RecordingWebView : public INativeWebViewAdapter {
 public:
  // The name becomes the prefix of each recorded call, which tells two adapters apart in one test.
  explicit RecordingWebView(std::string name) : name_(std::move(name)) {}
  std::vector<std::string> calls;
  TextPairAction lastError;

  void Init(platform::engine::Handle<platform::engine::GameObject> go, platform::engine::Vector2 rect) override {
    Add("Init " + (go ? go->name() : std::string("null")) + " " + std::to_string(int(rect.x)) + "x" + std::to_string(int(rect.y)));
  }
  void Load(const std::string& url, TextPairAction complete, TextPairAction error, bool skipEncoding,
            const std::optional<std::string>& readAccessURL) override {
    lastError = error;
    // Callbacks are recorded only as present or "-", and are not run. An absent read-access
    // address is written as null.
    Add("Load " + url + " " + (complete ? "complete" : "-") + " " + (error ? "error" : "-") + " " +
        (skipEncoding ? "skip" : "encode") + " " + readAccessURL.value_or("null"));
  }
  void LoadHtml(const std::string& html, const std::optional<std::string>& baseUrl) override {
    Add("LoadHtml " + html + " " + baseUrl.value_or("null"));
  }
  void RegisterFunction(const std::string& funName, FunctionAction action) override {
    Add("RegisterFunction " + funName + (action ? " action" : " -"));
  }
  void Hide() override { Add("Hide"); }
  void Destory() override { Add("Destory"); }
  void SetUserAgent(const std::string& str) override { Add("SetUserAgent " + str); }
  void CallFunction(const std::string& method, const std::string& str) override { Add("CallFunction " + method + " " + str); }
  void GoBack() override { Add("GoBack"); }
  void GoForward() override { Add("GoForward"); }
  void Reload() override { Add("Reload"); }
  void CleanCache() override { Add("CleanCache"); }

 private:
  void Add(std::string call) { calls.push_back(name_ + ": " + std::move(call)); }
  std::string name_;
};

class NativeWebViewTest : public native_test::NativeTest {
 protected:
  // The manager registry is static, so it is emptied before and after each test; otherwise a
  // facade registered by one test would be visible to the next.
  void SetUp() override {
    NativeTest::SetUp();
    ManagerCenter::ResetForTests();
  }
  void TearDown() override {
    ManagerCenter::ResetForTests();
    NativeTest::TearDown();
  }
  // Makes the same twelve calls for every test that uses it, so the expected list with an adapter
  // and the empty log without one cover the same operations. A new adapter operation has to be
  // added here too.
  static void CallEverything(NativeWebView& view) {
    view.Init(platform::engine::GameObject::Create("Web"), {640, 480});
    view.Load("https://example.org/a?b=1", [](auto&, auto&) {}, [](auto&, auto&) {}, true, std::string("file:///data"));
    view.LoadHtml("<p>hi</p>", std::nullopt);
    view.RegisterFunction("share", [](const std::map<std::string, std::string>&) {});
    view.Hide();
    view.Destory();
    view.SetUserAgent("Orlimet/1");
    view.CallFunction("onReady", "{}");
    view.GoBack();
    view.GoForward();
    view.Reload();
    view.CleanCache();
  }
};

TEST_F(NativeWebViewTest, WithoutAnAdapterEveryOperationDoesNothing) {
  NativeWebView view;
  CallEverything(view);
  view.Load("javascript:alert(1)", nullptr, nullptr, false, std::nullopt);
  // Init without arguments and UnInit belong to the facade itself and are not in the shared
  // sequence, so they are tried here.
  view.Init();
  view.UnInit();
  // A missing adapter is not even logged, so a script gets no hint that its calls had no effect.
  EXPECT_TRUE(log->lines().empty());
}

TEST_F(NativeWebViewTest, OperationsReachTheLatestAdapterUnchanged) {
  auto a = std::make_shared<RecordingWebView>("a");
  auto b = std::make_shared<RecordingWebView>("b");
  NativeWebView view;
  // SetAdapter returns the view itself, which allows the chain; the second adapter replaces the
  // first instead of joining it.
  EXPECT_EQ(&view.SetAdapter(a).SetAdapter(b), &view);
  CallEverything(view);
  EXPECT_TRUE(a->calls.empty());
  // The calls after Destory still arrive: the facade keeps its adapter and leaves the meaning of
  // Destory to it.
  EXPECT_EQ(b->calls, (std::vector<std::string>{"b: Init Web 640x480",
                                                "b: Load https://example.org/a?b=1 complete error skip file:///data",
                                                "b: LoadHtml <p>hi</p> null", "b: RegisterFunction share action",
                                                "b: Hide", "b: Destory", "b: SetUserAgent Orlimet/1",
                                                "b: CallFunction onReady {}", "b: GoBack", "b: GoForward", "b: Reload",
                                                "b: CleanCache"}));
}

// The script that sets the adapter is signed code and the back end is its own: any address
// reaches it as given, and the facade never answers a callback itself.
TEST_F(NativeWebViewTest, LoadHandsEveryAddressOnAndNeverCallsTheCallbacks) {
  auto web = std::make_shared<RecordingWebView>("w");
  NativeWebView view;
  view.SetAdapter(web);
  // Raised by either callback, so it would catch a facade that reported success or failure on its
  // own.
  int answered = 0;
  // A script address, inline data, a bare file name and an empty text. The last gives "w: Load
  // complete" with two spaces, because the empty address stands between them.
  for (const std::string url : {"javascript:alert(1)", "data:text/html,<p>x</p>", "page.html", ""})
    view.Load(url, [&](auto&, auto&) { ++answered; }, [&](auto&, auto&) { ++answered; }, false, std::nullopt);
  EXPECT_EQ(web->calls, (std::vector<std::string>{"w: Load javascript:alert(1) complete error encode null",
                                                  "w: Load data:text/html,<p>x</p> complete error encode null",
                                                  "w: Load page.html complete error encode null",
                                                  "w: Load  complete error encode null"}));
  EXPECT_EQ(answered, 0);
  EXPECT_TRUE(log->lines().empty());
}

TEST_F(NativeWebViewTest, SingletonIsTheRegisteredFacade) {
  // Asking for the singleton does not create one; it stays null until a view is registered.
  EXPECT_FALSE(NativeWebView::Singleton());
  auto view = std::make_shared<NativeWebView>();
  ManagerCenter::Singleton().Add(view);
  // Compares the shared pointers, so the very object that was added must come back and not a copy.
  EXPECT_EQ(NativeWebView::Singleton(), view);
}

}  // namespace

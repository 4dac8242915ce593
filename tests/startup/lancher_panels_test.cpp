#include <gtest/gtest.h>

#include <optional>

#include "platform/engine/application.h"
#include "startup/lancher_panels.h"
#include "support/engine_fixture.h"

using namespace orlimet;
using platform::engine::GameObject;
using platform::engine::Handle;

namespace {

class LancherPanelsTest : public testing_support::EngineTest {
 protected:
  Handle<platform::ui::Text> NewText(const std::string& name) {
    return GameObject::Create(name)->AddComponent<platform::ui::Text>();
  }
  Handle<UIButtonExtension> NewButton(const std::string& name) {
    return GameObject::Create(name)->AddComponent<UIButtonExtension>();
  }
  Handle<HotfixUpdatePanel> NewHotfix() {
    auto p = GameObject::Create("Hotfix")->AddComponent<HotfixUpdatePanel>();
    p->mText = NewText("text");
    p->mConfirm = NewButton("confirm");
    p->mConfirmText = NewText("confirmText");
    p->mCancel = NewButton("cancel");
    p->mCancelText = NewText("cancelText");
    return p;
  }
  static void Click(const Handle<UIButtonExtension>& b) { b->onClick()->Invoke(); }
};

TEST_F(LancherPanelsTest, SizePromptShowsMegabytesInTheNumberFormat) {
  struct Case {
    std::vector<std::int64_t> sizes;
    const char* megabytes;
  } cases[] = {
      {{1048576, 524288}, "1.50MB"},
      {{1}, "0.00MB"},
      {{1048576LL * 1500}, "1,500.00MB"},
      {{131072}, "0.13MB"},  // 0.125: halves round away from zero
      {{1048576 + 5242}, "1.00MB"},
      {{655360}, "0.63MB"},
  };
  auto panel = NewHotfix();
  for (const auto& c : cases) {
    auto queue = std::make_shared<ResInfoQueue>();
    for (auto s : c.sizes) queue->push_back(ResInfo("f", "m", s));
    panel->ShowUpdatePanel(queue, nullptr);
    EXPECT_NE(panel->mText->text().find(std::string("文件大小：") + c.megabytes), std::string::npos) << c.megabytes;
  }
}

TEST_F(LancherPanelsTest, EmptyQueueRunsTheActionAtOnceAndLeavesTheText) {
  auto panel = NewHotfix();
  panel->mText->SetText("before");
  bool called = false;
  ResInfoQueuePtr given = std::make_shared<ResInfoQueue>();
  panel->ShowUpdatePanel(std::make_shared<ResInfoQueue>(), [&](ResInfoQueuePtr q) {
    called = true;
    given = q;
  });
  EXPECT_TRUE(called);
  EXPECT_EQ(given, nullptr);
  EXPECT_EQ(panel->mText->text(), "before");
}

TEST_F(LancherPanelsTest, EachFillReplacesTheButtonsListenerAndKeepsTheFailureCaptions) {
  auto panel = NewHotfix();
  int first = 0, second = 0;
  panel->ShowUpdateFailedPanel("failed", [&] { ++first; });
  panel->ShowUpdateFailedPanel("failed again", [&] { ++second; });
  auto queue = std::make_shared<ResInfoQueue>(ResInfoQueue{ResInfo("f", "m", 10)});
  ResInfoQueuePtr confirmed;
  panel->ShowUpdatePanel(queue, [&](ResInfoQueuePtr q) { confirmed = q; });
  EXPECT_EQ(panel->mConfirmText->text(), "重试");
  EXPECT_EQ(panel->mCancelText->text(), "取消");
  Click(panel->mConfirm);
  EXPECT_EQ(first + second, 0);
  EXPECT_EQ(confirmed, queue);  // the same queue
  EXPECT_FALSE(panel->gameObject()->activeSelf());
}

TEST_F(LancherPanelsTest, ReleasePromptCaptionsAndAddresses) {
  auto panel = GameObject::Create("Release")->AddComponent<ReleaseUpdatePanel>();
  panel->mUpdateBtn = NewButton("update");
  panel->mExitBtn = NewButton("exit");
  panel->mExitText = NewText("exitText");
  panel->mTittle = NewText("title");
  panel->mContent = NewText("content");
  int exits = 0;
  panel->SetUpdate("https://example.com/app v2.apk", "1.2.0.0", "notes", [&] { ++exits; });
  EXPECT_EQ(panel->mExitText->text(), "稍后升级");
  EXPECT_EQ(panel->mTittle->text(), "【新版本1.2.0.0说明】\n");
  EXPECT_EQ(panel->mContent->text(), "notes");
  Click(panel->mUpdateBtn);
  Click(panel->mUpdateBtn);  // can be pressed again
  Click(panel->mExitBtn);
  EXPECT_EQ(exits, 1);
  auto& urls = platform::engine::Application::OpenedUrls();
  ASSERT_EQ(urls.size(), 2u);
  EXPECT_EQ(urls[0], "https://example.com/app%20v2.apk");

  // Whatever the server names is opened, escaped as a whole: an app store's address too.
  // Only an empty address has nothing to open.
  struct Case {
    std::string given;
    std::optional<std::string> opened;
  } cases[] = {
      {"market://details?id=com.orlimet.app&hl=zh", "market://details?id=com.orlimet.app&hl=zh"},
      {"itms-apps://apps.apple.com/app/id1", "itms-apps://apps.apple.com/app/id1"},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.given);
    const std::size_t before = urls.size();
    panel->SetUpdate(c.given, "1.2.0.0", "", nullptr);
    EXPECT_EQ(panel->mExitText->text(), "退出应用");
    Click(panel->mUpdateBtn);
    if (c.opened) {
      ASSERT_EQ(urls.size(), before + 1);
      EXPECT_EQ(urls.back(), *c.opened);
    } else {
      EXPECT_EQ(urls.size(), before);
    }
  }
  EXPECT_EQ(log->Containing("has no address to open").size(), 1u);
}

TEST_F(LancherPanelsTest, AbsentFieldsAreSkipped) {
  auto hotfix = GameObject::Create("bare")->AddComponent<HotfixUpdatePanel>();
  hotfix->ShowUpdateFailedPanel("x", [] {});
  hotfix->ShowUpdatePanel(std::make_shared<ResInfoQueue>(ResInfoQueue{ResInfo("f", "m", 1)}), nullptr);
  auto loading = GameObject::Create("loading")->AddComponent<LoadingPanel>();
  loading->SetProgress(0.5f);
  loading->SetText("t");
  GameObject::Create("release")->AddComponent<ReleaseUpdatePanel>()->SetUpdate("http://x", "1", "", nullptr);
  Frames(1);
  EXPECT_TRUE(log->Containing("Exception").empty());
}

}  // namespace

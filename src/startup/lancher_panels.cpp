#include "startup/lancher_panels.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "foundation/log_utils.h"
#include "native/device.h"
#include "native/native_plugins.h"
#include "platform/engine/application.h"
#include "platform/text/uri.h"
#include "startup/version_upgrade_manager.h"

namespace orlimet {

using platform::engine::Handle;
using platform::engine::HandleOf;

namespace {

template <class F>
void ReplaceClick(const Handle<UIButtonExtension>& button, F&& listener) {
  auto b = button.Lock();
  if (!b || !b->onClick()) return;
  b->onClick()->RemoveAllListeners();
  b->onClick()->AddListener(std::forward<F>(listener));
}

void SetText(const Handle<platform::ui::Text>& text, const std::string& value) {
  if (auto t = text.Lock()) t->SetText(value);
}

}  // namespace

void LancherQuitApp() { Client::NativePlugins::device()->QuitApp(); }

void BaseLancherUI::Show() { gameObject()->SetActive(true); }
void BaseLancherUI::Hide() { gameObject()->SetActive(false); }

void LoadingPanel::Start() { SetText("正在更新..."); }

void LoadingPanel::SetProgress(float value) {
  // Listed sizes may understate the files: the fraction can pass 1, and the bar stops there.
  if (!(value >= 0.0f)) value = 0.0f;  // NaN too
  if (auto s = mSlider.Lock()) s->SetValue(std::min(value, 1.0f));
}

void LoadingPanel::SetText(const std::string& str) { orlimet::SetText(mText, str); }

std::string HotfixUpdatePanel::FormatMegabytes(float megabytes) {
  // Halves round away from zero (0.125 -> "0.13"); printf would round the binary value half
  // to even. A float times 100 is exact in a double, so the rounding sees the true value.
  const double hundredths = std::round(static_cast<double>(megabytes) * 100.0);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%03.0f", std::fabs(hundredths));
  std::string digits(buf);
  const std::string sign = hundredths < 0 ? "-" : "";
  const std::size_t point = digits.size() - 2;
  digits.insert(point, ".");
  std::string whole = digits.substr(0, point), out;
  for (std::size_t i = 0; i < whole.size(); ++i) {
    if (i > 0 && (whole.size() - i) % 3 == 0) out += ',';
    out += whole[i];
  }
  return sign + out + digits.substr(point);
}

namespace {

std::string SizePromptText(std::int64_t bytes) {
  const float megabytes = static_cast<float>(bytes) / 1024.0f / 1024.0f;
  return "发现新版本，立即更新！\r\n\r\n <color=#9C9EB8FF><size=32>文件大小：" +
         HotfixUpdatePanel::FormatMegabytes(megabytes) +
         "MB</size></color>\r\n<color=#FD3E58FF><size=26>建议在Wi-Fi环境下更新</size></color>";
}

}  // namespace

void HotfixUpdatePanel::ShowUpdatePanel(ResInfoQueuePtr queue, std::function<void(ResInfoQueuePtr)> action) {
  if (!queue || queue->empty()) {
    if (action) action(nullptr);
    return;
  }
  // What an earlier run staged already is not fetched again, and not counted.
  auto versions = VersionUpgradeManager::Singleton();
  const std::string text = SizePromptText(versions ? versions->SizeToFetch(*queue) : TotalListedSize(*queue));
  orlimet::SetText(mText, text);
  auto self = HandleOf(this);
  if (versions) {
    // Files an earlier process staged are known once read back: the figure follows, unless
    // the panel shows something else by then.
    versions->ReadBackStaged(*queue, [self, queue, text](VersionUpgradeManager& m) {
      auto p = self.Lock();
      auto t = p ? p->mText.Lock() : nullptr;
      if (t && t->text() == text) t->SetText(SizePromptText(m.SizeToFetch(*queue)));
    });
  }
  ReplaceClick(mConfirm, [self, queue, action] {
    if (auto p = self.Lock()) p->gameObject()->SetActive(false);
    if (action) action(queue);
  });
  ReplaceClick(mCancel, [] { LancherQuitApp(); });
}

void HotfixUpdatePanel::ShowUpdateFailedPanel(const std::string& failedString, std::function<void()> reTryAction) {
  orlimet::SetText(mText, failedString);
  orlimet::SetText(mCancelText, "取消");
  orlimet::SetText(mConfirmText, "重试");
  auto self = HandleOf(this);
  ReplaceClick(mConfirm, [self, reTryAction] {
    if (auto p = self.Lock()) p->gameObject()->SetActive(false);
    if (reTryAction) reTryAction();
  });
  ReplaceClick(mCancel, [] { LancherQuitApp(); });
}

void ReleaseUpdatePanel::SetUpdate(const std::string& url, const std::string& serverVersion,
                                   const std::string& content, std::function<void()> OnExit) {
  ReplaceClick(mUpdateBtn, [url] {
    // Whatever the version server names is opened: a web page, an app store's address...
    if (url.empty()) {
      LogUtils::LogError("ReleaseUpdatePanel has no address to open");
      return;
    }
    platform::engine::Application::OpenURL(platform::text::EscapeUriString(url));
  });
  ReplaceClick(mExitBtn, [OnExit] {
    if (OnExit)
      OnExit();
    else
      LancherQuitApp();
  });
  orlimet::SetText(mTittle, "【新版本" + serverVersion + "说明】\n");
  orlimet::SetText(mContent, content);
  orlimet::SetText(mExitText, OnExit ? "稍后升级" : "退出应用");
}

}  // namespace orlimet

#pragma once
// The launcher's three panels: loading, the size/failure prompt and the new-version prompt.
// Every field may be absent; a step that needs an absent field is skipped.

#include <functional>
#include <string>

#include "platform/engine/object.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "startup/res_info.h"
#include "widgets/ui_button_extension.h"

namespace orlimet {

class BaseLancherUI : public platform::engine::Component {
 public:
  virtual void Show();
  virtual void Hide();
};

class LoadingPanel : public BaseLancherUI {
 public:
  platform::engine::Handle<platform::ui::Text> mText;
  platform::engine::Handle<platform::ui::Slider> mSlider;

  void Start() override;
  void SetProgress(float value);
  void SetText(const std::string& str);
};

class HotfixUpdatePanel : public BaseLancherUI {
 public:
  platform::engine::Handle<UIButtonExtension> mConfirm;
  platform::engine::Handle<platform::ui::Text> mConfirmText;
  platform::engine::Handle<UIButtonExtension> mCancel;
  platform::engine::Handle<platform::ui::Text> mCancelText;
  platform::engine::Handle<platform::ui::Text> mText;

  // The size prompt.
  void ShowUpdatePanel(ResInfoQueuePtr queue, std::function<void(ResInfoQueuePtr)> action);
  // The failure prompt.
  void ShowUpdateFailedPanel(const std::string& failedString, std::function<void()> reTryAction);

  // "{0:N2}" of the megabytes: two decimals with group separators.
  static std::string FormatMegabytes(float megabytes);
};

class ReleaseUpdatePanel : public BaseLancherUI {
 public:
  platform::engine::Handle<UIButtonExtension> mUpdateBtn;
  platform::engine::Handle<UIButtonExtension> mExitBtn;
  platform::engine::Handle<platform::ui::Text> mExitText;
  platform::engine::Handle<platform::ui::Text> mTittle;
  platform::engine::Handle<platform::ui::Text> mContent;

  // The new-version prompt. OnExit may be empty: the exit button then leaves the app.
  void SetUpdate(const std::string& url, const std::string& serverVersion, const std::string& content,
                 std::function<void()> OnExit);
};

// Leaves the app through the device service (stays inside a native host app).
void LancherQuitApp();

}  // namespace orlimet

#include "startup/start_scene.h"

#include "foundation/global.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/raycaster.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "scripthost/client_message_dis_patcher.h"
#include "startup/lancher.h"
#include "startup/lancher_panels.h"
#include "widgets/ui_button_extension.h"

namespace orlimet {

using platform::engine::GameObject;
using platform::engine::Handle;
using platform::engine::Vector2;

namespace {

using GO = Handle<GameObject>;

Handle<platform::ui::Text> AddText(const GO& parent, const std::string& name, const std::string& text) {
  auto go = UIButtonExtension::CreateUIText(name, text, parent);
  return go->GetComponent<platform::ui::Text>();
}

struct ButtonParts {
  Handle<UIButtonExtension> button;
  Handle<platform::ui::Text> label;
};

ButtonParts AddButton(const GO& parent, const std::string& name, const std::string& caption, Vector2 position) {
  auto go = UIButtonExtension::CreateUIObject(name, parent);
  auto rt = go->GetComponent<platform::ui::RectTransform>();
  rt->SetSizeDelta(Vector2{240, 80});
  rt->SetAnchoredPosition(position);
  auto image = go->AddComponent<platform::ui::Image>();
  auto button = go->AddComponent<UIButtonExtension>();
  button->SetTargetGraphic(image);
  auto label = AddText(go, "Text", caption);
  return {button, label};
}

GO AddPanel(const GO& canvas, const std::string& name) {
  auto go = UIButtonExtension::CreateUIObject(name, canvas);
  auto rt = go->GetComponent<platform::ui::RectTransform>();
  rt->SetAnchorMin(Vector2{0, 0});
  rt->SetAnchorMax(Vector2{1, 1});
  rt->SetSizeDelta(Vector2::zero());
  go->AddComponent<platform::ui::Image>();
  return go;
}

}  // namespace

void BuildStartScene(platform::engine::Player&) {
  auto canvas = UIButtonExtension::CreateUIElementRoot("Canvas", 1280, 720);
  canvas->AddComponent<platform::ui::Canvas>();
  canvas->AddComponent<platform::ui::GraphicRaycaster>();
  GameObject::Create("EventSystem")->AddComponent<platform::ui::EventSystem>();
  GameObject::Create("ClientMessageDisPatcher")->AddComponent<ClientMessageDisPatcher>();

  // Loading panel: status text and progress bar; stays beneath the prompts.
  auto loadingGo = AddPanel(canvas, "LoadingPanel");
  auto loading = loadingGo->AddComponent<LoadingPanel>();
  loading->mText = AddText(loadingGo, "Text", "");
  auto sliderGo = UIButtonExtension::CreateUIObject("Slider", loadingGo);
  auto slider = sliderGo->AddComponent<platform::ui::Slider>();
  slider->SetMinValue(0);
  slider->SetMaxValue(1);
  loading->mSlider = slider;

  // Size and failure prompt.
  auto hotfixGo = AddPanel(canvas, "HotfixUpdatePanel");
  auto hotfix = hotfixGo->AddComponent<HotfixUpdatePanel>();
  hotfix->mText = AddText(hotfixGo, "Text", "");
  auto confirm = AddButton(hotfixGo, "Confirm", "确定", Vector2{150, -200});
  auto cancel = AddButton(hotfixGo, "Cancel", "取消", Vector2{-150, -200});
  hotfix->mConfirm = confirm.button;
  hotfix->mConfirmText = confirm.label;
  hotfix->mCancel = cancel.button;
  hotfix->mCancelText = cancel.label;
  hotfixGo->SetActive(false);

  // New-version prompt.
  auto releaseGo = AddPanel(canvas, "ReleaseUpdatePanel");
  auto release = releaseGo->AddComponent<ReleaseUpdatePanel>();
  release->mTittle = AddText(releaseGo, "Title", "");
  release->mContent = AddText(releaseGo, "Content", "");
  auto update = AddButton(releaseGo, "Update", "立即更新", Vector2{150, -200});
  auto exit = AddButton(releaseGo, "Exit", "稍后升级", Vector2{-150, -200});
  release->mUpdateBtn = update.button;
  release->mExitBtn = exit.button;
  release->mExitText = exit.label;
  releaseGo->SetActive(false);

  // The launcher wakes once its panels are in place, as a loaded scene's would.
  auto lancherGo = GameObject::Create("Lancher");
  lancherGo->SetActive(false);
  auto lancher = lancherGo->AddComponent<Lancher>();
  lancher->mPanels = {loading, hotfix, release};
  lancherGo->SetActive(true);
}

void RegisterStartScene(platform::engine::Player& player) {
  player.RegisterScene(Global::strStartSceneName, [](platform::engine::Player& p) { BuildStartScene(p); });
}

}  // namespace orlimet

#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <string>

#include "platform/engine/wall_clock.h"
#include "platform/ui/sprite.h"
#include "platform/ui/text.h"
#include "platform/ui/wheel_list.h"
#include "foundation/manager_center.h"
#include "script_host_fixture.h"
#include "scripthost/orlimet_method_adapter.h"
#include "startup/game_config.h"
#include "widgets/base_image.h"
#include "widgets/date_picker.h"
#include "widgets/radus_image.h"
#include "widgets/ui_button_extension.h"

namespace {

using namespace orlimet;
using namespace platform::engine;
using namespace platform::ui;
using scripthost_test::ScriptHostTest;

const char* kScript = R"(
local T = class("Test.Widgets")
function T:Wire(button, picker, image)
  clicks = 0
  local count = function() clicks = clicks + 1 end
  button.onClick:AddListener(count)
  button.onClick:AddListener(function() clickedToo = true end)
  button.onLongClick:AddListener(function() long = true end)
  button.onClick:Invoke()
  button.onClick:RemoveListener(count)
  button.onClick:Invoke()
  button.text = "Start"
  picker.onTimeChanged = function(h, m, s) changed = h .. ":" .. m .. ":" .. s end
  now = picker:GetCurTime()
  hadSprite = image.sprite ~= nil
  kept = image.sprite
end
function T:Swap(image, sprite)
  image.sprite = sprite
  width = image.sprite.texture.width
end
)";

class BindWidgetsTest : public ScriptHostTest {
 protected:
  // With the product's callback shapes, as the start-up gives them.
  std::shared_ptr<MethodManager> InitProductScript(const std::string& lua) {
    InstallPackaged(scripthost_test::PackScript(lua));
    auto mm = std::make_shared<MethodManager>(std::make_shared<OrlimetMethodAdapter>(), "Orlimet");
    ManagerCenter::Singleton().Add(mm);
    if (!GameConfig::Singleton()) ManagerCenter::Singleton().Add(std::make_shared<GameConfig>("Orlimet"));
    mm->Init();
    return mm;
  }
  void TearDown() override {
    WallClock::SetForTests(std::nullopt);
    if (auto mm = MethodManager::Singleton()) mm->Clear();
    ScriptHostTest::TearDown();
  }
};

TEST_F(BindWidgetsTest, TheScriptWiresButtonsReadsThePickerAndSwapsSprites) {
  std::tm t{};
  t.tm_year = 2024 - 1900;
  t.tm_mon = 1;
  t.tm_mday = 29;
  t.tm_hour = 23;
  t.tm_min = 5;
  t.tm_sec = 0;
  t.tm_isdst = -1;
  WallClock::SetForTests(std::chrono::system_clock::from_time_t(std::mktime(&t)));

  auto mm = InitProductScript(kScript);
  auto button = UIButtonExtension::CreateUIObject("button", {})->AddComponent<UIButtonExtension>();
  auto label = UIButtonExtension::CreateUIText("Text", "", button->gameObject());
  auto pickerObject = GameObject::Create("picker");
  pickerObject->SetActive(false);
  auto picker = pickerObject->AddComponent<DatePicker>();
  for (int c = 0; c < 6; ++c) {
    auto wheel = GameObject::Create("column")->AddComponent<WheelList>();
    wheel->SetItemCount(60);
    wheel->onItemSelected()->AddPersistentListener(UIAction<int>::Bind(picker, &DatePicker::OnSelectItem));
    picker->SetColumn(c, wheel);
  }
  pickerObject->SetActive(true);
  auto image = GameObject::Create("image")->AddComponent<RadusImage>();
  auto first = std::make_shared<Sprite>(std::make_shared<Texture2D>(8, 8), Rect{0, 0, 8, 8});
  image->SetSprite(first);

  auto& d = *mm->AppDomain();
  auto tests = d.CreateObject("Test.Widgets");
  tests.FindMethod("Wire", 3)->Invoke(tests, button, picker, Handle<BaseImage>(image));
  EXPECT_EQ(Global("clicks").AsInteger(), 1);  // removed before the second call
  EXPECT_TRUE(Global("clickedToo").AsBool());
  EXPECT_EQ(button->text(), "Start");
  EXPECT_EQ(Global("now").AsString(), "2024-02-29 23:05:00");
  EXPECT_TRUE(Global("hadSprite").AsBool());

  button->onLongClick()->Invoke();
  EXPECT_TRUE(Global("long").AsBool());
  picker->column(DatePicker::kMinute)->Select(7);
  EXPECT_EQ(Global("changed").AsString(), "23:7:0");

  auto second = std::make_shared<Sprite>(std::make_shared<Texture2D>(16, 4), Rect{0, 0, 16, 4});
  tests.FindMethod("Swap", 2)->Invoke(tests, Handle<BaseImage>(image), second);
  EXPECT_EQ(image->sprite(), second);
  EXPECT_EQ(Global("width").AsInteger(), 16);
}

}  // namespace

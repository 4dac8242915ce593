#include <gtest/gtest.h>

#include "native/native_plugins.h"
#include "native/system_dialog.h"
#include "native_fixture.h"

namespace {

using namespace orlimet::Client;
using native_test::ShellLine;
using MessageParams = NativePlugin::SystemDialog::MessageParams;

class SystemDialogTest : public native_test::NativeTest {
 protected:
  // Params whose slots record their number when run.
  std::shared_ptr<MessageParams> Recording(int slots) {
    auto p = MessageParams::Params();
    for (int i = 0; i < slots; ++i) p->AddParam([this, i] { ran.push_back(i); });
    return p;
  }
  std::vector<int> ran;
};

TEST_F(SystemDialogTest, OffAndroidThePopupsAreOnlyLogged) {
  auto dialog = NativePlugins::systemDialog();
  ASSERT_TRUE(dialog);
  EXPECT_EQ(dialog->TypeName(), "Client.NativePlugin.SystemDialog");
  dialog->ShowRateUsPopUP("T", "M", "R", "L", "D", nullptr);
  dialog->ShowDialog("标题", "消息", "是", "否", nullptr);
  dialog->ShowMessage("T", "", "ok", nullptr);
  EXPECT_EQ(Lines(), (std::vector<ShellLine>{{'D', "ShowRateUsPopUPtitle=Tmessage=Mrate=Rremind=Ldeclined=D"},
                                             {'D', "ShowDialogtitle=标题message=消息yes=是no=否"},
                                             {'D', "ShowMessagetitle=Tmessage=ok=ok"}}));
}

TEST_F(SystemDialogTest, EachCodeRunsItsButtonsCallbackOnce) {
  auto dialog = NativePlugins::systemDialog();
  struct Case {
    const char* code;
    std::vector<int> runs;
  };
  const Case cases[] = {
      {"0", {0}}, {"1", {1}}, {"2", {2}}, {"3", {0}}, {"4", {1}}, {"5", {0}},
      // Outside 0..5 and empty run nothing; text that is no number reads as 0.
      {"7", {}}, {"-1", {}}, {"", {}}, {"abc", {0}},
  };
  for (const auto& c : cases) {
    ran.clear();
    dialog->ShowRateUsPopUP("t", "m", "r", "l", "d", Recording(3));
    dialog->OnSystemCallback(c.code);
    dialog->OnSystemCallback(c.code);  // nothing pending any more
    EXPECT_EQ(ran, c.runs) << "code " << c.code;
    EXPECT_FALSE(dialog->mMsgParam) << "code " << c.code;
  }
}

TEST_F(SystemDialogTest, TheAnswerArrivesAsAMessageForThePopupShownLast) {
  auto dialog = NativePlugins::systemDialog();
  std::vector<std::string> ran;
  dialog->ShowMessage("t", "m", "ok", std::make_shared<MessageParams>([&] { ran.push_back("first ok"); }));
  dialog->ShowDialog("t", "m", "y", "n",
                     std::make_shared<MessageParams>([&] { ran.push_back("yes"); }, [&] { ran.push_back("no"); }));
  player->SendMessage("NativePlugins", "OnSystemCallback", "4");
  player->SendMessage("NativePlugins", "OnSystemCallback", "4");
  Frames(1);
  EXPECT_EQ(ran, std::vector<std::string>{"no"});
  // An empty slot for the pressed button runs nothing and still ends the popup.
  dialog->ShowDialog("t", "m", "y", "n", std::make_shared<MessageParams>([&] { ran.push_back("yes"); }));
  dialog->OnSystemCallback("4");
  EXPECT_FALSE(dialog->mMsgParam);
  EXPECT_EQ(ran, std::vector<std::string>{"no"});
}

// A button's callback that shows the next popup keeps that popup's callbacks pending.
TEST_F(SystemDialogTest, ACallbackThatShowsAnotherPopupKeepsItsCallbacks) {
  auto dialog = NativePlugins::systemDialog();
  std::vector<std::string> ran;
  dialog->ShowDialog("Sure?", "", "y", "n", std::make_shared<MessageParams>([&] {
                       ran.push_back("yes");
                       dialog->ShowMessage("Done", "", "ok", std::make_shared<MessageParams>([&] { ran.push_back("ok"); }));
                     }));
  dialog->OnSystemCallback("3");
  ASSERT_TRUE(dialog->mMsgParam);
  dialog->OnSystemCallback("5");
  EXPECT_EQ(ran, (std::vector<std::string>{"yes", "ok"}));
}

TEST(MessageParamsTest, AddParamFillsTheFirstEmptySlotAndChains) {
  std::string ran;
  auto action = [&](char c) { return [&ran, c] { ran += c; }; };
  MessageParams two(action('a'), action('b'));
  EXPECT_EQ(&two.AddParam(action('c')), &two);
  two.AddParam(action('d'));  // all three taken: no change
  two.Param0();
  two.Param1();
  two.Param2();
  EXPECT_EQ(ran, "abc");

  MessageParams gap(action('x'), action('y'), action('z'));
  gap.Param1 = nullptr;
  gap.AddParam(action('q')).AddParam(action('r'));
  gap.Param1();
  EXPECT_EQ(ran, "abcq");
  gap.Clear();
  EXPECT_FALSE(gap.Param0 || gap.Param1 || gap.Param2);
  EXPECT_NE(MessageParams::Params(), MessageParams::Params());
}

}  // namespace

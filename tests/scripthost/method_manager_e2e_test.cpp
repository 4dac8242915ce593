#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "foundation/singleton_tessel.h"
#include "platform/engine/file_io.h"
#include "script_host_fixture.h"
#include "scripthost/client_app.h"

namespace {

using namespace orlimet;
using scripthost_test::ScriptHostTest;

class EntryEndToEnd : public ScriptHostTest {
 protected:
  std::vector<std::string> Events() {
    auto v = MethodManager::Singleton()->AppDomain()->Execute("return table.concat(events, ',')");
    std::vector<std::string> out;
    std::string s = v.AsString(), cur;
    for (char c : s) {
      if (c == ',') {
        out.push_back(cur);
        cur.clear();
      } else {
        cur += c;
      }
    }
    if (!cur.empty()) out.push_back(cur);
    return out;
  }
};

TEST_F(EntryEndToEnd, SignedEncryptedEntryScriptDrivesTheApp) {
  // The assembly the build packed, placed as the packaged copy.
  auto bytes = platform::engine::ReadWholeFile(SCRIPTHOST_E2E_ASSEMBLY);
  auto sig = platform::engine::ReadWholeFile(std::string(SCRIPTHOST_E2E_ASSEMBLY) + ".sig");
  ASSERT_TRUE(bytes && sig);
  InstallPackaged({*bytes, *sig});
  auto mm = RegisterManager();
  mm->Init();
  EXPECT_TRUE(mm->IsInitialized());
  EXPECT_EQ(log->Containing("Appdomain Loaded!").size(), 1u);

  auto host = SingletonTessel<ClientApp>::Singleton();
  ASSERT_TRUE(host);
  EXPECT_EQ(Events(), (std::vector<std::string>{"Instantiate", "Awake"}));
  EXPECT_EQ(Global("recordClass").AsString(), "SharedLibary.ClientApp");
  EXPECT_EQ(Global("recordShape").AsString(), "1/nil/nil");
  EXPECT_TRUE(Global("recordHasObject").AsBool());

  Frames(4);  // the one-second timer ends on the fourth frame, after the entry's update
  auto events = Events();
  std::vector<std::string> expected{"Instantiate", "Awake",  "Start",      "Update",     "LateUpdate", "Update",
                                    "LateUpdate",  "Update", "LateUpdate", "Update",     "Timer",      "LateUpdate"};
  EXPECT_EQ(events, expected);
  EXPECT_EQ(Global("ticks").AsInteger(), 1);

  // The script saw the shell's members.
  EXPECT_EQ(Global("joined").AsString(), "abc");
  EXPECT_EQ(Global("combined").AsString(), "x/y/z");
  EXPECT_EQ(Global("parsed").AsInteger(), 42);
  EXPECT_EQ(Global("bad").AsInteger(), 0);
  EXPECT_EQ(Global("methodName").AsString(), "Orlimet");
  auto awake = log->Containing("entry awake");
  ASSERT_EQ(awake.size(), 1u);
  EXPECT_EQ(awake[0].condition.rfind("D/[ClientLog]:", 0), 0u);
  EXPECT_NE(awake[0].condition.find("\n-----------------------------------------------------------\nstack traceback:\n\tOrlimet:18:"), std::string::npos) << awake[0].condition;

  platform::engine::Object::Destroy(host->gameObject());
  Frames(1);
  EXPECT_EQ(Events().back(), "OnDestory");
}

}  // namespace

// What a script reads when it misuses a host member: the member, a kind it knows and a text in
// its own terms. No C++ type, namespace or library name, and arguments numbered as the script
// wrote the call.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "script_host_fixture.h"

namespace {

using namespace orlimet;
using scripthost_test::ScriptHostTest;

class ErrorTextTest : public ScriptHostTest {};

TEST_F(ErrorTextTest, HostErrorsSpeakTheScriptsTerms) {
  InitScript("");
  auto d = MethodManager::Singleton()->AppDomain();
  // A plain file where the calls below need a folder.
  const auto blocker = persistent->path() / "blocker";
  std::ofstream(blocker) << "x";
  d->Execute("blocked = '" + (blocker / "inner").string() + "'");
  d->Execute("box = UIButtonExtension.CreateUIElementRoot('Box', 10, 10)");
  struct Case {
    const char* call;
    const char* text;  // the whole message from the member's name on
  } cases[] = {
      {"GameObject.Destroy(box.transform)",
       "GameObject.Destroy: ArgumentError: a transform is destroyed with its scene object: destroy that"},
      {"box:AddComponent('NoSuchType')", "GameObject.AddComponent: ArgumentError: no component type is named \"NoSuchType\""},
      {"box.transform:GetChild(-1)", "Transform.GetChild: ArgumentOutOfRangeError: Transform child out of bounds: -1 of 0"},
      {"Tools.GetRandom(5, 1)", "Tools.GetRandom: ArgumentOutOfRangeError: "},
      {"FileUtils.WriteAllText(blocked .. '/a.txt', 'x')", "FileUtils.WriteAllText: IOError: "},
      {"PathUtils.DirectoryCreate(blocked)", "PathUtils.DirectoryCreate: IOError: "},
      {"TimerManager.UnRegister('x')",
       "TimerManager.UnRegister: ArgumentError: bad argument #1 (TimeLine or number expected, got string)"},
      {"MethodManager.Singleton:StopCoroutine(5)",
       "MethodManager.StopCoroutine: ArgumentError: bad argument #1 (coroutine, function or Coroutine expected, got "
       "number)"},
      // A method called with ':' does not count its object; one called with '.' does.
      {"box:SetActive('yes')", "GameObject.SetActive: ArgumentError: bad argument #1 (boolean expected, got string)"},
      {"GameObject.SetActive(box, 'yes')", "GameObject.SetActive: ArgumentError: bad argument #2 (boolean expected, got string)"},
      {"local t = {SetActive = box.SetActive} t:SetActive(true)",
       "GameObject.SetActive: ArgumentError: calling 'SetActive' on bad self (GameObject expected, got a table that is "
       "not a GameObject object)"},
      {"GameObject.SetActive(5, true)", "GameObject.SetActive: ArgumentError: bad argument #1 (GameObject expected, got number)"},
      // The bad element of a list is named by its position.
      {"PathUtils.CombinePath({'a', 'b', 7})", "PathUtils.CombinePath: ArgumentError: bad argument #1 (at [3]: string expected, got number)"},
      {"PathUtils.CombinePath('a', 'b', 7)", "PathUtils.CombinePath: ArgumentError: bad argument #3 (string expected, got number)"},
      {"box.name = 5", "GameObject.name: ArgumentError: bad value (string expected, got number)"},
  };
  const char* foreign[] = {"::", "std", "__cxx11", "invalid_argument", "out_of_range", "filesystem error",
                           "filesystem_error", "shared_ptr", "ulong", "ScriptCoroutine", "RoutineHandle", "#-1",
                           "basic_string", "runtime_error", "iostream"};
  for (const auto& c : cases) {
    auto got = d->Execute(std::string("local ok, e = pcall(function() ") + c.call + " end) return e").ToText();
    EXPECT_NE(got.find(c.text), std::string::npos) << c.call << "\n  gives " << got;
    for (const char* f : foreign) EXPECT_EQ(got.find(f), std::string::npos) << c.call << " names " << f << ": " << got;
  }
}

}  // namespace

#include <gtest/gtest.h>

#include <string>

#include "script_host_fixture.h"
#include "scripthost/client_app.h"

namespace {

using namespace orlimet;
using scripthost_test::ScriptHostTest;

class BindFoundationTest : public ScriptHostTest {};

TEST_F(BindFoundationTest, ScriptReachesFilesAndXml) {
  InitScript("");
  auto d = MethodManager::Singleton()->AppDomain();
  d->Execute("dir = '" + (persistent->path() / "made").string() + "'");
  auto out = d->Execute(R"(
    PathUtils.DirectoryCreate(dir)
    local file = PathUtils.CombinePath(dir, "a.xml")
    FileUtils.WriteAllText(file, "<root id='7'><child>hi</child></root>")
    local root = FileUtils.ReadXMLFile(file)
    local bytes = FileUtils.ReadFileByBytes(file)
    FileUtils.FileDelete(file)
    return root.tag .. root:Attribute("id") .. root.children[1].text .. #bytes ..
           tostring(FileUtils.ReadFileByBytesFromLocal(file)) .. tostring(root:Attribute("none"))
  )");
  EXPECT_EQ(out.AsString(), "root7hi37nilnil");
}

TEST_F(BindFoundationTest, ScriptTimersAndTools) {
  InitScript(R"(
    fired = 0
    line = TimerManager.RegisterMsec(500, function(l) fired = fired + 1 end)
    permanent = TimerManager.RegisterPermanent(0, function() permanentCalls = (permanentCalls or 0) + 1 end)
    doomed = TimerManager.Register(1, function(l) doomedFired = true end, false)
    TimerManager.UnRegister(doomed)
    byId = TimerManager.Register(1, function(l) byIdFired = true end, false)
    TimerManager.UnRegister(byId.LineId)
    md5 = Tools.GetStringMd5("abc")
    colour = Tools.HexToColor("FF8000")
    phone = Tools.IsPhoneNumberValid("13912345678")
    suffix = Global.strHotFixFileSuffix
  )");
  ASSERT_TRUE(SingletonTessel<ClientApp>::Singleton());  // the host's update is the timers' clock
  Frames(4);
  auto d = MethodManager::Singleton()->AppDomain();
  EXPECT_EQ(Global("fired").AsInteger(), 1);
  EXPECT_EQ(Global("permanentCalls").AsInteger(), 1);
  EXPECT_TRUE(Global("doomedFired").IsNil());
  EXPECT_TRUE(Global("byIdFired").IsNil());
  EXPECT_EQ(Global("md5").AsString(), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(d->Execute("return colour.r .. ',' .. colour.g .. ',' .. colour.b").AsString(), "255,128,0");
  EXPECT_TRUE(Global("phone").AsBool());
  EXPECT_EQ(Global("suffix").AsString(), ".bytes");
  EXPECT_TRUE(d->Execute("return line:IsEnd()").AsBool());
}

// A field that a JSON answer lacks reaches these members as nil: each gives the contract's
// fixed result for a null text, and the script's call goes on.
TEST_F(BindFoundationTest, NilTextsGiveTheFixedResultsOfNullTexts) {
  InitScript("");
  auto d = MethodManager::Singleton()->AppDomain();
  d->Execute("file = '" + (persistent->path() / "kept.txt").string() + "'");
  struct Case {
    const char* call;
    const char* expected;  // tostring of the result
  } cases[] = {
      {"StringUtils.IsNumber(nil)", "false"},
      {"StringUtils.StringToInt(nil)", "-1"},
      {"StringUtils.StringToLong(nil)", "-1"},
      {"StringUtils.StringToFloat(nil)", "-1.0"},
      {"StringUtils.FormatString(nil, 'a', 'b')", ""},
      {"StringUtils.AddText(nil, 'b')", "b"},
      {"StringUtils.GetDivideText('1', nil)", "1/"},
      {"PathUtils.GetFileNameFormURL(nil)", ""},
      {"PathUtils.GetFileNameFormURL(nil, false)", ""},
      {"FileUtils.ReadAllText(nil)", ""},
      {"FileUtils.ReadFileByBytes(nil)", "nil"},
      {"FileUtils.ReadFileByBytesFromLocal(nil)", "nil"},
      {"FileUtils.ReadXMLFile(nil)", "nil"},
      {"FileUtils.FileDelete(nil)", "nil"},
      {"PathUtils.DirectoryDelete(nil)", "nil"},
      {"PathUtils.DirectoryDelete(nil, true)", "nil"},
      {"FileUtils.WriteAllText(file, nil) or FileUtils.ReadAllText(file) .. '|' .. #FileUtils.ReadFileByBytes(file)",
       "|0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.call);
    EXPECT_EQ(d->Execute(std::string("return tostring((") + c.call + "))").AsString(), c.expected);
  }
  EXPECT_TRUE(log->Containing("error from").empty());  // nil is not unparsable text
}

}  // namespace

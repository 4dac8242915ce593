#include <gtest/gtest.h>

#include "foundation/manager_center.h"
#include "script_host_fixture.h"
#include "startup/version_upgrade_manager.h"
#include "support/http_fixture.h"

namespace {

using namespace orlimet;
using scripthost_test::ScriptHostTest;
using testing_support::HttpReply;
using testing_support::RunFramesUntil;

class BindNetworkTest : public testing_support::HttpTest<ScriptHostTest> {
 protected:
  void SetUp() override {
    HttpTest::SetUp();
    InitScript("loaded = true");
  }
  void TearDown() override {
    // The script held MethodManager.Singleton, which holds the domain: let the domain go.
    if (auto mm = MethodManager::Singleton()) mm->Clear();
    HttpTest::TearDown();
  }
  void Run(const std::string& lua) { MethodManager::Singleton()->AppDomain()->Execute(lua); }
  std::string Text(const std::string& name) {
    auto v = Global(name);
    return v.IsNil() ? "<nil>" : v.ToText();
  }
};

TEST_F(BindNetworkTest, ScriptBuildsSendsAndHearsBackThroughTheFacade) {
  HttpReply ok;
  ok.body = "pong";
  server.Route("/ok", ok);
  const std::string base = server.Url("");
  Run(R"(
    local nm = MethodManager.Singleton:GetNetWrokManager()
    nm:SetProxy(nil)
    local req = NetWorkManager.CreateMessage(HTTPMethods.Post, ")" + base + R"(/ok",
      function(text) okText = text end, function(err) okError = err end)
    req:SetHeader("Content-Type", "application/json")
    req:AddHeader("X-From", "script")
    req.RawData = '{"a":1}'
    req:Send()
    sentState = req.State
    local bad = NetWorkManager.CreateMessage(0, ")" + base + R"(/missing",
      function(text) badText = text end, function() badCalled = true end)
    bad:Send()
    local worded = NetWorkManager.CreateMessage(0, ")" + base + R"(/missing",
      function(text) end, function(err) wordedError = err end)
    worded:Send()
  )");
  ASSERT_TRUE(RunFramesUntil(*player, [&] {
    return !Global("okText").IsNil() && !Global("badCalled").IsNil() && !Global("wordedError").IsNil();
  }));
  EXPECT_EQ(Text("okText"), "pong");
  EXPECT_EQ(Text("okError"), "<nil>");
  EXPECT_EQ(Text("badText"), "<nil>");
  EXPECT_EQ(Text("sentState"), "1");  // Queued
  EXPECT_EQ(Text("wordedError").rfind("Req Error, StatusCode : 404 req.State: FinishedNo Exception", 0), 0u);
  auto seen = server.RequestsFor("/ok");
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].method, "POST");
  EXPECT_EQ(seen[0].body, R"({"a":1})");
  EXPECT_EQ(seen[0].Header("Content-Type").value_or(""), "application/json");
  EXPECT_EQ(seen[0].Header("X-From").value_or(""), "script");

  // A URL that is no URI is an error the script sees at the call.
  Run(R"(
    local ok, err = pcall(function() NetWorkManager.CreateMessage(0, "not a uri", nil, nil) end)
    refused = not ok
  )");
  EXPECT_EQ(Text("refused"), "true");
}

TEST_F(BindNetworkTest, ScriptReadsAndEditsTheVersionEntries) {
  auto vum = std::make_shared<VersionUpgradeManager>();
  ManagerCenter::Singleton().Add(vum);
  auto entry = std::make_shared<UpdateData>();
  entry->updateType = 2;
  entry->version = "1.3.0.0";
  entry->dec = "notes";
  entry->setupUrl = "http://x/setup";
  vum->SetUpdateInfo(VersionUpgradeManager::UpdateList{entry});
  Run(R"(
    local m = VersionUpgradeManager.Singleton
    before = m.HaveNewVersion
    local u = m:GetUpdate(false)
    seen = u.version .. "|" .. u.dec .. "|" .. u.setupUrl
    u.dec = "edited"
    after = m.HaveNewVersion
    noHotfix = m:GetUpdate(true) == nil
  )");
  EXPECT_EQ(Text("before"), "false");
  EXPECT_EQ(Text("seen"), "1.3.0.0|notes|http://x/setup");
  EXPECT_EQ(Text("after"), "true");
  EXPECT_EQ(Text("noHotfix"), "true");
  EXPECT_EQ(entry->dec, "edited");
}

}  // namespace

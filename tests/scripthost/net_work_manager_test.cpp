#include <gtest/gtest.h>

#include "foundation/log_utils.h"
#include "native/device.h"
#include "native/native_plugins.h"
#include "platform/http/http_manager.h"
#include "platform/script/script_domain.h"
#include "scripthost/net_work_manager.h"
#include "support/engine_fixture.h"
#include "support/http_fixture.h"

using namespace orlimet;
using namespace std::chrono_literals;
using platform::http::HTTPManager;
using platform::http::HTTPMethods;
using testing_support::HttpReply;
using testing_support::RunFramesUntil;

namespace {

struct Outcome {
  int successes = 0;
  int failures = 0;
  std::string text;
};

class NetWorkManagerTest : public testing_support::HttpTest<> {
 protected:
  void TearDown() override {
    LogUtils::showLogFlag = false;
    HttpTest::TearDown();
  }

  // "/stall" never answers, for requests that are aborted; warning lines, such as the abort's,
  // pass only with the log flag on.
  void RouteStallAndShowWarnings() {
    HttpReply stall;
    stall.stall = true;
    server.Route("/stall", stall);
    LogUtils::showLogFlag = true;
  }

  std::shared_ptr<platform::http::HTTPRequest> Create(HTTPMethods method, const std::string& url, Outcome& out) {
    return NetWorkManager::CreateMessage(
        method, url,
        [&out](const std::string& text) {
          ++out.successes;
          out.text = text;
        },
        NetWorkManager::FailedTextAction([&out](const std::string& text) {
          ++out.failures;
          out.text = text;
        }));
  }

  void Wait(const Outcome& out) {
    ASSERT_TRUE(RunFramesUntil(*player, [&] { return out.successes + out.failures > 0; }));
    Frames(2);
    EXPECT_EQ(out.successes + out.failures, 1);
  }

  // The error lines written after the failure, in order.
  std::vector<std::string> ErrorLines() {
    std::vector<std::string> out;
    for (const auto& l : log->lines())
      if (l.condition.find("E/[ClientLog]:") != std::string::npos || l.condition.find("W/[ClientLog]:") != std::string::npos)
        out.push_back(l.condition);
    return out;
  }
};

TEST_F(NetWorkManagerTest, SuccessDeliversTheTextAndLogsNothing) {
  HttpReply reply;
  reply.body = R"({"code":0})";
  server.Route("/ok", reply);
  Outcome out;
  Create(HTTPMethods::Get, server.Url("/ok"), out)->Send();
  Wait(out);
  EXPECT_EQ(out.successes, 1);
  EXPECT_EQ(out.text, R"({"code":0})");
  EXPECT_TRUE(ErrorLines().empty());
  auto seen = server.Requests();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].Header("Connection").value_or(""), "close");  // keep-alive off
}

TEST_F(NetWorkManagerTest, DiagnosticTextsNameStatusStateErrorAndBody) {
  HttpReply notFound;
  notFound.status = 404;
  notFound.body = "no such page";
  server.Route("/missing", notFound);
  HttpReply cut;
  cut.body = std::string(1000, 'p');
  cut.cutAfter = 10;
  server.Route("/cut", cut);
  HttpReply created;
  created.status = 201;
  created.body = "made";
  server.Route("/created", created);
  // A POST is not redirected: its body would go wherever the answer points.
  HttpReply moved;
  moved.status = 307;
  moved.headers = {{"Location", server.Url("/created")}};
  moved.body = "moved to http://agent:S3cr@elsewhere.example/x?token=S3cr";
  server.Route("/moved", moved);
  platform::http::HTTPRequestDefaults defaults;
  defaults.connectTimeout = 500ms;
  HTTPManager::SetRequestDefaults(defaults);
  testing_support::UnansweredPort unanswered;

  struct Case {
    std::string url;
    std::string prefix;  // the text up to the state's error part
    std::string suffix;  // from " req is "
    std::string stateLine;
  };
  const std::string missing = server.Url("/missing");
  const std::string cutUrl = server.Url("/cut");
  const std::string madeUrl = server.Url("/created");
  const std::string deaf = unanswered.Url("/check");
  const std::string host = "127.0.0.1:" + std::to_string(server.port());
  Case cases[] = {
      {"http://agent:S3cr@" + host + "/moved", "Req Error, StatusCode : 307 req.State: FinishedNo Exception",
       " req is http://***@" + host + "/moved  error  =  moved to http://***@elsewhere.example/x?token=***", ""},
      {missing, "Req Error, StatusCode : 404 req.State: FinishedNo Exception",
       " req is " + missing + "  error  =  no such page", ""},
      {madeUrl, "Req Error, StatusCode : 201 req.State: FinishedNo Exception", " req is " + madeUrl + "  error  =  made",
       ""},
      {deaf, "Req Error, StatusCode : res is nil req.State: ConnectionTimedOut", " req is " + deaf + "  error  =  No error",
       "Connection Timed Out! req is " + deaf},
      {cutUrl, "Req Error, StatusCode : 200 req.State: Error", " req is " + cutUrl + "  error  =  " + std::string(10, 'p'),
       "Request Finished with Error! "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    log->Clear();
    Outcome out;
    Create(HTTPMethods::Post, c.url, out)->Send();
    Wait(out);
    EXPECT_EQ(out.failures, 1);
    EXPECT_EQ(out.text.rfind(c.prefix, 0), 0u) << out.text;
    ASSERT_GE(out.text.size(), c.suffix.size());
    EXPECT_EQ(out.text.substr(out.text.size() - c.suffix.size()), c.suffix) << out.text;
    if (c.prefix.find("Error") != std::string::npos && c.prefix.find("Finished") == std::string::npos) {
      EXPECT_NE(out.text.find("\n"), std::string::npos);  // the error's message, "\n", its trace
    }

    EXPECT_TRUE(log->Containing("S3cr").empty());
    auto lines = ErrorLines();
    ASSERT_EQ(lines.size(), c.stateLine.empty() ? 1u : 2u);
    EXPECT_NE(lines[0].find(out.text), std::string::npos);
    if (!c.stateLine.empty()) {
      EXPECT_NE(lines[1].find(c.stateLine), std::string::npos) << lines[1];
    }
  }
  EXPECT_TRUE(server.RequestsFor("/created").size() == 1u);  // only its own request
}

TEST_F(NetWorkManagerTest, DiagnosticsMaskCredentialsInTheQuery) {
  HttpReply notFound;
  notFound.status = 404;
  notFound.body = "gone";
  server.Route("/q", notFound);
  struct Case {
    std::string query;
    std::string shown;
  };
  const Case cases[] = {
      {"ak=S3cr1t&bucket=photos", "ak=***&bucket=photos"},
      {"a=1&token=S3cr2t&key=S3cr3t", "a=1&token=***&key=***"},
      {"sign=S3cr4t&signature=S3cr5t&access_key=S3cr6t&secret=S3cr7t",
       "sign=***&signature=***&access_key=***&secret=***"},
      {"Token=S3cr8t&AK=S3cr9t", "Token=***&AK=***"},
      {"%61k=S3crAt", "%61k=***"},
      {"ak=&token", "ak=***&token"},
      {"access_token=S3crBt&password=S3crCt&uptoken=S3crDt&Authorization=S3crEt&sk=S3crFt",
       "access_token=***&password=***&uptoken=***&Authorization=***&sk=***"},
      {"bucket=photos&page=2", "bucket=photos&page=2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query);
    log->Clear();
    Outcome out;
    Create(HTTPMethods::Get, server.Url("/q?" + c.query), out)->Send();
    Wait(out);
    EXPECT_NE(out.text.find(" req is " + server.Url("/q?" + c.shown) + "  error  =  gone"), std::string::npos)
        << out.text;
    EXPECT_TRUE(log->Containing("S3cr").empty());
  }
  // The state lines show the same form.
  RouteStallAndShowWarnings();
  log->Clear();
  Outcome out;
  const auto before = server.Requests().size();
  auto req = Create(HTTPMethods::Get, server.Url("/stall?token=S3cr0t"), out);
  req->Send();
  ASSERT_TRUE(server.WaitForRequests(before + 1));
  req->Abort();
  Wait(out);
  EXPECT_FALSE(log->Containing("Request Aborted! req is " + server.Url("/stall?token=***")).empty());
  EXPECT_TRUE(log->Containing("S3cr").empty());
}

TEST_F(NetWorkManagerTest, ArgumentlessFailureAndAbortedRequests) {
  RouteStallAndShowWarnings();
  int failures = 0;
  auto req = NetWorkManager::CreateMessage(HTTPMethods::Get, server.Url("/stall"), nullptr,
                                           NetWorkManager::FailedAction([&] { ++failures; }));
  req->Send();
  ASSERT_TRUE(server.WaitForRequests(1));
  req->Abort();
  ASSERT_TRUE(RunFramesUntil(*player, [&] { return failures > 0; }));
  Frames(2);
  EXPECT_EQ(failures, 1);
  auto lines = ErrorLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("res is nil req.State: AbortedNo Exception"), std::string::npos);
  EXPECT_NE(lines[1].find("W/[ClientLog]:"), std::string::npos);
  EXPECT_NE(lines[1].find("Request Aborted! req is " + server.Url("/stall")), std::string::npos);
}

TEST_F(NetWorkManagerTest, SendMessageFormsBuildTheirBodies) {
  server.Route("/send", HttpReply{});
  NetWorkManager manager;
  Outcome json, fields, parts, none;
  auto ok = [](Outcome& o) { return [&o](const std::string&) { ++o.successes; }; };
  auto bad = [](Outcome& o) { return [&o](const std::string&) { ++o.failures; }; };
  manager.SendMessage(HTTPMethods::Post, server.Url("/send"), std::string(R"({"a":"b"})"), ok(json), bad(json));
  manager.SendMessage(HTTPMethods::Post, server.Url("/send"), NetWorkManager::FieldList{{"z", "1"}, {"a", "2"}},
                      ok(fields), bad(fields));
  manager.SendMessage(HTTPMethods::Post, server.Url("/send"), NetWorkManager::FieldList{{"key", "k"}},
                      NetWorkManager::BinaryList{{"file", {"BYTES", "f.bin"}}}, ok(parts), bad(parts));
  manager.SendMessage(HTTPMethods::Put, server.Url("/send"), std::string(), ok(none), bad(none));
  ASSERT_TRUE(RunFramesUntil(*player, [&] {
    return json.successes + fields.successes + parts.successes + none.successes == 4;
  }));
  auto seen = server.RequestsFor("/send");
  ASSERT_EQ(seen.size(), 4u);
  std::map<std::string, const testing_support::RecordedRequest*> byBody;
  for (const auto& r : seen) byBody[r.body] = &r;
  ASSERT_TRUE(byBody.count(R"({"a":"b"})"));
  EXPECT_EQ(byBody[R"({"a":"b"})"]->Header("Content-Type").value_or(""), "application/json");
  EXPECT_TRUE(byBody.count("z=1&a=2"));
  ASSERT_TRUE(byBody.count(""));
  EXPECT_EQ(byBody[""]->method, "PUT");
  EXPECT_EQ(byBody[""]->Header("Content-Type").value_or(""), "application/json");
  bool multipart = false;
  for (const auto& r : seen)
    if (r.body.find("name=\"file\"; filename=\"f.bin\"") != std::string::npos &&
        r.body.find("name=\"key\"") < r.body.find("name=\"file\""))
      multipart = true;
  EXPECT_TRUE(multipart);
}

TEST_F(NetWorkManagerTest, ProxySettings) {
  NetWorkManager manager;
  manager.SetProxy(std::string("http://127.0.0.1:3128"));
  ASSERT_TRUE(HTTPManager::GetProxy());
  EXPECT_EQ(HTTPManager::GetProxy()->address.AbsoluteUri(), "http://127.0.0.1:3128/");
  EXPECT_FALSE(HTTPManager::GetProxy()->user);

  // An invalid URI leaves the call and the proxy as it was.
  EXPECT_THROW(manager.SetProxy(std::string("not a uri")), platform::http::UriError);
  EXPECT_TRUE(HTTPManager::GetProxy());

  // The desktop device has no proxy: the system proxy removes the one set before.
  manager.SetSystemProxy();
  EXPECT_FALSE(HTTPManager::GetProxy());

  manager.SetProxy(std::string("http://127.0.0.1:3128"));
  manager.Clear();
  EXPECT_FALSE(HTTPManager::GetProxy());

  manager.SetProxy(std::string("http://127.0.0.1:3128"));
  manager.Init(nullptr, "Orlimet");
  EXPECT_TRUE(HTTPManager::GetProxy());
  EXPECT_FALSE(log->Containing("Init MessageFactory Error! appDomain is null!").empty());
  manager.Init(platform::script::ScriptDomain::Create(), "Orlimet");
  EXPECT_FALSE(HTTPManager::GetProxy());

  EXPECT_THROW(NetWorkManager::CreateMessage(HTTPMethods::Get, "relative/path", nullptr, NetWorkManager::FailedAction()),
               platform::http::UriError);
}

}  // namespace

#include <gtest/gtest.h>

#include <cstdlib>
#include <mutex>
#include <thread>

#include "platform/http/http_manager.h"
#include "platform/http/http_request.h"
#include "support/http_fixture.h"
#include "support/test_certificate.h"

using namespace platform::http;
using namespace std::chrono_literals;
using testing_support::HttpReply;
using testing_support::LoopbackHttpServer;
using testing_support::RunFramesUntil;

namespace {

// What one request reported, in order.
struct Outcome {
  int calls = 0;  // completions and batches
  int completions = 0;
  HTTPRequestStates state = HTTPRequestStates::Initial;
  bool hadResponse = false;
  int status = 0;
  std::string data;
  std::vector<std::size_t> fragmentSizes;
  std::string streamed;
  bool finishedFlag = false;
  std::vector<bool> finishedFlags;
  std::optional<std::string> error;
  std::thread::id thread;
  std::vector<std::pair<std::int64_t, std::int64_t>> progress;
};

class HttpClientTest : public testing_support::HttpTest<> {
 protected:
  std::shared_ptr<HTTPRequest> Make(const std::string& url, Outcome& out, HTTPMethods method = HTTPMethods::Get) {
    return HTTPRequest::Create(url, method, [&out](HTTPRequest& req, HTTPResponse* res) {
      ++out.calls;
      out.thread = std::this_thread::get_id();
      out.hadResponse = res != nullptr;
      if (res) {
        out.status = res->StatusCode();
        out.data = res->Data();
        out.finishedFlags.push_back(res->IsStreamingFinished());
        for (auto& f : res->GetStreamedFragments()) {
          out.fragmentSizes.push_back(f.size());
          out.streamed += f;
        }
      }
      if (req.IsDone()) {
        ++out.completions;
        out.state = req.State();
        if (req.Exception()) out.error = req.Exception()->message;
      }
    });
  }

  bool Wait(const Outcome& out) {
    return RunFramesUntil(*player, [&] { return out.completions > 0; });
  }
};

TEST_F(HttpClientTest, GetSendsHeadersAndDeliversBodyAndResponseHeaders) {
  HttpReply reply;
  reply.body = "hello";
  reply.headers = {{"X-Answer", "42"}};
  server.Route("/hello", reply);
  Outcome out;
  auto req = Make(server.Url("/hello?a=1&b=two"), out);
  req->SetHeader("X-Trace", "abc");
  req->SetHeader("x-trace", "def");  // replaces, whatever the case
  req->SetKeepAlive(false);
  req->SetDisableCache(true);
  req->Send();
  ASSERT_TRUE(Wait(out));

  EXPECT_EQ(out.state, HTTPRequestStates::Finished);
  EXPECT_EQ(out.status, 200);
  EXPECT_EQ(out.data, "hello");
  ASSERT_NE(req->Response(), nullptr);
  EXPECT_EQ(req->Response()->GetFirstHeaderValue("x-answer").value_or(""), "42");
  EXPECT_EQ(req->Response()->Message(), "OK");

  auto seen = server.RequestsFor("/hello");
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].method, "GET");
  EXPECT_EQ(seen[0].query, "a=1&b=two");
  EXPECT_EQ(seen[0].Header("X-Trace").value_or(""), "def");
  EXPECT_EQ(seen[0].Header("Connection").value_or(""), "close");
  EXPECT_EQ(seen[0].Header("Cache-Control").value_or(""), "no-cache");
  EXPECT_FALSE(seen[0].Header("Accept-Encoding"));
  EXPECT_FALSE(seen[0].Header("Expect"));
}

TEST_F(HttpClientTest, BodiesReachTheServerAsBuilt) {
  server.Route("/echo", HttpReply{});
  struct Case {
    const char* name;
    HTTPMethods method;
    std::function<void(HTTPRequest&)> build;
    const char* wantMethod;
    std::function<void(const testing_support::RecordedRequest&)> check;
  } cases[] = {
      {"raw json", HTTPMethods::Post,
       [](HTTPRequest& r) {
         r.SetHeader("Content-Type", "application/json");
         r.SetRawData(R"({"a":1})");
       },
       "POST",
       [](const auto& s) {
         EXPECT_EQ(s.body, R"({"a":1})");
         EXPECT_EQ(s.Header("Content-Type").value_or(""), "application/json");
       }},
      {"raw without a type claims none", HTTPMethods::Put, [](HTTPRequest& r) { r.SetRawData("xyz"); }, "PUT",
       [](const auto& s) {
         EXPECT_EQ(s.body, "xyz");
         EXPECT_FALSE(s.Header("Content-Type"));
       }},
      {"url-encoded form", HTTPMethods::Post,
       [](HTTPRequest& r) {
         r.AddField("name", "a b&c=d");
         r.AddField("lang", "中文");
       },
       "POST",
       [](const auto& s) {
         EXPECT_EQ(s.body, "name=a%20b%26c%3Dd&lang=%E4%B8%AD%E6%96%87");
         EXPECT_EQ(s.Header("Content-Type").value_or(""), "application/x-www-form-urlencoded");
       }},
      {"multipart with a binary part", HTTPMethods::Post,
       [](HTTPRequest& r) {
         r.AddField("key", "obj/1.png", "text/plain; charset=utf-8");
         r.AddBinaryData("file", std::string("\x00\x01\xff", 3), "1.png");
       },
       "POST",
       [](const auto& s) {
         EXPECT_EQ(s.Header("Content-Type").value_or("").rfind("multipart/form-data; boundary=", 0), 0u);
         auto key = s.body.find("Content-Disposition: form-data; name=\"key\"\r\nContent-Type: text/plain; charset=utf-8\r\n\r\nobj/1.png\r\n");
         auto file = s.body.find("Content-Disposition: form-data; name=\"file\"; filename=\"1.png\"\r\n"
                                 "Content-Type: application/octet-stream\r\n\r\n" + std::string("\x00\x01\xff", 3) + "\r\n");
         EXPECT_NE(key, std::string::npos) << s.body;
         EXPECT_NE(file, std::string::npos) << s.body;
         EXPECT_LT(key, file);
       }},
      {"empty post", HTTPMethods::Post, [](HTTPRequest&) {}, "POST",
       [](const auto& s) {
         EXPECT_EQ(s.body, "");
         EXPECT_EQ(s.Header("Content-Length").value_or(""), "0");
       }},
      {"delete", HTTPMethods::Delete, [](HTTPRequest&) {}, "DELETE", [](const auto& s) { EXPECT_EQ(s.body, ""); }},
  };
  std::size_t n = 0;
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    Outcome out;
    auto req = Make(server.Url("/echo"), out, c.method);
    c.build(*req);
    req->Send();
    ASSERT_TRUE(Wait(out));
    EXPECT_EQ(out.state, HTTPRequestStates::Finished);
    auto seen = server.RequestsFor("/echo");
    ASSERT_EQ(seen.size(), ++n);
    EXPECT_EQ(seen.back().method, c.wantMethod);
    c.check(seen.back());
  }
}

TEST_F(HttpClientTest, StreamedBodyArrivesInFragmentsOfTheGivenSizeThenOneFinishedCall) {
  std::string body;
  for (int i = 0; i < 10000; ++i) body += static_cast<char>('a' + i % 26);
  HttpReply reply;
  reply.body = body;
  reply.paceBytes = 3000;  // several batches
  reply.pacePause = 20ms;
  server.Route("/big", reply);
  Outcome out;
  auto req = Make(server.Url("/big"), out);
  req->SetUseStreaming(true);
  req->SetStreamFragmentSize(4096);
  req->SetOnDownloadProgress([&](HTTPRequest&, std::int64_t got, std::int64_t total) { out.progress.emplace_back(got, total); });
  const std::int64_t receivedBefore = HTTPManager::BodyBytesReceived();
  req->Send();
  ASSERT_TRUE(Wait(out));

  EXPECT_EQ(out.state, HTTPRequestStates::Finished);
  EXPECT_EQ(out.streamed, body);
  EXPECT_EQ(HTTPManager::BodyBytesReceived() - receivedBefore, 10000);
  EXPECT_EQ(out.fragmentSizes, (std::vector<std::size_t>{4096, 4096, 1808}));
  EXPECT_TRUE(out.data.empty());
  ASSERT_FALSE(out.finishedFlags.empty());
  EXPECT_TRUE(out.finishedFlags.back());
  for (std::size_t i = 0; i + 1 < out.finishedFlags.size(); ++i) EXPECT_FALSE(out.finishedFlags[i]);
  ASSERT_FALSE(out.progress.empty());
  EXPECT_EQ(out.progress.back(), (std::pair<std::int64_t, std::int64_t>{10000, 10000}));
  for (std::size_t i = 1; i < out.progress.size(); ++i) EXPECT_LE(out.progress[i - 1].first, out.progress[i].first);
}

TEST_F(HttpClientTest, ErrorBodiesAreNotStreamed) {
  HttpReply reply;
  reply.status = 404;
  reply.body = "missing";
  server.Route("/gone", reply);
  Outcome out;
  auto req = Make(server.Url("/gone"), out);
  req->SetUseStreaming(true);
  req->Send();
  ASSERT_TRUE(Wait(out));
  EXPECT_EQ(out.calls, 1);
  EXPECT_EQ(out.data, "missing");
  EXPECT_TRUE(out.fragmentSizes.empty());
  EXPECT_FALSE(req->Response()->IsStreamingFinished());
}

TEST_F(HttpClientTest, RangeRequests) {
  HttpReply reply;
  reply.body = "0123456789";
  server.Route("/r", reply);
  struct Case {
    std::int64_t first;
    std::optional<std::int64_t> last;
    int status;
    std::string body;
    std::string contentRange;
  } cases[] = {
      {4, std::nullopt, 206, "456789", "bytes 4-9/10"},
      {2, 3, 206, "23", "bytes 2-3/10"},
      {10, std::nullopt, 416, "", "bytes */10"},
  };
  for (const auto& c : cases) {
    Outcome out;
    auto req = Make(server.Url("/r"), out);
    req->SetRangeHeader(c.first, c.last);
    req->Send();
    ASSERT_TRUE(Wait(out));
    EXPECT_EQ(out.status, c.status) << c.first;
    EXPECT_EQ(out.data, c.body) << c.first;
    EXPECT_EQ(req->Response()->GetFirstHeaderValue("Content-Range").value_or(""), c.contentRange);
  }
}

TEST_F(HttpClientTest, StatusCodesFinishTheRequestAndTransportFailuresAreErrors) {
  HttpReply notFound;
  notFound.status = 404;
  notFound.body = "nope";
  HttpReply failing;
  failing.status = 500;
  failing.body = "boom";
  HttpReply cut;
  cut.body = std::string(5000, 'x');
  cut.cutAfter = 100;
  server.Route("/404", notFound);
  server.Route("/500", failing);
  server.Route("/cut", cut);
  int closedPort;
  {
    LoopbackHttpServer closed;
    closedPort = closed.port();
  }
  struct Case {
    std::string url;
    HTTPRequestStates state;
    bool response;
    int status;
    std::string body;
  } cases[] = {
      {server.Url("/404"), HTTPRequestStates::Finished, true, 404, "nope"},
      {server.Url("/500"), HTTPRequestStates::Finished, true, 500, "boom"},
      {server.Url("/cut"), HTTPRequestStates::Error, true, 200, ""},
      {"http://127.0.0.1:" + std::to_string(closedPort) + "/x", HTTPRequestStates::Error, false, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    Outcome out;
    auto req = Make(c.url, out);
    req->Send();
    ASSERT_TRUE(Wait(out));
    EXPECT_EQ(out.completions, 1);
    EXPECT_EQ(out.state, c.state);
    EXPECT_EQ(out.hadResponse, c.response);
    EXPECT_EQ(out.status, c.status);
    if (c.state == HTTPRequestStates::Finished) {
      EXPECT_EQ(out.data, c.body);
      EXPECT_FALSE(req->Response()->IsSuccess());
      EXPECT_FALSE(out.error);
    } else {
      ASSERT_TRUE(out.error);
      EXPECT_FALSE(out.error->empty());
    }
  }
}

// A GET follows a few redirects; any other method gets the redirect as its answer, so its
// body never goes where the answer points.
TEST_F(HttpClientTest, OnlyGetFollowsRedirectsAndOnlyAFew) {
  HttpReply target;
  target.body = "arrived";
  server.Route("/target", target);
  auto redirect = [&](int status, const std::string& to) {
    HttpReply r;
    r.status = status;
    r.headers = {{"Location", server.Url(to)}};
    return r;
  };
  server.Route("/moved", redirect(302, "/target"));
  server.Route("/temporary", redirect(307, "/target"));
  // Chains of five and of six hops.
  for (const std::string chain : {"/short", "/hop"}) {
    const int hops = chain == "/short" ? 5 : 6;
    for (int i = 0; i < hops; ++i) server.Route(chain + std::to_string(i), redirect(302, chain + std::to_string(i + 1)));
    server.Route(chain + std::to_string(hops), target);
  }
  struct Case {
    std::string path;
    HTTPMethods method;
    HTTPRequestStates state;
    int status;
    std::size_t targetHits;
  } cases[] = {
      {"/moved", HTTPMethods::Get, HTTPRequestStates::Finished, 200, 1},
      {"/short0", HTTPMethods::Get, HTTPRequestStates::Finished, 200, 1},  // five hops
      {"/hop0", HTTPMethods::Get, HTTPRequestStates::Error, 0, 0},         // six hops
      {"/temporary", HTTPMethods::Post, HTTPRequestStates::Finished, 307, 0},
      {"/temporary", HTTPMethods::Put, HTTPRequestStates::Finished, 307, 0},
      {"/moved", HTTPMethods::Delete, HTTPRequestStates::Finished, 302, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path + " " + MethodName(c.method));
    const std::size_t before = server.RequestsFor("/target").size() + server.RequestsFor("/hop6").size() +
                               server.RequestsFor("/short5").size();
    Outcome out;
    auto req = Make(server.Url(c.path), out, c.method);
    if (c.method != HTTPMethods::Get && c.method != HTTPMethods::Delete) req->SetRawData("secret body");
    req->Send();
    ASSERT_TRUE(Wait(out));
    EXPECT_EQ(out.state, c.state);
    if (c.state == HTTPRequestStates::Finished) {
      EXPECT_EQ(out.status, c.status);
    }
    const std::size_t after = server.RequestsFor("/target").size() + server.RequestsFor("/hop6").size() +
                              server.RequestsFor("/short5").size();
    EXPECT_EQ(after - before, c.targetHits);
  }
}

// TLS is always verified: a self-signed server is refused until its certificate is trusted
// as an extra CA, that trust does not outlive the setting, and an https answer cannot send
// the request on to plain http.
TEST_F(HttpClientTest, TlsTrustsTheSystemAndTheExtraCaFileOnly) {
  testing_support::TestCertificate certificate;
  LoopbackHttpServer secure(certificate), secureToo(certificate);
  HttpReply hello;
  hello.body = "hello over tls";
  secure.Route("/hello", hello);
  secureToo.Route("/hello", hello);
  server.Route("/target", hello);
  HttpReply down;
  down.status = 302;
  down.headers = {{"Location", server.Url("/target")}};
  secure.Route("/down", down);
  auto get = [&](const std::string& url) {
    Outcome out;
    Make(url, out)->Send();
    EXPECT_TRUE(Wait(out));
    return out;
  };

  Outcome untrusted = get(secure.Url("/hello"));
  EXPECT_EQ(untrusted.state, HTTPRequestStates::Error);
  EXPECT_FALSE(untrusted.hadResponse);

  HTTPManager::SetExtraTrustedCaFile(certificate.CaFile().string());
  Outcome trusted = get(secure.Url("/hello"));
  EXPECT_EQ(trusted.state, HTTPRequestStates::Finished);
  EXPECT_EQ(trusted.data, "hello over tls");
  EXPECT_EQ(get(secure.Url("/down")).state, HTTPRequestStates::Error);
  EXPECT_TRUE(server.RequestsFor("/target").empty());

  HTTPManager::SetExtraTrustedCaFile("/nonexistent/ca.pem");
  EXPECT_EQ(get(secureToo.Url("/hello")).state, HTTPRequestStates::Error);
  HTTPManager::SetExtraTrustedCaFile(std::nullopt);
  EXPECT_EQ(get(secureToo.Url("/hello")).state, HTTPRequestStates::Error);
  EXPECT_TRUE(secureToo.RequestsFor("/hello").empty());
}

TEST_F(HttpClientTest, AbortGivesExactlyOneAbortedCompletion) {
  HttpReply stall;
  stall.stall = true;
  server.Route("/stall", stall);
  HttpReply slow;
  slow.body = std::string(200000, 's');
  slow.paceBytes = 8192;
  slow.pacePause = 10ms;
  server.Route("/slow", slow);

  // Abort while the server holds the request.
  Outcome stalled;
  auto a = Make(server.Url("/stall"), stalled);
  a->Send();
  ASSERT_TRUE(server.WaitForRequests(1));
  a->Abort();
  a->Abort();
  Frames(1);
  EXPECT_EQ(stalled.completions, 1);
  EXPECT_EQ(stalled.state, HTTPRequestStates::Aborted);
  EXPECT_FALSE(stalled.hadResponse);

  // Abort from inside a streamed batch: nothing more is delivered but the completion.
  Outcome streamed;
  auto b = HTTPRequest::Create(server.Url("/slow"), HTTPMethods::Get, [&](HTTPRequest& req, HTTPResponse* res) {
    ++streamed.calls;
    if (req.IsDone()) {
      ++streamed.completions;
      streamed.state = req.State();
      streamed.hadResponse = res != nullptr;
      return;
    }
    req.Abort();
  });
  b->SetUseStreaming(true);
  b->SetStreamFragmentSize(1024);
  b->Send();
  ASSERT_TRUE(RunFramesUntil(*player, [&] { return streamed.completions > 0; }));
  Frames(3);
  EXPECT_EQ(streamed.completions, 1);
  EXPECT_EQ(streamed.calls, 2);
  EXPECT_EQ(streamed.state, HTTPRequestStates::Aborted);
  EXPECT_FALSE(streamed.hadResponse);

  // Abort after the completion changes nothing.
  Outcome finished;
  auto c = Make(server.Url("/404"), finished);
  c->Send();
  ASSERT_TRUE(Wait(finished));
  c->Abort();
  Frames(2);
  EXPECT_EQ(finished.completions, 1);
  EXPECT_EQ(finished.state, HTTPRequestStates::Finished);
  EXPECT_EQ(HTTPManager::PendingRequests(), 0u);
}

TEST_F(HttpClientTest, TimeOutsEndRequestsThatWouldHangForEver) {
  HttpReply stall;
  stall.stall = true;
  server.Route("/stall", stall);
  HTTPRequestDefaults defaults;
  defaults.connectTimeout = 500ms;
  defaults.lowSpeedTime = 1000ms;
  HTTPManager::SetRequestDefaults(defaults);

  Outcome stalled;
  Make(server.Url("/stall"), stalled)->Send();
  testing_support::UnansweredPort unanswered;
  Outcome unconnected;
  Make(unanswered.Url("/x"), unconnected)->Send();

  ASSERT_TRUE(RunFramesUntil(*player, [&] { return stalled.completions > 0 && unconnected.completions > 0; }));
  EXPECT_EQ(stalled.state, HTTPRequestStates::TimedOut);
  EXPECT_FALSE(stalled.hadResponse);
  EXPECT_TRUE(stalled.error);
  EXPECT_EQ(unconnected.state, HTTPRequestStates::ConnectionTimedOut);
  EXPECT_FALSE(unconnected.hadResponse);
}

TEST_F(HttpClientTest, CompletionsArriveOnlyInDispatchOnTheMainThread) {
  server.Route("/ok", HttpReply{});
  // The thread of every call: one made on the I/O thread shows here whenever it happens.
  std::mutex mutex;
  std::vector<std::thread::id> calls;
  auto req = HTTPRequest::Create(server.Url("/ok"), HTTPMethods::Get, [&](HTTPRequest&, HTTPResponse*) {
    std::lock_guard lock(mutex);
    calls.push_back(std::this_thread::get_id());
  });
  req->Send();
  EXPECT_EQ(req->State(), HTTPRequestStates::Queued);
  // Dispatch alone, no frames: nothing else on this thread could deliver.
  const auto until = std::chrono::steady_clock::now() + 15s;
  while (!req->IsDone() && std::chrono::steady_clock::now() < until) {
    HTTPManager::Dispatch();
    std::this_thread::sleep_for(1ms);
  }
  ASSERT_TRUE(req->IsDone());
  std::lock_guard lock(mutex);
  EXPECT_EQ(calls, std::vector<std::thread::id>{std::this_thread::get_id()});
}

TEST_F(HttpClientTest, ProxyIsProcessWideAndEnvironmentProxiesAreIgnored) {
  // The loopback server stands in for a proxy: it sees the absolute target.
  server.Route("http://orlimet.invalid/via", HttpReply{});
  HTTPManager::SetProxy(HTTPProxy{Uri::Parse(server.Url("/")), std::nullopt, std::nullopt});
  Outcome proxied;
  Make("http://orlimet.invalid/via", proxied)->Send();
  ASSERT_TRUE(Wait(proxied));
  EXPECT_EQ(proxied.state, HTTPRequestStates::Finished);
  ASSERT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(server.Requests()[0].target, "http://orlimet.invalid/via");

  HTTPManager::SetProxy(std::nullopt);
  ::setenv("http_proxy", server.Url("/").c_str(), 1);
  ::setenv("HTTP_PROXY", server.Url("/").c_str(), 1);
  Outcome direct;
  Make("http://orlimet.invalid/via", direct)->Send();
  ASSERT_TRUE(Wait(direct));
  ::unsetenv("http_proxy");
  ::unsetenv("HTTP_PROXY");
  EXPECT_EQ(direct.state, HTTPRequestStates::Error);
  EXPECT_EQ(server.Requests().size(), 1u);
}

TEST_F(HttpClientTest, MisuseIsRefused) {
  auto req = HTTPRequest::Create(server.Url("/x"));
  EXPECT_THROW(req->SetHeader("X-A", "1\r\nX-B: 2"), HTTPRequestUsageError);
  EXPECT_THROW(req->AddHeader("Bad Name", "1"), HTTPRequestUsageError);
  EXPECT_THROW(req->SetRangeHeader(5, 2), HTTPRequestUsageError);
  req->Send();
  EXPECT_THROW(req->Send(), HTTPRequestUsageError);
  EXPECT_THROW(req->SetRawData("late"), HTTPRequestUsageError);
}

TEST(HttpUri, ParsesAbsoluteUrisOnly) {
  struct Case {
    const char* text;
    bool ok;
    const char* absolute;
    int port;
  } cases[] = {
      {"http://example.com", true, "http://example.com/", 80},
      {"https://example.com:8443/a/b?x=1&y=2", true, "https://example.com:8443/a/b?x=1&y=2", 8443},
      {"http://user:secret@example.com/p", true, "http://user@example.com/p", 80},
      {"/relative/path", false, "", 0},
      {"example.com/x", false, "", 0},
      {"http://exa mple.com/", false, "", 0},
      {"http://example.com/a\nb", false, "", 0},
      {"", false, "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    if (!c.ok) {
      EXPECT_THROW(Uri::Parse(c.text), UriError);
      continue;
    }
    Uri u = Uri::Parse(c.text);
    EXPECT_EQ(u.AbsoluteUri(), c.absolute);
    EXPECT_EQ(u.Port(), c.port);
  }
  EXPECT_EQ(Uri::Parse("http://user:secret@example.com/p").TransportUri(), "http://user:secret@example.com/p");
}

}  // namespace

namespace {

TEST_F(HttpClientTest, CutStreamHandsOverWhatArrivedThenFails) {
  HttpReply cut;
  cut.body = std::string(10000, 'c');
  cut.cutAfter = 5000;
  server.Route("/cut", cut);
  Outcome out;
  auto req = Make(server.Url("/cut"), out);
  req->SetUseStreaming(true);
  req->SetStreamFragmentSize(4096);
  req->Send();
  ASSERT_TRUE(Wait(out));
  EXPECT_EQ(out.state, HTTPRequestStates::Error);
  EXPECT_EQ(out.streamed, std::string(5000, 'c'));
  EXPECT_EQ(out.completions, 1);
  EXPECT_FALSE(req->Response()->IsStreamingFinished());
}

}  // namespace

namespace {

TEST_F(HttpClientTest, FinishedRequestReleasesItsCallbacks) {
  server.Route("/ok", HttpReply{});
  int calls = 0;
  std::weak_ptr<HTTPRequest> watch;
  {
    auto req = HTTPRequest::Create(server.Url("/ok"));
    // The callback keeps its own request alive, as a script's closure over its request does.
    req->SetCallback([&calls, self = req](HTTPRequest&, HTTPResponse*) { ++calls; });
    watch = req;
    req->Send();
  }
  ASSERT_TRUE(RunFramesUntil(*player, [&] { return calls > 0; }));
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(watch.expired());
}

}  // namespace

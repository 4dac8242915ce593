/*
 * Runs whole uploads against a loopback TLS server that plays both the zone-query host and the
 * upload host. An upload makes a token, asks for the bucket's zone unless the answer is cached,
 * posts the form to the host named in the reply and ends in one of two callbacks. The tests check
 * the requests the server recorded, the callbacks and the log. The zone cache outlives a single
 * upload, so tests that need a fresh query clear it first.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "platform/engine/wall_clock.h"
#include "platform/http/http_manager.h"
#include "platform/json/json.h"
#include "upload/base64.h"
#include "upload/qi_niu_up_load.h"
#include "upload/unix_timestamp.h"
#include "upload/zone_helper.h"
#include "upload_fixture.h"

using namespace orlimet::Skyvault;
using upload_test::FormParts;

namespace {

constexpr const char* kSecret = "SKverySecret42";

// Counts both callbacks instead of keeping a flag, so that a second call or a call to both can be
// seen.
struct Outcome {
  int successes = 0;
  int failures = 0;
  std::string text;
  bool Done() const { return successes + failures > 0; }
};

class QiNiuUpLoadTest : public upload_test::UploadTest {
 protected:
  void SetUp() override {
    UploadTest::SetUp();
    // Pins the clock so that the deadline in a token can be compared exactly: 1705312800 + 3600 =
    // 1705316400.
    platform::engine::WallClock::SetForTests(std::chrono::system_clock::time_point(std::chrono::seconds(1705312800)));
  }
  void TearDown() override {
    platform::engine::WallClock::SetForTests(std::nullopt);
    UploadTest::TearDown();
  }
  // The callbacks keep a reference to out, so out has to live until one of them has run.
  void UpLoad(const std::string& ak, const std::string& fileName, const std::string& scope, const std::string& bytes,
              Outcome& out) {
    QiNiuUpLoad::UpLoad(
        ak, kSecret, fileName, scope, bytes,
        [&out](const std::string& text) {
          ++out.successes;
          out.text = text;
        },
        [&out] { ++out.failures; });
  }
  Outcome UpLoadAndWait(const std::string& ak, const std::string& fileName, const std::string& scope,
                        const std::string& bytes) {
    Outcome out;
    UpLoad(ak, fileName, scope, bytes, out);
    EXPECT_TRUE(Until([&] { return out.Done(); }));
    // Until runs three more frames after the first outcome, so a late second callback would make
    // this sum 2.
    EXPECT_EQ(out.successes + out.failures, 1);
    return out;
  }
  void RouteZoneToServer() { RouteZone(upload_test::ZoneReply("[\"" + UploadHost() + "\"]", "iovip.example")); }
};

TEST_F(QiNiuUpLoadTest, UploadsTheFileAsAThreePartFormUnderTheToken) {
  RouteZoneToServer();
  RouteUpload(R"({"hash":"Fh8x","key":"lesson/a.png"})");
  // Holds a CRLF, a zero byte and bytes above 0x7F, so content that is cut, re-encoded or split at
  // a line end would not compare equal. The length 8 keeps what follows the zero byte.
  const std::string bytes("\x89PNG\r\n\0\xff", 8);
  Outcome out = UpLoadAndWait("AK", "lesson/a.png", "photos", bytes);
  EXPECT_EQ(out.successes, 1);
  EXPECT_EQ(out.text, R"({"hash":"Fh8x","key":"lesson/a.png"})");

  auto zone = server.RequestsFor("/v2/query");
  ASSERT_EQ(zone.size(), 1u);
  EXPECT_EQ(zone[0].query, "ak=AK&bucket=photos");
  auto uploads = server.RequestsFor("/");
  ASSERT_EQ(uploads.size(), 1u);
  const auto& req = uploads[0];
  EXPECT_EQ(req.method, "POST");
  EXPECT_EQ(req.target, "/");
  EXPECT_EQ(req.Header("Connection").value_or(""), "close");

  // The bare token, once as the header and once as a form part.
  const std::string token = req.Header("Authorization").value_or("");
  const auto parts = FormParts(req);
  ASSERT_EQ(parts.size(), 3u);
  EXPECT_EQ(parts[0].name, "key");
  EXPECT_EQ(parts[0].content, "lesson/a.png");
  EXPECT_EQ(parts[0].contentType, "text/plain; charset=utf-8");
  EXPECT_EQ(parts[1].name, "token");
  EXPECT_EQ(parts[1].content, token);
  EXPECT_EQ(parts[1].contentType, "text/plain; charset=utf-8");
  EXPECT_EQ(parts[2].name, "file");
  EXPECT_EQ(parts[2].fileName, "lesson/a.png");
  EXPECT_EQ(parts[2].contentType, "application/octet-stream");
  EXPECT_EQ(parts[2].content, bytes);

  // AK, signature, policy: valid for an hour, for this object only.
  const auto first = token.find(':'), second = token.find(':', first + 1);
  // Covers both colons: if the first is missing, first is npos, first + 1 wraps to 0 and the
  // second search finds nothing either. URL-safe Base64 has no colon, so the text after the second
  // one is the whole encoded policy.
  ASSERT_NE(second, std::string::npos);
  EXPECT_EQ(token.substr(0, first), "AK");
  EXPECT_EQ(Base64::UrlsafeBase64Decode(token.substr(second + 1)),
            R"({"scope":"photos:lesson/a.png","deadline":)" + std::to_string(UnixTimestamp::GetUnixTimestamp(3600)) +
                "}");
  // The secret key signs; it is never sent or logged.
  EXPECT_EQ(req.body.find(kSecret), std::string::npos);
  EXPECT_EQ(req.target.find(kSecret), std::string::npos);
  for (const auto& [name, value] : req.headers) EXPECT_EQ(value.find(kSecret), std::string::npos) << name;
  // Looks through stack traces as well as messages.
  EXPECT_FALSE(AnyLineContains(kSecret));
}

TEST_F(QiNiuUpLoadTest, ASecondUploadToTheBucketSkipsTheZoneQuery) {
  RouteZoneToServer();
  RouteUpload("ok");
  EXPECT_EQ(UpLoadAndWait("AK", "a.txt", "photos", "1").successes, 1);
  EXPECT_EQ(UpLoadAndWait("AK", "b.txt", "photos", "2").successes, 1);
  // One query for two uploads: the second took the zone from the cache, which is keyed so that
  // another file name in the same bucket still hits it.
  EXPECT_EQ(server.RequestsFor("/v2/query").size(), 1u);
  EXPECT_EQ(server.RequestsFor("/").size(), 2u);
}

TEST_F(QiNiuUpLoadTest, TheBucketIsTheScopesTextBeforeItsFirstColon) {
  RouteZoneToServer();
  RouteUpload("ok");
  const std::pair<std::string, std::string> cases[] = {
      {"photos", "x:y.txt"},  // a colon in the file name
      {"album:2024", "z.txt"},
  };
  for (const auto& [scope, fileName] : cases) {
    // Without this, a zone kept from an earlier upload could answer and no query would be
    // recorded. The server's own list is not cleared, hence the count taken before.
    ZoneHelper::ClearCacheForTests();
    const auto before = server.RequestsFor("/v2/query").size();
    EXPECT_EQ(UpLoadAndWait("AK", fileName, scope, "data").successes, 1) << scope;
    auto zone = server.RequestsFor("/v2/query");
    ASSERT_EQ(zone.size(), before + 1);
    // For "album:2024" this expects "album"; for "photos" find gives npos and substr keeps the
    // whole scope, although the file name has a colon.
    EXPECT_EQ(zone.back().query, "ak=AK&bucket=" + scope.substr(0, scope.find(':'))) << scope;
  }
}

TEST_F(QiNiuUpLoadTest, EveryFailureEndsInFailedActionAndNeverInCallBack) {
  struct Case {
    const char* what;
    std::string zoneBody;
    int zoneStatus;
    int uploadStatus;
  };
  // An empty zoneBody stands for a usable reply that names the loopback server. The 502 row
  // therefore carries a good body and has to fail by its status alone, while the last two rows
  // have status 200 and fail by their content.
  const Case cases[] = {
      {"upload refused", "", 200, 403},
      {"upload server error", "", 200, 500},
      {"zone query fails", "", 502, 200},
      {"zone reply unusable", "{}", 200, 200},
      {"zone without accelerated hosts", R"({"io":{"src":{"main":["iovip.example"]}},"up":{"acc":{},"src":{}}})",
       200, 200},
  };
  for (const auto& c : cases) {
    ZoneHelper::ClearCacheForTests();
    if (c.zoneBody.empty()) RouteZone(upload_test::ZoneReply("[\"" + UploadHost() + "\"]", "iovip.example"), c.zoneStatus);
    else RouteZone(c.zoneBody, c.zoneStatus);
    RouteUpload(R"({"error":"whatever the body says"})", c.uploadStatus);
    Outcome out = UpLoadAndWait("AK", "a.txt", "photos", "data");
    EXPECT_EQ(out.successes, 0) << c.what;
    EXPECT_EQ(out.failures, 1) << c.what;
  }
  EXPECT_FALSE(AnyLineContains(kSecret));
}

// Both requests go over verified TLS: an upload host with a certificate nobody trusts, or a
// zone-query host whose certificate is no longer trusted, ends in failedAction, and no
// request reaches either.
TEST_F(QiNiuUpLoadTest, UntrustedCertificatesEndInFailedAction) {
  // Declared before the server that is given it, so it is destroyed after that server.
  testing_support::TestCertificate strangers;
  testing_support::LoopbackHttpServer untrustedHost(strangers);
  untrustedHost.Route("/", testing_support::HttpReply{});
  RouteZone(upload_test::ZoneReply("[\"127.0.0.1:" + std::to_string(untrustedHost.port()) + "\"]", "iovip.example"));
  Outcome out = UpLoadAndWait("AK", "a.txt", "photos", "data");
  EXPECT_EQ(out.failures, 1);
  EXPECT_EQ(server.RequestsFor("/v2/query").size(), 1u);  // the trusted zone query went through
  EXPECT_TRUE(untrustedHost.Requests().empty());

  // The zone found above would otherwise be reused, and the query whose certificate is to be
  // refused would not be made.
  ZoneHelper::ClearCacheForTests();
  platform::http::HTTPManager::SetExtraTrustedCaFile(std::nullopt);
  out = UpLoadAndWait("AK", "a.txt", "photos", "data");
  EXPECT_EQ(out.successes, 0);
  EXPECT_EQ(out.failures, 1);
  // Still the one query from before: the connection was given up before a second request could be
  // recorded.
  EXPECT_EQ(server.RequestsFor("/v2/query").size(), 1u);
  EXPECT_TRUE(AnyLineContains("ZoneHelper Error!"));
}

TEST_F(QiNiuUpLoadTest, ATokenThatDoesNotReadBackFailsAtOnce) {
  RouteZoneToServer();
  Outcome out;
  // The colon in the access key gives the token four pieces instead of three, so no bucket can be
  // read from it and there is nothing to query.
  UpLoad("A:K", "a.txt", "photos", "data", out);
  EXPECT_EQ(out.failures, 1);  // within the call
  // Frames run only after the first check, so that check proves the callback came from inside the
  // call; these five would show a second callback or a stray request.
  Frames(5);
  EXPECT_EQ(out.successes + out.failures, 1);
  EXPECT_TRUE(server.Requests().empty());
}

TEST_F(QiNiuUpLoadTest, EmptyCallbacksAreAllowed) {
  RouteZoneToServer();
  RouteUpload("ok", 403);
  QiNiuUpLoad::UpLoad("AK", kSecret, "a.txt", "photos", "data", nullptr, nullptr);
  QiNiuUpLoad::UpLoad("A:K", kSecret, "a.txt", "photos", "data", nullptr, nullptr);
  // With no callbacks to wait for, the logged status is the sign that the first upload has ended.
  // The second is refused at its token, which leaves a single POST.
  EXPECT_TRUE(Until([&] { return AnyLineContains("Req Error, StatusCode : 403"); }));
  EXPECT_EQ(server.RequestsFor("/").size(), 1u);
}

}  // namespace

#include <gtest/gtest.h>

#include "platform/http/http_manager.h"

#include <optional>
#include <string>
#include <vector>

#include "build_settings.h"
#include "upload/zone.h"
#include "upload/zone_helper.h"
#include "upload_fixture.h"

using namespace orlimet::Skyvault;
namespace bs = orlimet::build_settings;

namespace {

struct Outcome {
  std::vector<Zone> zones;
  int failures = 0;
  bool Done() const { return !zones.empty() || failures > 0; }
};

class ZoneHelperTest : public upload_test::UploadTest {
 protected:
  void Query(const std::string& ak, const std::string& bucket, Outcome& out) {
    ZoneHelper::QueryZone(
        ak, bucket, [&out](const Zone& z) { out.zones.push_back(z); }, [&out] { ++out.failures; });
  }
  Outcome QueryAndWait(const std::string& ak, const std::string& bucket) {
    Outcome out;
    Query(ak, bucket, out);
    EXPECT_TRUE(Until([&] { return out.Done(); }));
    return out;
  }
};

TEST_F(ZoneHelperTest, ReplyBecomesACachedZone) {
  // Extra members at every level are ignored.
  RouteZone(R"({"ttl":86400,"x":1,"io":{"src":{"main":["iovip-z1.example","io2.example"],"y":2},"z":[]},)"
            R"("up":{"acc":{"main":["up-acc.example"],"backup":["b.example"],"info":"i","w":0},)"
            R"("oldacc":{"main":["o.example"]},"src":{"main":["up-src.example","up-src2.example"]},"v":null}})");
  Outcome first = QueryAndWait("AK1", "photos");
  ASSERT_EQ(first.zones.size(), 1u);
  EXPECT_EQ(first.failures, 0);
  const Zone& z = first.zones[0];
  EXPECT_EQ(z.CdnUpHosts, (std::vector<std::string>{"up-acc.example"}));
  EXPECT_EQ(z.SrcUpHosts, (std::vector<std::string>{"up-src.example", "up-src2.example"}));
  EXPECT_EQ(z.IovipHost, "iovip-z1.example");
  EXPECT_EQ(z.ApiHost, bs::kSkyvaultCnNorthApiHost);
  EXPECT_EQ(z.RsHost, bs::kSkyvaultCnNorthRsHost);
  EXPECT_EQ(z.RsfHost, bs::kSkyvaultCnNorthRsfHost);
  auto seen = server.RequestsFor("/v2/query");
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].method, "GET");
  EXPECT_EQ(seen[0].query, "ak=AK1&bucket=photos");

  // Cached: handed over within the call, no request.
  Outcome again;
  Query("AK1", "photos", again);
  ASSERT_EQ(again.zones.size(), 1u);
  EXPECT_EQ(again.zones[0], z);
  // The same bucket under another access key is a key of its own.
  Outcome other = QueryAndWait("AK2", "photos");
  EXPECT_EQ(other.zones.size(), 1u);
  EXPECT_EQ(server.RequestsFor("/v2/query").size(), 2u);
}

TEST_F(ZoneHelperTest, RegionIsRecognisedFromTheDownloadHost) {
  const std::pair<std::string, const char*> cases[] = {
      {"iovip-z1.example", bs::kSkyvaultCnNorthApiHost},   {"iovip-z2.example", bs::kSkyvaultCnSouthApiHost},
      {"na0-z2.example", bs::kSkyvaultCnSouthApiHost},     {"iovip-na0.example", bs::kSkyvaultUsNorthApiHost},
      {"iovip-as0.example", bs::kSkyvaultAsSingaporeApiHost}, {"iovip.example", bs::kSkyvaultCnEastApiHost},
      {"IOVIP-Z1.example", bs::kSkyvaultCnEastApiHost},
  };
  int n = 0;
  for (const auto& [host, api] : cases) {
    RouteZone(upload_test::ZoneReply(R"(["u.example"])", host));
    Outcome out = QueryAndWait("AK", "bucket" + std::to_string(n++));
    ASSERT_EQ(out.zones.size(), 1u) << host;
    EXPECT_EQ(out.zones[0].ApiHost, api) << host;
  }
}

TEST_F(ZoneHelperTest, ScriptValuesAreEscapedIntoTheQuery) {
  RouteZone(upload_test::ZoneReply(R"(["u.example"])", "iovip.example"));
  QueryAndWait("a&bucket=x#", "b c/d?名");
  auto seen = server.RequestsFor("/v2/query");
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].query, "ak=a%26bucket%3Dx%23&bucket=b%20c%2Fd%3F%E5%90%8D");
}

TEST_F(ZoneHelperTest, UnusableRepliesCacheNothingAndKeepTheKeyOutOfTheLog) {
  struct Case {
    std::string body;
    int status;
    const char* logged;  // a line that must appear; null: nothing logged
  };
  const Case cases[] = {
      {upload_test::ZoneReply(R"(["u.example"])", "iovip.example"), 500, "ZoneHelper Error!"},
      {"null", 200, nullptr},
      {"not json", 200, "unusable"},
      {R"({"io":{"src":{"main":["h"]}}})", 200, "no up"},
      {R"({"io":{"src":{"main":["h"]}},"up":{"acc":{"main":["u"]}}})", 200, "no up.src"},
      {R"({"io":{"src":{"main":["h"]}},"up":{"src":{"main":["u"]}}})", 200, "no up.acc"},
      {R"({"up":{"src":{},"acc":{}}})", 200, "no io"},
      {R"({"io":{},"up":{"src":{},"acc":{}}})", 200, "no io.src"},
      {R"({"io":{"src":{"main":[]}},"up":{"src":{},"acc":{}}})", 200, "no io.src.main"},
      {R"({"io":{"src":{"main":null}},"up":{"src":{},"acc":{}}})", 200, "no io.src.main"},
      {R"({"ttl":"long","io":{"src":{"main":["h"]}},"up":{"src":{},"acc":{}}})", 200, "unusable"},
  };
  const std::string secretAk = "AKsecret0123";
  for (const auto& c : cases) {
    log->Clear();
    RouteZone(c.body, c.status);
    const auto before = server.RequestsFor("/v2/query").size();
    Outcome out = QueryAndWait(secretAk, "photos");
    EXPECT_TRUE(out.zones.empty()) << c.body;
    EXPECT_EQ(out.failures, 1) << c.body;
    if (c.logged) EXPECT_TRUE(AnyLineContains(c.logged)) << c.body;
    else EXPECT_TRUE(log->lines().empty()) << c.body;
    EXPECT_FALSE(AnyLineContains(secretAk)) << c.body;
    // Nothing cached: the next query asks again.
    EXPECT_EQ(server.RequestsFor("/v2/query").size(), before + 1) << c.body;
  }
  // The request facade's diagnostic stays, with the key masked.
  log->Clear();
  RouteZone("gone", 404);
  QueryAndWait(secretAk, "photos");
  EXPECT_TRUE(AnyLineContains("Req Error, StatusCode : 404 req.State: FinishedNo Exception req is " +
                              server.Url("/v2/query?ak=***&bucket=photos") + "  error  =  gone"));
}

TEST_F(ZoneHelperTest, MissingAcceleratedHostsStillMakeAZone) {
  for (const char* acc : {R"({"acc":{},"src":{}})", R"({"acc":{"main":null},"src":{"main":null}})"}) {
    ZoneHelper::ClearCacheForTests();
    RouteZone(std::string(R"({"io":{"src":{"main":["iovip.example"]}},"up":)") + acc + "}");
    Outcome out = QueryAndWait("AK", "photos");
    ASSERT_EQ(out.zones.size(), 1u) << acc;
    EXPECT_FALSE(out.zones[0].CdnUpHosts) << acc;
    EXPECT_FALSE(out.zones[0].SrcUpHosts) << acc;
    Outcome cached;
    Query("AK", "photos", cached);
    EXPECT_EQ(cached.zones.size(), 1u) << acc;
  }
}

TEST_F(ZoneHelperTest, WithoutCallbacksNothingBreaks) {
  RouteZone(upload_test::ZoneReply(R"(["u.example"])", "iovip.example"));
  ZoneHelper::QueryZone("AK", "photos", nullptr);
  ASSERT_TRUE(Until([&] { return server.RequestsFor("/v2/query").size() == 1; }));
  // The reply arrives in its own time; wait for it to be handled rather than for some frames.
  ASSERT_TRUE(Until([&] { return platform::http::HTTPManager::PendingRequests() == 0; }));
  Outcome out;
  Query("AK", "photos", out);  // the reply was cached all the same
  EXPECT_EQ(out.zones.size(), 1u);
}

TEST(ZoneRegions, StaticTableFollowsTheVendorsRegions) {
  const std::pair<const Zone*, std::size_t> regions[] = {
      {&Zone::ZONE_CN_East, 3}, {&Zone::ZONE_CN_North, 1}, {&Zone::ZONE_CN_South, 3},
      {&Zone::ZONE_US_North, 1}, {&Zone::ZONE_AS_Singapore, 1},
  };
  for (const auto& [zone, uploadHosts] : regions) {
    ASSERT_TRUE(zone->SrcUpHosts && zone->CdnUpHosts);
    EXPECT_EQ(zone->SrcUpHosts->size(), uploadHosts);
    EXPECT_EQ(zone->CdnUpHosts->size(), uploadHosts);
    for (const auto& h : *zone->CdnUpHosts) EXPECT_EQ(h.find_first_of(",/: "), std::string::npos) << h;
  }
  EXPECT_EQ(Zone::ZONE_CN_South.ApiHost, bs::kSkyvaultCnSouthApiHost);
}

}  // namespace

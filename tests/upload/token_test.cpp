/*
 * Follows an upload token from its parts to the finished text and back: URL-safe Base64, the
 * HMAC-SHA1 signature, the policy's JSON, the kinds of token built from them, and the readers that
 * take the access key and bucket out again. Tests that write a policy pin the clock, since its
 * text holds a deadline counted from now.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "platform/engine/wall_clock.h"
#include "upload/auth.h"
#include "upload/base64.h"
#include "upload/put_policy.h"
#include "upload/signature.h"
#include "upload/unix_timestamp.h"
#include "upload/up_token.h"
#include "upload/upload_errors.h"

using namespace orlimet::Skyvault;

namespace {

class PinnedClock : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::engine::WallClock::SetForTests(std::chrono::system_clock::time_point(std::chrono::seconds(1705312800)));
  }
  void TearDown() override { platform::engine::WallClock::SetForTests(std::nullopt); }
};

TEST(SkyvaultBase64, UsesTheUrlSafeAlphabetWithPadding) {
  // The first rows reach the two characters that differ from plain Base64. The byte FB is 111110
  // 11, which gives 62 and 48, so "-w" and two pads; FF FE gives 63, 63 and 56, so "__4" and one
  // pad.
  const std::pair<std::string, std::string> cases[] = {
      {"", ""}, {"\xfb", "-w=="}, {"\xff\xfe", "__4="}, {"?>", "Pz4="}, {"abc", "YWJj"},
  };
  for (const auto& [bytes, text] : cases) {
    EXPECT_EQ(Base64::UrlSafeBase64Encode(bytes), text);
    EXPECT_EQ(Base64::UrlsafeBase64Decode(text), bytes);
  }
  // The two-argument form joins its parts with a colon before encoding.
  EXPECT_EQ(Base64::UrlSafeBase64Encode("photos", "a/b.png"), Base64::UrlSafeBase64Encode("photos:a/b.png"));
}

TEST(SkyvaultBase64, RefusesTextThatIsNotPaddedBase64) {
  // In turn: missing padding twice, a character outside the alphabet, a trailing line feed that is
  // not skipped, and padding with no data.
  for (const char* text : {"-w", "YWJ", "YW*j", "YWJj\n", "===="})
    EXPECT_THROW(Base64::UrlsafeBase64Decode(text), FormatError) << text;
}

// Expected values: HMAC-SHA1 of RFC 2202 (test case 2) and digests made independently.
TEST(SkyvaultSignature, SignsWithHmacSha1OfTheSecretKey) {
  const Signature s(Mac("AK", "Jefe"));
  EXPECT_EQ(s.Sign("what do ya want for nothing?"), "AK:7_zfauXrL6LSdBbV8YTfnCWafHk=");

  const std::string policy = R"({"scope":"photos:a/b.png","deadline":1700000000})";
  const std::string token =
      "AK:s9yGxRfwfuCMr-tbrR-MMyccAAU=:eyJzY29wZSI6InBob3RvczphL2IucG5nIiwiZGVhZGxpbmUiOjE3MDAwMDAwMDB9";
  // The token is access key, signature and encoded policy, joined by colons. The signature class,
  // the static function and the method on an Auth object must all give the same text.
  EXPECT_EQ(s.SignWithData(policy), token);
  EXPECT_EQ(Auth::CreateUploadToken(Mac("AK", "Jefe"), policy), token);
  EXPECT_EQ(Auth(Mac("AK", "Jefe")).CreateUploadToken(policy), token);
}

TEST(SkyvaultSignature, SignsTheRequestPathQueryLineFeedAndBody) {
  const Signature s(Mac("AK", "sk"));
  // Scheme, host, port and fragment stay out of the signature, so URLs that differ only there
  // share this value. The line feed is signed even without a body, which is why an empty body and
  // no body agree.
  const std::string bare = "AK:JoZ1BjcpLKNHmU79G2y3hSuaGek=";  // "/move/x?y=1\n"
  EXPECT_EQ(s.SignRequest("http://rs.example/move/x?y=1"), bare);
  EXPECT_EQ(s.SignRequest("http://rs.example/move/x?y=1", ""), bare);
  EXPECT_EQ(s.SignRequest("https://other.example:8443/move/x?y=1#frag"), bare);
  EXPECT_EQ(s.SignRequest("http://rs.example/move/x?y=1", "a=1"), "AK:2I2qwrhaR4FY0q9OJ5rPSHZxJK0=");
  // Non-ASCII is signed in its escaped form.
  EXPECT_EQ(s.SignRequest("http://rs.example/名"), s.Sign("/%E5%90%8D\n"));
  // A path alone is refused: the URL has to be absolute, even though its host is not signed.
  EXPECT_THROW(s.SignRequest("/move/x?y=1"), FormatError);
  EXPECT_THROW(s.SignRequest("not a url"), FormatError);
}

TEST(SkyvaultAuth, TokenKindsCarryTheirSchemeWords) {
  const Mac mac("AK", "sk");
  const Auth auth(mac);
  const Signature s(mac);
  const std::string url = "http://rs.example/stat/x";
  EXPECT_EQ(auth.CreateManageToken(url, "body"), "QBox " + s.SignRequest(url, "body"));
  EXPECT_EQ(Auth::CreateManageToken(mac, url), "QBox " + s.SignRequest(url));
  EXPECT_EQ(auth.CreateDownloadToken(url), Auth::CreateDownloadToken(mac, url));
  // This kind is the bare signature of the path, with no scheme word in front.
  EXPECT_EQ(auth.CreateStreamPublishToken("/live/s1"), s.Sign("/live/s1"));
  // The two stream-manage forms differ: the method appends the encoded data.
  EXPECT_EQ(auth.CreateStreamManageToken("d"), "Qiniu " + s.SignWithData("d"));
  EXPECT_EQ(Auth::CreateStreamManageToken(mac, "d"), "Qiniu " + s.Sign("d"));
}

TEST_F(PinnedClock, PolicyTextHasScopeThenDeadlineAndEscapesToPrintableAscii) {
  const std::pair<std::optional<std::string>, std::string> cases[] = {
      {"photos:a/b.png", R"("photos:a/b.png")"},
      {"a\"b\\c", R"("a\"b\\c")"},
      {"\n\r\t\f\b", R"("\n\r\t\f\b")"},
      {std::string("\x01\x1f\x7f", 3), R"("\u0001\u001F\u007F")"},
      {"é名", R"("\u00E9\u540D")"},
      {"😀", R"("\uD83D\uDE00")"},
      {"", R"("")"},
      {std::nullopt, "null"},
  };
  for (const auto& [scope, json] : cases) {
    PutPolicy p;
    p.scope = scope;
    p.SetExpires(60);
    EXPECT_EQ(p.ToJsonString(), R"({"scope":)" + json + R"(,"deadline":)" +
                                    std::to_string(UnixTimestamp::GetUnixTimestamp(60)) + "}");
  }
}

TEST_F(PinnedClock, PolicyWithoutDeadlineGetsOneAnHourAhead) {
  PutPolicy fresh;
  EXPECT_EQ(fresh.deadline(), 0);
  EXPECT_FALSE(fresh.scope);
  // Called for its side effect: a deadline of 0 means none was set, and writing the text stores
  // one 3600 seconds ahead in the policy. One that was set is kept, as the second half shows.
  fresh.ToJsonString();
  EXPECT_EQ(fresh.deadline(), UnixTimestamp::GetUnixTimestamp(3600));

  PutPolicy set;
  set.SetExpires(10);
  set.ToJsonString();
  EXPECT_EQ(set.deadline(), UnixTimestamp::GetUnixTimestamp(10));
}

// Builds the token by the same path an upload policy takes, so the readers below are tested on
// real output as well as on hand-made text.
std::string TokenOf(const std::string& accessKey, const std::optional<std::string>& scope) {
  PutPolicy p;
  p.scope = scope;
  return Auth::CreateUploadToken(Mac(accessKey, "sk"), p.ToJsonString());
}

TEST_F(PinnedClock, TokenReadersTakeTheTokenApart) {
  struct Case {
    std::string token;
    std::optional<std::string> accessKey;
    std::optional<std::string> bucket;
  };
  const std::string e = Base64::UrlSafeBase64Encode("");
  // The access key needs only the split into three pieces; the bucket also needs a policy that
  // decodes to a JSON object with a string scope, and is then the text before the scope's first
  // colon. So a broken policy still yields "AK" but no bucket. Empty and missing differ: an empty
  // scope gives an empty bucket, a null scope none, and "::" an empty access key.
  const Case cases[] = {
      {TokenOf("AK", "photos:a/b.png"), "AK", "photos"},
      {TokenOf("AK", "photos:a:b"), "AK", "photos"},
      {TokenOf("AK", "photos"), "AK", "photos"},
      {TokenOf("AK", ""), "AK", ""},
      {TokenOf("AK", "\"q\\名:k"), "AK", "\"q\\名"},
      {TokenOf("AK", std::nullopt), "AK", std::nullopt},
      // An access key with ":" makes four pieces: neither reader takes it.
      {TokenOf("A:K", "photos:x"), std::nullopt, std::nullopt},
      {"AK:sig", std::nullopt, std::nullopt},
      {"AK:sig:" + Base64::UrlSafeBase64Encode(R"({"scope":"b:k"})") + ":x", std::nullopt, std::nullopt},
      // Three pieces whose policy does not read back.
      {"AK:sig:not*base64", "AK", std::nullopt},
      {"AK:sig:" + Base64::UrlSafeBase64Encode("no json"), "AK", std::nullopt},
      {"AK:sig:" + Base64::UrlSafeBase64Encode("null"), "AK", std::nullopt},
      {"AK:sig:" + Base64::UrlSafeBase64Encode("[1]"), "AK", std::nullopt},
      {"AK:sig:" + Base64::UrlSafeBase64Encode(R"({"deadline":5})"), "AK", std::nullopt},
      {"AK:sig:" + Base64::UrlSafeBase64Encode(R"({"scope":7})"), "AK", std::nullopt},
      {"AK:sig:" + Base64::UrlSafeBase64Encode(R"({"scope":"b:k","extra":[1]})"), "AK", "b"},
      {"::", "", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(UpToken::GetAccessKeyFromUpToken(c.token), c.accessKey) << c.token;
    EXPECT_EQ(UpToken::GetBucketFromUpToken(c.token), c.bucket) << c.token;
  }
}

}  // namespace

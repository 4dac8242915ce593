#include <gtest/gtest.h>

#include "platform/text/uri.h"

namespace text = platform::text;

TEST(Uri, ParsesAbsoluteUris) {
  struct Case {
    const char* input;
    const char* scheme;
    const char* userInfo;
    const char* host;
    int port;
    const char* path;
    const char* query;
    const char* fragment;
    const char* authority;
    const char* pathAndQuery;
    const char* text;
  };
  const Case cases[] = {
      {"HTTP://Example.COM/a/B?x=1&y=%2F#frag", "http", "", "example.com", 80, "/a/B", "x=1&y=%2F", "frag",
       "example.com", "/a/B?x=1&y=%2F", "http://example.com/a/B?x=1&y=%2F#frag"},
      {"https://user:pw@host:8443", "https", "user:pw", "host", 8443, "/", "", "", "user:pw@host:8443", "/",
       "https://user:pw@host:8443/"},
      {"https://host:443/x", "https", "", "host", 443, "/x", "", "", "host", "/x", "https://host/x"},
      {"http://host:/x", "http", "", "host", 80, "/x", "", "", "host", "/x", "http://host/x"},
      {"http://[::1]:8080/p", "http", "", "[::1]", 8080, "/p", "", "", "[::1]:8080", "/p", "http://[::1]:8080/p"},
      {"http://h/a/./b/../../c/", "http", "", "h", 80, "/c/", "", "", "h", "/c/", "http://h/c/"},
      {"http://h/../x", "http", "", "h", 80, "/x", "", "", "h", "/x", "http://h/x"},
      {"http://h/中?q=文&a=b|c", "http", "", "h", 80, "/%E4%B8%AD", "q=%E6%96%87&a=b%7Cc", "", "h",
       "/%E4%B8%AD?q=%E6%96%87&a=b%7Cc", "http://h/%E4%B8%AD?q=%E6%96%87&a=b%7Cc"},
      {"http://h?x=/?", "http", "", "h", 80, "/", "x=/?", "", "h", "/?x=/?", "http://h/?x=/?"},
      {"mailto:joe@example.com", "mailto", "", "", -1, "joe@example.com", "", "", "", "joe@example.com",
       "mailto:joe@example.com"},
      {"file:///etc/hosts", "file", "", "", -1, "/etc/hosts", "", "", "", "/etc/hosts", "file:///etc/hosts"},
      {"ftp://h", "ftp", "", "h", -1, "/", "", "", "h", "/", "ftp://h/"},
      {"ws://h:9/", "ws", "", "h", 9, "/", "", "", "h:9", "/", "ws://h:9/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    const auto uri = text::ParseAbsoluteUri(c.input);
    ASSERT_TRUE(uri);
    EXPECT_EQ(uri->scheme, c.scheme);
    EXPECT_EQ(uri->userInfo, c.userInfo);
    EXPECT_EQ(uri->host, c.host);
    EXPECT_EQ(uri->port, c.port);
    EXPECT_EQ(uri->path, c.path);
    EXPECT_EQ(uri->query, c.query);
    EXPECT_EQ(uri->fragment, c.fragment);
    EXPECT_EQ(uri->Authority(), c.authority);
    EXPECT_EQ(uri->PathAndQuery(), c.pathAndQuery);
    EXPECT_EQ(uri->ToString(), c.text);
    // The written form reads back as the same URI.
    const auto again = text::ParseAbsoluteUri(uri->ToString());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->ToString(), uri->ToString());
  }
}

TEST(Uri, RejectsWhatIsNotAnAbsoluteUri) {
  const char* bad[] = {
      "",
      "relative/path",
      "/absolute/path",
      "//host/path",
      "1http://x/",
      ":x",
      "http:x",                // http without authority
      "http://",               // no host
      "http:///x",
      "http://host/a b",
      "http://host/a\tb",
      "http://host/\x7f",
      " http://host/",
      "http://ho st/",
      "http://host:99999/",
      "http://host:8a/",
      "http://host/%zz",
      "http://host/%4",
      "http://[::1/",
      "http://[nothex]/",
      "http://hö.com/",
      "http://h/\xff",
  };
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    EXPECT_EQ(text::ParseAbsoluteUri(text), std::nullopt);
  }
}

TEST(Uri, EscapingTable) {
  EXPECT_EQ(text::EscapeDataString("a b&c/d~é%-_.!"), "a%20b%26c%2Fd~%C3%A9%25-_.%21");
  EXPECT_EQ(text::EscapeUriString("http://h/a b?x=[1]&y=é#f%"), "http://h/a%20b?x=[1]&y=%C3%A9#f%25");
  const std::pair<const char*, const char*> unescape[] = {
      {"a%20b+c", "a b+c"},
      {"%E4%B8%AD%e6%96%87", "中文"},
      {"%zz%2", "%zz%2"},          // malformed escapes stay as they are
      {"100%", "100%"},
      {"%FF%41", "%FFA"},          // a byte that is no UTF-8 keeps its escape
      {"%E4%B8", "%E4%B8"},        // half a character too
      {"%C3%A9%C3", "é%C3"},
  };
  for (const auto& [in, out] : unescape) {
    SCOPED_TRACE(in);
    EXPECT_EQ(text::UnescapeDataString(in), out);
  }
  const std::string sample = "key=värde & 中文/😀?#%";
  EXPECT_EQ(text::UnescapeDataString(text::EscapeDataString(sample)), sample);
}

// Every URL that reaches a log line passes this: no credential may survive it, and nothing
// else may change.
TEST(Uri, MaskUrlHidesUserInfoAndCredentialValues) {
  const std::pair<const char*, const char*> cases[] = {
      {"https://user:S3cr@host.example/p", "https://***@host.example/p"},
      {"https://S3cr@host.example", "https://***@host.example"},
      {"http://u:p%40S3cr@host:8080/a?x=1", "http://***@host:8080/a?x=1"},
      {"https://host/v2/query?ak=S3cr&bucket=photos", "https://host/v2/query?ak=***&bucket=photos"},
      {"https://h/?access_token=S3cr&password=S3cr&uptoken=S3cr&Authorization=S3cr&sk=S3cr",
       "https://h/?access_token=***&password=***&uptoken=***&Authorization=***&sk=***"},
      {"https://h/?X-Amz-Signature=S3cr&X-Amz-Credential=S3cr&api_key=S3cr&client_secret=S3cr&pwd=S3cr&sig=S3cr",
       "https://h/?X-Amz-Signature=***&X-Amz-Credential=***&api_key=***&client_secret=***&pwd=***&sig=***"},
      {"https://h/?TOKEN=S3cr&Sign=S3cr&%61k=S3cr&e=&token", "https://h/?TOKEN=***&Sign=***&%61k=***&e=&token"},
      {"https://h/cb#access_token=S3cr&state=7", "https://h/cb#access_token=***&state=7"},
      {"https://h/a?page=2&name=ui%2Fmain.ab&skip=1&ask=no", "https://h/a?page=2&name=ui%2Fmain.ab&skip=1&ask=no"},
      {"http://127.0.0.1:8080/res/ui/main.ab", "http://127.0.0.1:8080/res/ui/main.ab"},
      {"https://h/a@b/c?token=S3cr", "https://h/a@b/c?token=***"},  // an "@" in the path is no user-info
      {"/relative?secret=S3cr&a=1", "/relative?secret=***&a=1"},
      // Every URL inside a text, up to a space or a quote.
      {R"({"resourceUrl":"http://cdn:S3cr@h/res/v.json","setupUrl":"https://h/s.apk?token=S3cr"})",
       R"({"resourceUrl":"http://***@h/res/v.json","setupUrl":"https://h/s.apk?token=***"})"},
      {"failed: https://u:S3cr@a/x and ftp://S3cr@b/y?key=S3cr done",
       "failed: https://***@a/x and ftp://***@b/y?key=*** done"},
      // A network-path reference has an authority too.
      {"//user:S3cr@host/p", "//***@host/p"},
      {"GET //user:S3cr@host/p?token=S3cr", "GET //***@host/p?token=***"},
      {"see //u:S3cr@a/x and https://b/", "see //***@a/x and https://b/"},
      {"/a//b@c/d", "/a//b@c/d"},  // a "//" inside a path starts no authority
      // An apostrophe may stand in user information and values.
      {"https://user:pa'S3cr@host/p", "https://***@host/p"},
      {"https://h/p?token=ab'S3cr&x=1", "https://h/p?token=***&x=1"},
      {"'https://h/?sig=a'S3cr' next", "'https://h/?sig=*** next"},
      // A URL carried in a parameter of a relative or absolute URL.
      {"/login?password=S3cr&next=https://h/", "/login?password=***&next=https://h/"},
      {"/login?password=S3cr&next=https://u:S3cr@h/?token=S3cr", "/login?password=***&next=https://***@h/?token=***"},
      {"https://a/cb?next=//u:S3cr@b/&x=1", "https://a/cb?next=//***@b/&x=1"},
      {"/cb?next=https%3A%2F%2Fu%3AS3cr%40h%2F", "/cb?next=***"},
      {"url=https://u:S3cr@h/ done", "url=https://***@h/ done"},
      {"/a?n=x://x?n=x://x?n=x://x?n=x://x?n=x://x?n=x://u:S3cr@h/", "/a?n=x://x?n=x://x?n=x://x?n=x://x?n=***"},
      {"", ""},
  };
  for (const auto& [url, shown] : cases) EXPECT_EQ(text::MaskUrl(url), shown) << url;
}

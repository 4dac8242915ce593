/*
 * Sets up and clears the state the upload tests share, and reads recorded form bodies back into
 * parts. The loopback server answers both the zone query and the upload, told apart by path, and
 * its port goes into the endpoint setting and into the zone replies the tests build. The parser
 * works on the raw bytes, so binary file content comes through unchanged.
 */
#include "upload_fixture.h"

#include <strings.h>

#include "foundation/log_utils.h"
#include "upload/endpoints.h"
#include "upload/zone_helper.h"

namespace upload_test {

using testing_support::HttpReply;

namespace {

// Takes the first match. The text name=" also occurs inside filename=", so the name has to stand
// first, as in name="file"; filename="a.bin".
std::string HeaderParam(const std::string& headers, const std::string& param) {
  const std::string key = param + "=\"";
  const auto at = headers.find(key);
  if (at == std::string::npos) return {};
  const auto end = headers.find('"', at + key.size());
  return headers.substr(at + key.size(), end - at - key.size());
}

std::string HeaderValue(const std::string& headers, const std::string& name) {
  std::size_t at = 0;
  while (at < headers.size()) {
    auto end = headers.find("\r\n", at);
    if (end == std::string::npos) end = headers.size();
    const std::string line = headers.substr(at, end - at);
    // The size is tested first so that the index below stays inside the line; the colon test then
    // rejects longer names that merely begin with this one. Case is ignored, as HTTP header names
    // require.
    if (line.size() > name.size() && strncasecmp(line.c_str(), name.c_str(), name.size()) == 0 &&
        line[name.size()] == ':') {
      auto v = line.substr(name.size() + 1);
      while (!v.empty() && v.front() == ' ') v.erase(0, 1);
      return v;
    }
    at = end + 2;
  }
  return {};
}

}  // namespace

std::vector<FormPart> FormParts(const testing_support::RecordedRequest& request) {
  const std::string type = request.Header("Content-Type").value_or("");
  const std::string marker = "boundary=";
  const auto b = type.find(marker);
  if (type.rfind("multipart/form-data", 0) != 0 || b == std::string::npos) return {};
  // Takes all the text after "boundary=", so it expects an unquoted boundary at the end of the
  // header.
  const std::string delimiter = "--" + type.substr(b + marker.size());
  std::vector<FormPart> parts;
  const std::string& body = request.body;
  std::size_t at = body.find(delimiter);
  while (at != std::string::npos) {
    at += delimiter.size();
    if (body.compare(at, 2, "--") == 0) break;  // the closing delimiter
    at += 2;                                    // CRLF after the delimiter
    const auto headersEnd = body.find("\r\n\r\n", at);
    // Searching from the blank line rather than from the start of the part keeps the match out of
    // the headers. A part without content still works: next is then headersEnd + 4 and the length
    // comes to 0.
    const auto next = body.find("\r\n" + delimiter, headersEnd);
    // A body that breaks off gives no parts at all, so a test cannot take the first few for a
    // whole form.
    if (headersEnd == std::string::npos || next == std::string::npos) return {};
    const std::string headers = body.substr(at, headersEnd - at);
    FormPart part;
    part.name = HeaderParam(headers, "name");
    part.fileName = HeaderParam(headers, "filename");
    part.contentType = HeaderValue(headers, "Content-Type");
    part.content = body.substr(headersEnd + 4, next - headersEnd - 4);
    parts.push_back(std::move(part));
    // Skips the CRLF in front of the delimiter, so the next round starts on the delimiter itself,
    // as the first one did.
    at = next + 2;
  }
  return parts;
}

// The hosts go in as raw JSON, so a caller passes an array with its quotes, or null; the download
// host is plain text and gets its quotes here.
std::string ZoneReply(const std::string& cdnUpHostsJson, const std::string& downloadHost) {
  return R"({"ttl":86400,"io":{"src":{"main":[")" + downloadHost + R"("]}},"up":{"acc":{"main":)" + cdnUpHostsJson +
         R"(,"backup":["b.example"]},"src":{"main":["src-up.example"]}}})";
}

void UploadTest::SetUp() {
  HttpTest::SetUp();
  orlimet::LogUtils::ResetForTests();
  orlimet::Skyvault::ZoneHelper::ClearCacheForTests();
  // Comes after the base SetUp, which has to have the server running before its port can be read.
  orlimet::Skyvault::Endpoints::SetForTests("127.0.0.1:" + std::to_string(server.port()));
}

// Undoes the shared settings while the base fixture is still up, so the next test finds no
// endpoint pointing at this server, no cached zone and no old log state.
void UploadTest::TearDown() {
  orlimet::Skyvault::Endpoints::ResetForTests();
  orlimet::Skyvault::ZoneHelper::ClearCacheForTests();
  orlimet::LogUtils::ResetForTests();
  HttpTest::TearDown();
}

void UploadTest::RouteZone(const std::string& body, int status) {
  HttpReply reply;
  reply.status = status;
  reply.body = body;
  server.Route("/v2/query", reply);
}

void UploadTest::RouteUpload(const std::string& body, int status) {
  HttpReply reply;
  reply.status = status;
  reply.body = body;
  server.Route("/", reply);
}

std::string UploadTest::UploadHost() const { return "127.0.0.1:" + std::to_string(server.port()); }

// Gives the messages only; AnyLineContains also searches the stack traces, which matters when a
// test proves that some text is nowhere in the log.
std::vector<std::string> UploadTest::Lines() const {
  std::vector<std::string> out;
  for (const auto& l : log->lines()) out.push_back(l.condition);
  return out;
}

bool UploadTest::AnyLineContains(const std::string& text) const {
  for (const auto& l : log->lines())
    if (l.condition.find(text) != std::string::npos || l.stackTrace.find(text) != std::string::npos) return true;
  return false;
}

}  // namespace upload_test

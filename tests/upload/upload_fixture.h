#pragma once
// A loopback TLS server standing in for the storage vendor (zone query and upload hosts),
// an empty zone cache and the shell's log lines.

#include <string>
#include <vector>

#include "support/http_fixture.h"

namespace upload_test {

// One part of a multipart form body.
struct FormPart {
  std::string name;
  std::string fileName;     // empty without a filename parameter
  std::string contentType;  // empty without a Content-Type header
  std::string content;
};

// The parts of a recorded multipart/form-data request, in order; empty when it is not one.
std::vector<FormPart> FormParts(const testing_support::RecordedRequest& request);

// A zone-query reply: the given accelerated upload hosts (null when absent) and download host.
std::string ZoneReply(const std::string& cdnUpHostsJson, const std::string& downloadHost);

class UploadTest : public testing_support::HttpTest<testing_support::EngineTest, testing_support::TlsServer> {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Answers every zone query with body (status 200 unless given).
  void RouteZone(const std::string& body, int status = 200);
  // Answers uploads (POST "/") with body.
  void RouteUpload(const std::string& body, int status = 200);
  // The loopback server as an accelerated upload host: "127.0.0.1:<port>".
  std::string UploadHost() const;

  // Runs frames until done() holds (bounded); then a few more, so that a second outcome
  // would show.
  template <class Pred>
  bool Until(Pred done) {
    const bool ok = testing_support::RunFramesUntil(*player, done);
    Frames(3);
    return ok;
  }
  // The shell's log lines (tags included) and the engine's exception messages.
  std::vector<std::string> Lines() const;
  bool AnyLineContains(const std::string& text) const;
};

}  // namespace upload_test

/*
 * Calls the upload function from a Lua script and checks both what reaches the loopback server and
 * what the script hears back. Routes have to be set before the script starts the upload; frames
 * are then run until a callback has set a global the test can read.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "bindings/bind_upload.h"
#include "support/bound_domain.h"
#include "upload_fixture.h"

namespace {

using BindUploadTest = testing_support::BoundDomainTest<upload_test::UploadTest, &orlimet::BindUpload>;

TEST_F(BindUploadTest, TheScriptUploadsAndHearsBack) {
  RouteZone(upload_test::ZoneReply("[\"" + UploadHost() + "\"]", "iovip.example"));
  RouteUpload(R"({"key":"a.bin"})");
  Run(R"(
    result = nil
    Skyvault.QiNiuUpLoad.UpLoad('AK', 'SK', 'a.bin', 'photos', 'bytes\0here',
      function(text) result = 'ok ' .. text end,
      function() result = 'failed' end))");
  ASSERT_TRUE(Until([&] { return Run("return tostring(result)") != "nil"; }));
  EXPECT_EQ(Run("return result"), R"(ok {"key":"a.bin"})");
  auto uploads = server.RequestsFor("/");
  ASSERT_EQ(uploads.size(), 1u);
  const auto parts = upload_test::FormParts(uploads[0]);
  ASSERT_EQ(parts.size(), 3u);
  // The raw literal leaves \0 for Lua to turn into a zero byte. The length 10 (5 + 1 + 4) is given
  // because a std::string made from the bare literal would end at "bytes".
  EXPECT_EQ(parts[2].content, std::string("bytes\0here", 10));
}

TEST_F(BindUploadTest, RefusalsReachTheScript) {
  // A token that does not read back calls failedAction at once; nil callbacks are allowed.
  EXPECT_EQ(Run(R"(
    local failed = false
    Skyvault.QiNiuUpLoad.UpLoad('A:K', 'SK', 'a.bin', 'photos', 'x', nil, function() failed = true end)
    Skyvault.QiNiuUpLoad.UpLoad('A:K', 'SK', 'a.bin', 'photos', 'x', nil, nil)
    return tostring(failed))"),
            "true");
  // A nil secret key is an error in the script, before anything is sent.
  EXPECT_EQ(Run(R"(
    local ok = pcall(Skyvault.QiNiuUpLoad.UpLoad, 'AK', nil, 'a.bin', 'photos', 'x', nil, nil)
    return tostring(ok))"),
            "false");
  // Gives a request that was started after all three frames to arrive, so the empty list means
  // something.
  Frames(3);
  EXPECT_TRUE(server.Requests().empty());
}

}  // namespace

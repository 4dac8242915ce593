/*
 * Splits an upload token at its colons and, for the bucket, decodes the third piece and reads it
 * as a policy. The second piece is not examined, so an answer does not show that the token is
 * valid.
 */
#include "upload/up_token.h"

#include <exception>
#include <vector>

#include "platform/json/json.h"
#include "upload/base64.h"
#include "upload/put_policy.h"

namespace orlimet::Skyvault {

namespace {

// Empty pieces count: "a::b" gives three, and empty text gives one. The pieces are views and must
// not outlive the caller's text.
std::vector<std::string_view> SplitAtColons(std::string_view text) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  for (;;) {
    const std::size_t colon = text.find(':', start);
    if (colon == std::string_view::npos) {
      pieces.push_back(text.substr(start));
      return pieces;
    }
    pieces.push_back(text.substr(start, colon - start));
    start = colon + 1;
  }
}

}  // namespace

std::optional<std::string> UpToken::GetAccessKeyFromUpToken(std::string_view upToken) {
  const auto pieces = SplitAtColons(upToken);
  if (pieces.size() != 3) return std::nullopt;
  return std::string(pieces[0]);
}

std::optional<std::string> UpToken::GetBucketFromUpToken(std::string_view upToken) {
  const auto pieces = SplitAtColons(upToken);
  if (pieces.size() != 3) return std::nullopt;
  try {
    const std::string policyText = Base64::UrlsafeBase64Decode(pieces[2]);
    const auto policy = platform::json::FromJson<PutPolicy>(policyText);
    if (!policy || !policy->scope) return std::nullopt;
    const std::string& scope = *policy->scope;
    // Without a colon find returns npos and substr takes the whole scope: "photos:cat.png" and
    // "photos" both give "photos".
    return scope.substr(0, scope.find(':'));
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace orlimet::Skyvault

#pragma once
// The upload policy: where an upload may go and until when.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/json/json.h"

namespace orlimet::Skyvault {

class PutPolicy {
 public:
  // The bucket, ":" and the object key; null on a new policy.
  std::optional<std::string> scope;

  // Unix seconds after which a token of this policy is void; 0 until set. 64 bits: it does
  // not wrap in 2038.
  std::int64_t deadline() const { return deadline_; }
  // The deadline expireInSeconds from now.
  void SetExpires(int expireInSeconds);

  // {"scope":...,"deadline":...}, compact, non-ASCII as \uXXXX escapes. A policy without a
  // deadline gets one an hour ahead first.
  std::string ToJsonString();

  // The policy's members under their own names, for reading a policy back from a token.
  static constexpr auto JsonFields() {
    return platform::json::Fields(platform::json::Field("scope", &PutPolicy::scope),
                                  platform::json::Field("deadline", &PutPolicy::deadline_));
  }

 private:
  std::int64_t deadline_ = 0;
};

}  // namespace orlimet::Skyvault

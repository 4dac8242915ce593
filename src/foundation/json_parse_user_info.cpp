#include "foundation/json_parse_user_info.h"

#include <exception>
#include <string_view>

#include "platform/engine/log.h"

namespace orlimet {

namespace {

// The mapper cannot put null into a number, so the server's null lock id becomes a sentinel.
// Only the exact form without white space is patched.
std::string PatchNullLockId(std::string_view text) {
  constexpr std::string_view from = "\"lockId\":null";
  constexpr std::string_view to = "\"lockId\":111111111111111";
  std::string out;
  out.reserve(text.size());
  std::size_t done = 0;
  for (auto at = text.find(from); at != std::string_view::npos; at = text.find(from, done)) {
    out.append(text, done, at - done).append(to);
    done = at + from.size();
  }
  out.append(text, done);
  return out;
}

}  // namespace

std::optional<JSONParseUserInfo> JSONParseUserInfo::GetUserInfo(const std::optional<std::string>& json) {
  try {
    if (!json) throw platform::json::JsonError("", "the JSON text is null");
    return platform::json::FromJson<JSONParseUserInfo>(PatchNullLockId(*json));
  } catch (const std::exception& e) {
    platform::engine::Debug::Log(e.what());
    throw;
  }
}

}  // namespace orlimet

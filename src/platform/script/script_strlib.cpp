// The string library's repetition, bounded: one call can build a string as large as the
// interpreter allows, far past the domain's memory cap and far past a deadline.

#include <algorithm>
#include <cstring>

#include "platform/script/binder.h"
#include "platform/script/domain_internal.h"

namespace platform::script::detail {
namespace {

int BoundedRep(lua_State* L) {
  size_t len = 0, sepLen = 0;
  const char* s = luaL_checklstring(L, 1, &len);
  lua_Integer n = luaL_checkinteger(L, 2);
  const char* sep = luaL_optlstring(L, 3, "", &sepLen);
  if (DeadlinePassed(L)) return luaL_error(L, "%s", kDeadlineMessage);
  if (n <= 0 || (len == 0 && sepLen == 0)) {
    lua_pushliteral(L, "");
    return 1;
  }
  DomainCore& core = CoreOf(L);
  const std::size_t left = core.memoryLimit - std::min(core.allocated, core.memoryLimit);
  // len * n + sepLen * (n - 1), refused before it overflows or passes what the cap leaves.
  const auto count = static_cast<std::size_t>(n);
  const std::size_t unit = len + sepLen;
  if (unit < len || count > (left + sepLen) / unit) {
    lua_pushliteral(L, "not enough memory");  // as the allocator's refusal reads
    return lua_error(L);
  }
  const std::size_t total = unit * count - sepLen;
  luaL_Buffer b;
  char* out = luaL_buffinitsize(L, &b, total);
  for (std::size_t i = 0; i < count; ++i) {
    std::memcpy(out, s, len);
    out += len;
    if (i + 1 < count && sepLen > 0) {
      std::memcpy(out, sep, sepLen);
      out += sepLen;
    }
  }
  luaL_pushresultsize(&b, total);
  return 1;
}

}  // namespace

int BoundStringLibrary(lua_State* L) {
  lua_getglobal(L, LUA_STRLIBNAME);
  lua_pushcfunction(L, BoundedRep);
  lua_setfield(L, -2, "rep");
  lua_pop(L, 1);
  return 0;
}

}  // namespace platform::script::detail

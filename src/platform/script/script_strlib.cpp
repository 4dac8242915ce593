// The string library's functions that can run long inside one call, bounded: repetition
// keeps to the memory cap, and pattern matching (find, match, gmatch, gsub) looks at the
// deadline as it backtracks. One backtracking match can otherwise run for hours where the
// interpreter's hook never sees it. They behave as the library's own otherwise, messages
// included.
//
// No frame here holds an object with a destructor: errors are raised with luaL_error from
// anywhere below the library function.

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstring>
#include <string_view>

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

// ---- pattern matching ----

constexpr int kMaxCaptures = 32;     // as the library's LUA_MAXCAPTURES
constexpr int kMaxMatchDepth = 200;  // nested pattern items before "pattern too complex"
constexpr unsigned kStepsBetweenLooks = 1024;
constexpr std::ptrdiff_t kCapUnfinished = -1;
constexpr std::ptrdiff_t kCapPosition = -2;
constexpr char kEsc = '%';
constexpr const char* kSpecials = "^$*+?.([%-";

struct MatchState {
  const char* srcInit;
  const char* srcEnd;
  const char* patEnd;
  lua_State* L;
  int matchDepth;
  int level;
  unsigned steps;
  struct {
    const char* init;
    std::ptrdiff_t len;
  } capture[kMaxCaptures];
};

inline int U(char c) { return static_cast<unsigned char>(c); }

void Prepare(MatchState& ms, lua_State* L, const char* s, size_t ls, const char* p, size_t lp) {
  ms.L = L;
  ms.matchDepth = kMaxMatchDepth;
  ms.srcInit = s;
  ms.srcEnd = s + ls;
  ms.patEnd = p + lp;
  ms.steps = 0;
  ms.level = 0;
}

void Restart(MatchState& ms) {
  ms.level = 0;
  ms.matchDepth = kMaxMatchDepth;
}

// Backtracking passes through here: past the deadline the match stops.
inline void Step(MatchState& ms) {
  if (++ms.steps < kStepsBetweenLooks) [[likely]]
    return;
  ms.steps = 0;
  if (DeadlinePassed(ms.L)) luaL_error(ms.L, "%s", kDeadlineMessage);
}

const char* Match(MatchState& ms, const char* s, const char* p);

int CheckCapture(MatchState& ms, int l) {
  l -= '1';
  if (l < 0 || l >= ms.level || ms.capture[l].len == kCapUnfinished)
    return luaL_error(ms.L, "invalid capture index %%%d", l + 1);
  return l;
}

int CaptureToClose(MatchState& ms) {
  int level = ms.level;
  for (level--; level >= 0; level--)
    if (ms.capture[level].len == kCapUnfinished) return level;
  return luaL_error(ms.L, "invalid pattern capture");
}

const char* ClassEnd(MatchState& ms, const char* p) {
  switch (*p++) {
    case kEsc:
      if (p == ms.patEnd) luaL_error(ms.L, "malformed pattern (ends with '%%')");
      return p + 1;
    case '[':
      if (*p == '^') p++;
      do {  // look for a ']'
        if (p == ms.patEnd) luaL_error(ms.L, "malformed pattern (missing ']')");
        if (*(p++) == kEsc && p < ms.patEnd) p++;  // skip escapes (e.g. '%]')
      } while (*p != ']');
      return p + 1;
    default: return p;
  }
}

bool MatchClass(int c, int cl) {
  bool res;
  switch (std::tolower(cl)) {
    case 'a': res = std::isalpha(c); break;
    case 'c': res = std::iscntrl(c); break;
    case 'd': res = std::isdigit(c); break;
    case 'g': res = std::isgraph(c); break;
    case 'l': res = std::islower(c); break;
    case 'p': res = std::ispunct(c); break;
    case 's': res = std::isspace(c); break;
    case 'u': res = std::isupper(c); break;
    case 'w': res = std::isalnum(c); break;
    case 'x': res = std::isxdigit(c); break;
    case 'z': res = c == 0; break;  // still read by the library, though no longer documented
    default: return cl == c;
  }
  return std::isupper(cl) ? !res : res;
}

// p is at the '[' of a set, ec at its ']'.
bool MatchBracketClass(int c, const char* p, const char* ec) {
  bool sig = true;
  if (*(p + 1) == '^') {
    sig = false;
    p++;
  }
  while (++p < ec) {
    if (*p == kEsc) {
      p++;
      if (MatchClass(c, U(*p))) return sig;
    } else if (*(p + 1) == '-' && p + 2 < ec) {
      p += 2;
      if (U(*(p - 2)) <= c && c <= U(*p)) return sig;
    } else if (U(*p) == c) {
      return sig;
    }
  }
  return !sig;
}

bool SingleMatch(MatchState& ms, const char* s, const char* p, const char* ep) {
  if (s >= ms.srcEnd) return false;
  int c = U(*s);
  switch (*p) {
    case '.': return true;
    case kEsc: return MatchClass(c, U(*(p + 1)));
    case '[': return MatchBracketClass(c, p, ep - 1);
    default: return U(*p) == c;
  }
}

const char* MatchBalance(MatchState& ms, const char* s, const char* p) {
  if (p >= ms.patEnd - 1) luaL_error(ms.L, "malformed pattern (missing arguments to '%%b')");
  if (s >= ms.srcEnd || *s != *p) return nullptr;
  int b = *p, e = *(p + 1), open = 1;
  while (++s < ms.srcEnd) {
    if (*s == e) {
      if (--open == 0) return s + 1;
    } else if (*s == b) {
      open++;
    }
  }
  return nullptr;
}

const char* MaxExpand(MatchState& ms, const char* s, const char* p, const char* ep) {
  std::ptrdiff_t i = 0;
  while (SingleMatch(ms, s + i, p, ep)) i++;
  // Tries the longest repetition first, one shorter each time.
  while (i >= 0) {
    if (const char* res = Match(ms, s + i, ep + 1)) return res;
    i--;
  }
  return nullptr;
}

const char* MinExpand(MatchState& ms, const char* s, const char* p, const char* ep) {
  for (;;) {
    if (const char* res = Match(ms, s, ep + 1)) return res;
    if (SingleMatch(ms, s, p, ep)) s++;
    else return nullptr;
  }
}

const char* StartCapture(MatchState& ms, const char* s, const char* p, std::ptrdiff_t what) {
  if (ms.level >= kMaxCaptures) luaL_error(ms.L, "too many captures");
  ms.capture[ms.level].init = s;
  ms.capture[ms.level].len = what;
  ms.level++;
  const char* res = Match(ms, s, p);
  if (!res) ms.level--;  // undo the capture
  return res;
}

const char* EndCapture(MatchState& ms, const char* s, const char* p) {
  int l = CaptureToClose(ms);
  ms.capture[l].len = s - ms.capture[l].init;
  const char* res = Match(ms, s, p);
  if (!res) ms.capture[l].len = kCapUnfinished;
  return res;
}

const char* MatchCapture(MatchState& ms, const char* s, int l) {
  l = CheckCapture(ms, l);
  auto len = static_cast<size_t>(ms.capture[l].len);
  if (static_cast<size_t>(ms.srcEnd - s) >= len && std::memcmp(ms.capture[l].init, s, len) == 0) return s + len;
  return nullptr;
}

const char* Match(MatchState& ms, const char* s, const char* p) {
  Step(ms);
  if (ms.matchDepth-- == 0) luaL_error(ms.L, "pattern too complex");
  for (;;) {
    if (p == ms.patEnd) break;  // the whole pattern matched
    switch (*p) {
      case '(':
        if (*(p + 1) == ')') s = StartCapture(ms, s, p + 2, kCapPosition);
        else s = StartCapture(ms, s, p + 1, kCapUnfinished);
        goto done;
      case ')': s = EndCapture(ms, s, p + 1); goto done;
      case '$':
        if (p + 1 != ms.patEnd) break;  // an ordinary '$'
        s = s == ms.srcEnd ? s : nullptr;
        goto done;
      case kEsc:
        switch (*(p + 1)) {
          case 'b':
            s = MatchBalance(ms, s, p + 2);
            if (s) {
              p += 4;
              continue;
            }
            goto done;
          case 'f': {
            p += 2;
            if (*p != '[') luaL_error(ms.L, "missing '[' after '%%f' in pattern");
            const char* ep = ClassEnd(ms, p);
            int previous = s == ms.srcInit ? 0 : U(*(s - 1));
            int current = s < ms.srcEnd ? U(*s) : 0;
            if (!MatchBracketClass(previous, p, ep - 1) && MatchBracketClass(current, p, ep - 1)) {
              p = ep;
              continue;
            }
            s = nullptr;
            goto done;
          }
          case '0': case '1': case '2': case '3': case '4':
          case '5': case '6': case '7': case '8': case '9':
            s = MatchCapture(ms, s, U(*(p + 1)));
            if (s) {
              p += 2;
              continue;
            }
            goto done;
          default: break;  // an escaped character class
        }
        break;
      default: break;
    }
    // A single item, perhaps with a repetition after it.
    const char* ep = ClassEnd(ms, p);
    char op = ep < ms.patEnd ? *ep : '\0';
    if (!SingleMatch(ms, s, p, ep)) {
      if (op == '*' || op == '?' || op == '-') {  // accept the empty repetition
        p = ep + 1;
        continue;
      }
      s = nullptr;
      goto done;
    }
    switch (op) {
      case '?': {
        if (const char* res = Match(ms, s + 1, ep + 1)) {
          s = res;
          goto done;
        }
        p = ep + 1;
        continue;
      }
      case '+': s = MaxExpand(ms, s + 1, p, ep); goto done;
      case '*': s = MaxExpand(ms, s, p, ep); goto done;
      case '-': s = MinExpand(ms, s, p, ep); goto done;
      default:
        s++;
        p = ep;
        continue;
    }
  }
done:
  ms.matchDepth++;
  return s;
}

// The text of capture i (the whole match for a pattern without captures); a position capture
// is pushed instead and kCapPosition given.
std::ptrdiff_t GetCapture(MatchState& ms, int i, const char* s, const char* e, const char** cap) {
  if (i >= ms.level) {
    if (i != 0) luaL_error(ms.L, "invalid capture index %%%d", i + 1);
    *cap = s;
    return e - s;
  }
  std::ptrdiff_t len = ms.capture[i].len;
  *cap = ms.capture[i].init;
  if (len == kCapUnfinished) luaL_error(ms.L, "unfinished capture");
  else if (len == kCapPosition) lua_pushinteger(ms.L, (ms.capture[i].init - ms.srcInit) + 1);
  return len;
}

void PushCapture(MatchState& ms, int i, const char* s, const char* e) {
  const char* cap = nullptr;
  std::ptrdiff_t len = GetCapture(ms, i, s, e, &cap);
  if (len != kCapPosition) lua_pushlstring(ms.L, cap, static_cast<size_t>(len));
}

int PushCaptures(MatchState& ms, const char* s, const char* e) {
  int n = (ms.level == 0 && s) ? 1 : ms.level;
  luaL_checkstack(ms.L, n, "too many captures");
  for (int i = 0; i < n; i++) PushCapture(ms, i, s, e);
  return n;
}

// A start position as the library reads it: 1-based, negative from the end, clamped to 1.
size_t StartAt(lua_Integer pos, size_t len) {
  if (pos > 0) return static_cast<size_t>(pos);
  if (pos == 0) return 1;
  if (pos < -static_cast<lua_Integer>(len)) return 1;
  return len + static_cast<size_t>(pos) + 1;
}

bool NoSpecials(const char* p, size_t l) {
  size_t upto = 0;
  do {  // the pattern may hold zeros: look at each stretch between them
    if (std::strpbrk(p + upto, kSpecials)) return false;
    upto += std::strlen(p + upto) + 1;
  } while (upto <= l);
  return true;
}

int FindAux(lua_State* L, bool find) {
  size_t ls = 0, lp = 0;
  const char* s = luaL_checklstring(L, 1, &ls);
  const char* p = luaL_checklstring(L, 2, &lp);
  size_t init = StartAt(luaL_optinteger(L, 3, 1), ls) - 1;
  if (init > ls) {
    luaL_pushfail(L);
    return 1;
  }
  if (find && (lua_toboolean(L, 4) || NoSpecials(p, lp))) {
    size_t at = std::string_view(s, ls).find(std::string_view(p, lp), init);
    if (at != std::string_view::npos) {
      lua_pushinteger(L, static_cast<lua_Integer>(at) + 1);
      lua_pushinteger(L, static_cast<lua_Integer>(at + lp));
      return 2;
    }
  } else {
    MatchState ms;
    const char* s1 = s + init;
    bool anchor = *p == '^';
    if (anchor) {
      p++;
      lp--;
    }
    Prepare(ms, L, s, ls, p, lp);
    do {
      Restart(ms);
      if (const char* e = Match(ms, s1, p)) {
        if (find) {
          lua_pushinteger(L, (s1 - s) + 1);
          lua_pushinteger(L, e - s);
          return PushCaptures(ms, nullptr, nullptr) + 2;
        }
        return PushCaptures(ms, s1, e);
      }
    } while (s1++ < ms.srcEnd && !anchor);
  }
  luaL_pushfail(L);
  return 1;
}

int BoundedFind(lua_State* L) { return FindAux(L, true); }
int BoundedMatch(lua_State* L) { return FindAux(L, false); }

struct GMatchState {
  const char* src;
  const char* p;
  const char* lastMatch;
  MatchState ms;
};

int GMatchStep(lua_State* L) {
  auto* gm = static_cast<GMatchState*>(lua_touserdata(L, lua_upvalueindex(3)));
  gm->ms.L = L;
  for (const char* src = gm->src; src <= gm->ms.srcEnd; src++) {
    Restart(gm->ms);
    const char* e = Match(gm->ms, src, gm->p);
    if (e && e != gm->lastMatch) {
      gm->src = gm->lastMatch = e;
      return PushCaptures(gm->ms, src, e);
    }
  }
  return 0;
}

int BoundedGMatch(lua_State* L) {
  size_t ls = 0, lp = 0;
  const char* s = luaL_checklstring(L, 1, &ls);
  const char* p = luaL_checklstring(L, 2, &lp);
  size_t init = StartAt(luaL_optinteger(L, 3, 1), ls) - 1;
  lua_settop(L, 2);  // the subject and the pattern stay alive as upvalues
  auto* gm = static_cast<GMatchState*>(lua_newuserdatauv(L, sizeof(GMatchState), 0));
  if (init > ls) init = ls + 1;  // starts after the end: matches nothing
  Prepare(gm->ms, L, s, ls, p, lp);
  gm->src = s + init;
  gm->p = p;
  gm->lastMatch = nullptr;
  lua_pushcclosure(L, GMatchStep, 3);
  return 1;
}

void AddReplacementText(MatchState& ms, luaL_Buffer& b, const char* s, const char* e) {
  lua_State* L = ms.L;
  size_t l = 0;
  const char* news = lua_tolstring(L, 3, &l);
  const char* p;
  while ((p = static_cast<const char*>(std::memchr(news, kEsc, l))) != nullptr) {
    luaL_addlstring(&b, news, static_cast<size_t>(p - news));
    p++;  // the character after the escape
    if (*p == kEsc) {
      luaL_addchar(&b, *p);
    } else if (*p == '0') {
      luaL_addlstring(&b, s, static_cast<size_t>(e - s));
    } else if (std::isdigit(U(*p))) {
      const char* cap = nullptr;
      std::ptrdiff_t len = GetCapture(ms, *p - '1', s, e, &cap);
      if (len == kCapPosition) luaL_addvalue(&b);
      else luaL_addlstring(&b, cap, static_cast<size_t>(len));
    } else {
      luaL_error(L, "invalid use of '%c' in replacement string", kEsc);
    }
    l -= static_cast<size_t>(p + 1 - news);
    news = p + 1;
  }
  luaL_addlstring(&b, news, l);
}

// Adds the replacement of one match; false when the match is kept as it is.
bool AddReplacement(MatchState& ms, luaL_Buffer& b, const char* s, const char* e, int tr) {
  lua_State* L = ms.L;
  switch (tr) {
    case LUA_TFUNCTION: {
      lua_pushvalue(L, 3);
      int n = PushCaptures(ms, s, e);
      lua_call(L, n, 1);
      break;
    }
    case LUA_TTABLE:
      PushCapture(ms, 0, s, e);
      lua_gettable(L, 3);
      break;
    default:
      AddReplacementText(ms, b, s, e);
      return true;
  }
  if (!lua_toboolean(L, -1)) {  // nil or false: keep the original text
    lua_pop(L, 1);
    luaL_addlstring(&b, s, static_cast<size_t>(e - s));
    return false;
  }
  if (!lua_isstring(L, -1)) return luaL_error(L, "invalid replacement value (a %s)", luaL_typename(L, -1));
  luaL_addvalue(&b);
  return true;
}

int BoundedGSub(lua_State* L) {
  size_t srcl = 0, lp = 0;
  const char* src = luaL_checklstring(L, 1, &srcl);
  const char* p = luaL_checklstring(L, 2, &lp);
  const char* lastMatch = nullptr;
  int tr = lua_type(L, 3);
  lua_Integer maxN = luaL_optinteger(L, 4, static_cast<lua_Integer>(srcl) + 1);
  bool anchor = *p == '^';
  lua_Integer n = 0;
  bool changed = false;
  luaL_argexpected(L, tr == LUA_TNUMBER || tr == LUA_TSTRING || tr == LUA_TFUNCTION || tr == LUA_TTABLE, 3,
                   "string/function/table");
  luaL_Buffer b;
  luaL_buffinit(L, &b);
  if (anchor) {
    p++;
    lp--;
  }
  MatchState ms;
  Prepare(ms, L, src, srcl, p, lp);
  while (n < maxN) {
    Restart(ms);
    const char* e = Match(ms, src, p);
    if (e && e != lastMatch) {
      n++;
      changed = AddReplacement(ms, b, src, e, tr) || changed;
      src = lastMatch = e;
    } else if (src < ms.srcEnd) {
      luaL_addchar(&b, *src++);
    } else {
      break;
    }
    if (anchor) break;
  }
  if (!changed) {
    lua_pushvalue(L, 1);
  } else {
    luaL_addlstring(&b, src, static_cast<size_t>(ms.srcEnd - src));
    luaL_pushresult(&b);
  }
  lua_pushinteger(L, n);
  return 2;
}

}  // namespace

int BoundStringLibrary(lua_State* L) {
  const luaL_Reg bounded[] = {{"rep", BoundedRep},     {"find", BoundedFind}, {"match", BoundedMatch},
                              {"gmatch", BoundedGMatch}, {"gsub", BoundedGSub}};
  lua_getglobal(L, LUA_STRLIBNAME);
  for (const auto& f : bounded) {
    lua_pushcfunction(L, f.func);
    lua_setfield(L, -2, f.name);
  }
  lua_pop(L, 1);
  return 0;
}

}  // namespace platform::script::detail

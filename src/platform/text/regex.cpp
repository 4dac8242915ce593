/*
 * Compiles a pattern with PCRE2 and runs searches, replacements and splits over UTF-8 text. The
 * constructor first rewrites hyphens the library would refuse, then compiles once into
 * Regex::Code, which the const methods only read. Search, Matches, Replace and Split hand a
 * callback to Code::ForEach, which owns the walk from match to match, including the step past
 * empty ones; the callback's result says whether to go on. Each walk makes its own match data, so
 * concurrent calls share nothing that changes. A moved-from Regex has no Code, and its matching
 * methods throw RegexError.
 */
#include "platform/text/regex.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <functional>

namespace platform::text {

namespace {

// Tells escapes that stand for a set of characters, which cannot be the low end of a range, from
// single characters such as "\n", after which a hyphen does form a range.
bool IsClassEscape(char c) {
  switch (c) {
    case 'd': case 'D': case 's': case 'S': case 'w': case 'W':
    case 'h': case 'H': case 'v': case 'V': case 'p': case 'P':
      return true;
    default:
      return false;
  }
}

// The patterns in this code base are written in the common syntax, where a "-" right
// after a class escape inside brackets ("[\w-.]") is a literal hyphen. PCRE2 rejects
// that form, so it is written as "\-" here. No pattern PCRE2 accepts is changed.
std::string LiteralHyphensAfterClassEscapes(std::string_view pattern) {
  // Copies the pattern piece by piece and adds only a backslash: "[\w-.]" becomes "[\w\-.]", while
  // "[a-z]" and "\w-." come out unchanged.
  std::string out;
  out.reserve(pattern.size() + 4);
  bool inClass = false;
  std::size_t i = 0;
  const std::size_t n = pattern.size();
  while (i < n) {
    const char c = pattern[i];
    // Tested before the bracket state, because a quoted run may start inside or outside a class
    // and a "[" within it must not open one. An unclosed \Q runs to the end of the pattern.
    if (c == '\\' && i + 1 < n && pattern[i + 1] == 'Q') {
      // \Q...\E is literal text, brackets and all
      const std::size_t end = pattern.find("\\E", i + 2);
      const std::size_t stop = end == std::string_view::npos ? n : end + 2;
      out.append(pattern.substr(i, stop - i));
      i = stop;
      continue;
    }
    if (!inClass) {
      // An escape is copied as a pair, so that "\[" does not open a class.
      if (c == '\\' && i + 1 < n) {
        out.append(pattern.substr(i, 2));
        i += 2;
        continue;
      }
      out.push_back(c);
      ++i;
      if (c == '[') {
        inClass = true;
        if (i < n && pattern[i] == '^') out.push_back(pattern[i++]);
        if (i < n && pattern[i] == ']') out.push_back(pattern[i++]);  // literal first "]"
      }
      continue;
    }
    // Copied whole, since the "]" that ends "[:alpha:]" must not be taken for the end of the
    // enclosing class.
    if (c == '[' && i + 1 < n && (pattern[i + 1] == ':' || pattern[i + 1] == '.' || pattern[i + 1] == '=')) {
      // POSIX class such as [:alpha:]
      const char kind = pattern[i + 1];
      const std::size_t end = pattern.find(std::string{kind, ']'}, i + 2);
      const std::size_t stop = end == std::string_view::npos ? n : end + 2;
      out.append(pattern.substr(i, stop - i));
      i = stop;
      continue;
    }
    if (c == ']') {
      inClass = false;
      out.push_back(c);
      ++i;
      continue;
    }
    if (c == '\\' && i + 1 < n) {
      const char e = pattern[i + 1];
      std::size_t stop = i + 2;
      // The property name belongs to the escape: in "[\p{L}-.]" the hyphen to look at comes after
      // the "}".
      if ((e == 'p' || e == 'P') && stop < n && pattern[stop] == '{') {
        const std::size_t close = pattern.find('}', stop);
        stop = close == std::string_view::npos ? n : close + 1;
      } else if ((e == 'p' || e == 'P') && stop < n) {
        ++stop;  // one-letter property name
      }
      out.append(pattern.substr(i, stop - i));
      i = stop;
      // A hyphen right before "]" is literal already and stays as it is.
      if (IsClassEscape(e) && i + 1 < n && pattern[i] == '-' && pattern[i + 1] != ']') {
        out.append("\\-");
        ++i;
      }
      continue;
    }
    out.push_back(c);
    ++i;
  }
  return out;
}

// PCRE2's error codes are negative and the UTF-8 ones descend from ERR1 to ERR21, hence the
// reversed-looking bounds. The offset errors cover a start inside a character; ForEach treats them
// all as "no match".
bool IsUtfError(int rc) {
  return (rc <= PCRE2_ERROR_UTF8_ERR1 && rc >= PCRE2_ERROR_UTF8_ERR21) ||
         rc == PCRE2_ERROR_BADUTFOFFSET || rc == PCRE2_ERROR_BADOFFSET;
}

std::string ErrorText(int code) {
  PCRE2_UCHAR buffer[256];
  if (pcre2_get_error_message(code, buffer, sizeof buffer) < 0) return "error " + std::to_string(code);
  return reinterpret_cast<const char*>(buffer);
}

struct MatchDataDeleter {
  void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); }
};

// Steps over one whole character by skipping continuation bytes (10xxxxxx): from 0 in "é" (C3 A9)
// it returns 2. Stopping between the two bytes would give PCRE2 an offset inside a character.
std::size_t NextCharacter(std::string_view subject, std::size_t offset) {
  ++offset;
  while (offset < subject.size() && (static_cast<unsigned char>(subject[offset]) & 0xC0) == 0x80)
    ++offset;
  return offset;
}

}  // namespace

// Owns the compiled pattern. The pointer is still null when compilation fails and the constructor
// throws; pcre2_code_free accepts that.
struct Regex::Code {
  pcre2_code* code = nullptr;
  std::uint32_t captures = 0;
  ~Code() { pcre2_code_free(code); }

  // Calls onMatch for every match from left to right (empty matches included, never
  // twice at one place). An invalid UTF-8 subject gives none.
  void ForEach(std::string_view subject, std::size_t start,
               const std::function<bool(const PCRE2_SIZE* ovector, int count)>& onMatch) const {
    std::unique_ptr<pcre2_match_data, MatchDataDeleter> data(
        pcre2_match_data_create_from_pattern(code, nullptr));
    if (!data) throw RegexError("out of memory for a regular expression match");
    // A default-constructed string_view has a null data(), so an empty subject is passed as "".
    const auto* bytes = reinterpret_cast<PCRE2_SPTR>(subject.empty() ? "" : subject.data());
    std::size_t offset = start;
    std::uint32_t retry = 0;  // set after an empty match: try for a non-empty one there first
    std::uint32_t checked = 0;
    // "a*" on "baac" shows the walk: empty at 0, the retry there fails and moves to 1, "aa" at 1
    // ends at 3, then empty at 3 and at 4. The retry at 4 fails at the end of the subject and
    // stops the loop.
    while (offset <= subject.size()) {
      const int rc = pcre2_match(code, bytes, subject.size(), offset, retry | checked, data.get(), nullptr);
      if (rc == PCRE2_ERROR_NOMATCH) {
        // Failure of an ordinary search means nothing is left further right. Failure of a retry
        // only rules out this one place, so the search resumes one character on.
        if (retry == 0 || offset >= subject.size()) return;
        retry = 0;
        offset = NextCharacter(subject, offset);
        continue;
      }
      if (rc < 0) {
        if (IsUtfError(rc)) return;
        throw RegexError("regular expression match failed: " + ErrorText(rc));
      }
      // Skipping the check requires later offsets to lie on character boundaries; they are match
      // ends or come from NextCharacter.
      checked = PCRE2_NO_UTF_CHECK;  // the subject was checked once; skip it on the next calls
      const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data.get());
      if (ovector[1] < ovector[0]) return;  // \K in a look-ahead; not a usable match
      if (!onMatch(ovector, rc)) return;
      // Without these flags an empty match would be found again at the same offset forever.
      retry = ovector[0] == ovector[1] ? (PCRE2_NOTEMPTY_ATSTART | PCRE2_ANCHORED) : 0;
      offset = ovector[1];
    }
  }

  // Copies the group texts, so a Match may outlive the subject. count is one more than the highest
  // group that matched: "(a)|(b)" on "a" gives 2, and groups[2] stays nullopt from the resize.
  Match ToMatch(std::string_view subject, const PCRE2_SIZE* ovector, int count) const {
    Match match;
    match.position = ovector[0];
    match.length = ovector[1] - ovector[0];
    match.groups.resize(captures + 1);
    for (int g = 0; g < count && g <= static_cast<int>(captures); ++g) {
      const PCRE2_SIZE from = ovector[2 * g], to = ovector[2 * g + 1];
      if (from != PCRE2_UNSET && to >= from) match.groups[g] = std::string(subject.substr(from, to - from));
    }
    return match;
  }
};

Regex::Regex(std::string_view pattern, unsigned options) : code_(std::make_unique<Code>()) {
  const std::string translated = LiteralHyphensAfterClassEscapes(pattern);
  // ALT_BSUX: "\uhhhh" is a UTF-16 code unit and "\xhh" takes exactly two digits, as
  // in the common syntax the patterns here are written in.
  std::uint32_t flags = PCRE2_UTF | PCRE2_UCP | PCRE2_ALT_BSUX;
  if (options & IgnoreCase) flags |= PCRE2_CASELESS;
  if (options & Multiline) flags |= PCRE2_MULTILINE;
  pcre2_compile_context* context = pcre2_compile_context_create(nullptr);
  if (!context) throw RegexError("out of memory compiling a regular expression");
  // Line feed alone ends a line.
  pcre2_set_newline(context, PCRE2_NEWLINE_LF);
  int error = 0;
  PCRE2_SIZE offset = 0;
  code_->code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(translated.data()), translated.size(), flags,
                              &error, &offset, context);
  pcre2_compile_context_free(context);
  if (!code_->code)
    throw RegexError("invalid regular expression \"" + std::string(pattern) + "\": " + ErrorText(error) +
                     " at offset " + std::to_string(offset));
  // The group count sizes Match::groups and decides which "$n" in a replacement names a group.
  pcre2_pattern_info(code_->code, PCRE2_INFO_CAPTURECOUNT, &code_->captures);
}

// Defaulted here rather than in the header because destroying the unique_ptr needs the complete
// Code type.
Regex::~Regex() = default;
Regex::Regex(Regex&&) noexcept = default;
Regex& Regex::operator=(Regex&&) noexcept = default;

namespace {
[[noreturn]] void MovedFrom() { throw RegexError("the regular expression was moved away"); }
}  // namespace

// True for a match anywhere in the subject; a pattern for the whole text needs its own anchors.
bool Regex::IsMatch(std::string_view subject) const { return Search(subject).has_value(); }

// start is a byte offset. The whole subject still goes to PCRE2, so look-behind and "^" see the
// text before start. An offset past the end, or inside a character, finds nothing.
std::optional<Match> Regex::Search(std::string_view subject, std::size_t start) const {
  if (!code_) MovedFrom();
  std::optional<Match> found;
  if (start > subject.size()) return found;
  code_->ForEach(subject, start, [&](const PCRE2_SIZE* ovector, int count) {
    found = code_->ToMatch(subject, ovector, count);
    return false;
  });
  return found;
}

std::vector<Match> Regex::Matches(std::string_view subject) const {
  if (!code_) MovedFrom();
  std::vector<Match> all;
  code_->ForEach(subject, 0, [&](const PCRE2_SIZE* ovector, int count) {
    all.push_back(code_->ToMatch(subject, ovector, count));
    return true;
  });
  return all;
}

// Works in two passes: the replacement becomes a list of pieces, then each match appends those
// pieces after the unmatched text before it. With "(\w)=(\w)" and "$2=$1", "a=b,c=d" becomes
// "b=a,d=c". Without a match the subject comes back unchanged.
std::string Regex::Replace(std::string_view subject, std::string_view replacement) const {
  if (!code_) MovedFrom();
  // The replacement is parsed once into literal runs and group references (-1: literal).
  struct Piece {
    int group;
    std::string text;
  };
  std::vector<Piece> pieces;
  auto literal = [&](std::string_view text) {
    if (pieces.empty() || pieces.back().group >= 0) pieces.push_back({-1, {}});
    pieces.back().text.append(text);
  };
  const auto captures = static_cast<long>(code_->captures);
  for (std::size_t i = 0; i < replacement.size();) {
    if (replacement[i] != '$' || i + 1 >= replacement.size()) {
      literal(replacement.substr(i, 1));
      ++i;
      continue;
    }
    const char next = replacement[i + 1];
    if (next == '$') {
      literal("$");
      i += 2;
    } else if (next == '{') {
      const std::size_t close = replacement.find('}', i + 2);
      int group = -1;
      if (close != std::string_view::npos && close > i + 2) {
        const std::string name(replacement.substr(i + 2, close - i - 2));
        if (name.find_first_not_of("0123456789") == std::string::npos) {
          // The length test comes first and keeps std::stol and std::stoi within range.
          if (name.size() < 10 && std::stol(name) <= captures) group = std::stoi(name);
        } else {
          const int number = pcre2_substring_number_from_name(code_->code, reinterpret_cast<PCRE2_SPTR>(name.c_str()));
          if (number >= 0) group = number;
        }
      }
      if (group >= 0) {
        pieces.push_back({group, {}});
        i = close + 1;
      } else {
        literal("$");  // not a group: the text stands as written
        ++i;
      }
    } else if (next >= '0' && next <= '9') {
      // the longest run of digits that names a group, so "$10" with one group is $1 then "0"
      std::size_t end = i + 1;
      long value = 0;
      int group = -1;
      std::size_t groupEnd = i + 1;
      // Reading stops once value exceeds the group count, which also keeps it from overflowing.
      // With one group, "$10" sets group 1 at the first digit; 10 is too large, so groupEnd stays
      // before the "0".
      while (end < replacement.size() && replacement[end] >= '0' && replacement[end] <= '9' && value <= captures) {
        value = value * 10 + (replacement[end] - '0');
        ++end;
        if (value <= captures) {
          group = static_cast<int>(value);
          groupEnd = end;
        }
      }
      if (group >= 0) {
        pieces.push_back({group, {}});
        i = groupEnd;
      } else {
        literal("$");
        ++i;
      }
    } else {
      literal("$");
      ++i;
    }
  }

  std::string out;
  std::size_t copied = 0;
  code_->ForEach(subject, 0, [&](const PCRE2_SIZE* ovector, int count) {
    out.append(subject.substr(copied, ovector[0] - copied));
    for (const Piece& piece : pieces) {
      if (piece.group < 0) {
        out.append(piece.text);
      } else if (piece.group < count && ovector[2 * piece.group] != PCRE2_UNSET) {
        const PCRE2_SIZE from = ovector[2 * piece.group], to = ovector[2 * piece.group + 1];
        if (to >= from) out.append(subject.substr(from, to - from));
      }
    }
    copied = ovector[1];
    return true;
  });
  out.append(subject.substr(copied));
  return out;
}

// Splitting "a,b" by "(,)" gives "a", ",", "b". Empty pieces are kept, so ",a" split by "," gives
// "" and "a", and a subject without a match comes back as the only piece. Groups that took no part
// add nothing, so the number of pieces per match can vary.
std::vector<std::string> Regex::Split(std::string_view subject) const {
  if (!code_) MovedFrom();
  std::vector<std::string> pieces;
  std::size_t copied = 0;
  code_->ForEach(subject, 0, [&](const PCRE2_SIZE* ovector, int count) {
    pieces.emplace_back(subject.substr(copied, ovector[0] - copied));
    for (int g = 1; g < count; ++g) {
      const PCRE2_SIZE from = ovector[2 * g], to = ovector[2 * g + 1];
      if (from != PCRE2_UNSET && to >= from) pieces.emplace_back(subject.substr(from, to - from));
    }
    copied = ovector[1];
    return true;
  });
  pieces.emplace_back(subject.substr(copied));
  return pieces;
}

}  // namespace platform::text

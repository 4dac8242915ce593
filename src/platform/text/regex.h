#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace platform::text {

// An invalid pattern; the text gives PCRE2's reason and the offset.
class RegexError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Match {
  // Byte offsets into the UTF-8 subject.
  std::size_t position = 0;
  std::size_t length = 0;
  // groups[0] is the whole match; a group that took no part is nullopt.
  std::vector<std::optional<std::string>> groups;
};

// PCRE2 with UTF and Unicode properties (\d, \w, \s match all scripts). "$" also
// matches before a final line feed; line feed alone ends a line. Patterns may use the
// common forms "\uhhhh" (a UTF-16 code unit; "\x" then takes exactly two digits) and
// "[\w-.]" (a hyphen after a class escape is literal). Compiled once; matching from
// several threads at once is safe. A subject that is not valid UTF-8 never matches.
class Regex {
 public:
  enum Options : unsigned { None = 0, IgnoreCase = 1, Multiline = 2 };

  explicit Regex(std::string_view pattern, unsigned options = None);
  ~Regex();
  Regex(Regex&&) noexcept;
  Regex& operator=(Regex&&) noexcept;
  Regex(const Regex&) = delete;
  Regex& operator=(const Regex&) = delete;

  bool IsMatch(std::string_view subject) const;
  std::optional<Match> Search(std::string_view subject, std::size_t start = 0) const;
  std::vector<Match> Matches(std::string_view subject) const;
  // Replaces every match; "$1" / "${name}" insert groups, "$$" a dollar sign,
  // "$0" the whole match.
  std::string Replace(std::string_view subject, std::string_view replacement) const;
  // The pieces between matches; captured groups are inserted between the pieces.
  std::vector<std::string> Split(std::string_view subject) const;

 private:
  struct Code;
  std::unique_ptr<Code> code_;
};

}  // namespace platform::text

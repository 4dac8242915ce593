#pragma once
// Texts from outside (answers, error bodies) reach a log line cut to a fixed length, so a
// huge answer is neither copied whole into the log nor echoed to the terminal.

#include <cstddef>
#include <string>
#include <string_view>

namespace orlimet {

inline constexpr std::size_t kLoggedTextMaxBytes = 2048;

// text itself when short enough, else its head (whole UTF-8 characters) and a marker with
// the full length.
inline std::string ClipForLog(std::string_view text, std::size_t maxBytes = kLoggedTextMaxBytes) {
  if (text.size() <= maxBytes) return std::string(text);
  std::size_t cut = maxBytes;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return std::string(text.substr(0, cut)) + "...[cut, " + std::to_string(text.size()) + " bytes in all]";
}

}  // namespace orlimet

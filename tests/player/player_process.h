#pragma once
// The player run as a process, as its users run it, and what it wrote.

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace player_support {

std::string ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, const std::string& content);
// A script packed at build time: which is the folder under the test's script output.
std::string Packed(const std::string& which, const std::string& file);

struct Output {
  int exitCode = -1;
  std::string raw;
  // The lines as they stand on the screen: of a line redrawn in place, its last state.
  std::vector<std::string> lines;
};

// Runs the player with input on its standard input, through a pipe or a terminal, and
// collects everything it writes until it ends (killed after a bound).
Output RunPlayer(const std::vector<std::string>& args, const std::string& input, bool terminal);

size_t Count(const std::vector<std::string>& lines, const std::string& part);

}  // namespace player_support

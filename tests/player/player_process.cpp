#include "player/player_process.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <fstream>

namespace player_support {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const fs::path& path, const std::string& content) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << content;
}

std::string Packed(const std::string& which, const std::string& file) {
  return ReadFile(fs::path(PLAYER_E2E_SCRIPTS) / which / file);
}

Output RunPlayer(const std::vector<std::string>& args, const std::string& input, bool terminal) {
  std::vector<std::string> argvText = {PLAYER_EXE};
  argvText.insert(argvText.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : argvText) argv.push_back(a.data());
  argv.push_back(nullptr);

  int writeTo = -1, readFrom = -1;
  pid_t pid;
  if (terminal) {
    termios raw{};
    cfmakeraw(&raw);  // the bytes as written: no echo, no "\r\n" for "\n"
    int master = -1;
    pid = forkpty(&master, nullptr, &raw, nullptr);
    if (pid == 0) {
      execv(argv[0], argv.data());
      _exit(127);
    }
    writeTo = readFrom = master;
  } else {
    int in[2], out[2];
    EXPECT_EQ(pipe(in), 0);
    EXPECT_EQ(pipe(out), 0);
    pid = fork();
    if (pid == 0) {
      dup2(in[0], STDIN_FILENO);
      dup2(out[1], STDOUT_FILENO);
      dup2(out[1], STDERR_FILENO);
      close(in[1]);
      close(out[0]);
      execv(argv[0], argv.data());
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    writeTo = in[1];
    readFrom = out[0];
  }
  EXPECT_GT(pid, 0);
  if (!input.empty()) {
    EXPECT_EQ(write(writeTo, input.data(), input.size()), static_cast<ssize_t>(input.size()));
  }
  if (!terminal) close(writeTo);  // the pipe ends: the player says so when it needs an answer

  Output out;
  const auto until = std::chrono::steady_clock::now() + 30s;
  for (;;) {
    pollfd p{readFrom, POLLIN, 0};
    if (poll(&p, 1, 100) > 0) {
      char buffer[4096];
      ssize_t n = read(readFrom, buffer, sizeof buffer);
      if (n <= 0) break;  // end of the pipe, or EIO once the terminal's last writer is gone
      out.raw.append(buffer, static_cast<size_t>(n));
    }
    if (std::chrono::steady_clock::now() > until) {
      ADD_FAILURE() << "the player did not end";
      kill(pid, SIGKILL);
      break;
    }
  }
  close(readFrom);
  int status = 0;
  waitpid(pid, &status, 0);
  out.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;

  size_t start = 0;
  while (start < out.raw.size()) {
    size_t end = out.raw.find('\n', start);
    if (end == std::string::npos) end = out.raw.size();
    std::string line = out.raw.substr(start, end - start);
    if (auto redraw = line.rfind("\r\x1b[K"); redraw != std::string::npos) line.erase(0, redraw + 4);
    out.lines.push_back(line);
    start = end + 1;
  }
  return out;
}

size_t Count(const std::vector<std::string>& lines, const std::string& part) {
  size_t n = 0;
  for (const auto& l : lines) n += l.find(part) != std::string::npos;
  return n;
}

}  // namespace player_support

#pragma once
// Small file primitives the engine layer and everything above share.

#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace platform::engine {

// Writes bytes to a temp file beside path and renames it over path, creating the folder.
// Throws std::filesystem::filesystem_error (or std::ios_base::failure) on failure; the old
// file is left untouched then.
void WriteFileAtomically(const std::string& path, std::string_view bytes);

// The whole file, or nullopt when it cannot be opened.
std::optional<std::string> ReadWholeFile(const std::string& path);

// Owns a file descriptor and closes it once.
class UniqueFd {
 public:
  explicit UniqueFd(int fd = -1) : fd_(fd) {}
  ~UniqueFd();
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
  }
  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  // Closes now: false with errno set when close fails (a written file may then be short).
  bool Close();

 private:
  int fd_;
};

// read(2) that is retried when a signal interrupts it: the byte count, 0 at the end, or -1
// with errno set.
ssize_t ReadRetrying(int fd, void* buffer, std::size_t size);

// Writes all of bytes, at offset when one is given (pwrite) and else at the file position,
// through short writes and interrupting signals. False with errno set when a write fails.
bool WriteAll(int fd, std::string_view bytes, std::optional<off_t> offset = std::nullopt);

// A relative name that stays inside the folder it is joined to: not empty, not absolute,
// no "." or ".." segment, no empty segment, no NUL, no backslash, no drive or URL scheme.
bool IsSafeRelativeName(std::string_view name);

}  // namespace platform::engine

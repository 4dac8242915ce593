#pragma once
// Small file primitives the engine layer and everything above share.

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

namespace platform::engine {

// Writes bytes to a temp file beside path and renames it over path, creating the folder.
// Throws std::filesystem::filesystem_error carrying the system's error (ENOSPC for a full
// disk) on failure; the old file is left untouched then.
void WriteFileAtomically(const std::string& path, std::string_view bytes);
// The same, and the content reaches the disk before the rename and the rename after it: for
// files a start depends on, which a power cut must leave old or new, never empty.
void WriteFileDurably(const std::string& path, std::string_view bytes);

// Renames from over to, creating the folder of to; throws filesystem_error.
void RenamePath(const std::string& from, const std::string& to);
// Removes a file or an empty folder; false when there was none. Throws filesystem_error.
bool RemovePath(const std::string& path);
// Removes a file or a folder with everything in it; throws filesystem_error.
void RemoveTree(const std::string& path);
// Brings the folder's entries (names created, renamed or removed in it) to the disk.
void SyncFolder(const std::string& folder);
// Brings everything written on the disk that holds path to it.
void SyncDisk(const std::string& path);
// True when a failure means the disk (or the user's quota) is full.
bool IsNoSpace(const std::error_code& error);

// Tests: called before each change the functions above make ("write", "rename" or "remove",
// with the path changed), from the thread that makes it. A test that ends the process there
// stands for a kill before that step.
using FileStepHook = std::function<void(std::string_view step, const std::string& path)>;
void SetFileStepHookForTests(FileStepHook hook);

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

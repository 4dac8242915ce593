/*
 * Writes, renames, removes and reads files for the engine. Both write entry points share one path:
 * the bytes go to a temp file in the target's folder, and a rename then puts it in place. The
 * durable form also syncs the file before the rename and the folder after it. The low-level read
 * and write helpers report failure through errno, which the callers here turn into
 * filesystem_error.
 */
#include "platform/engine/file_io.h"

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <utility>
#include <fcntl.h>
#include <unistd.h>

namespace platform::engine {

namespace fs = std::filesystem;

namespace {

FileStepHook& StepHook() {
  static FileStepHook hook;
  return hook;
}

void Step(std::string_view step, const std::string& path) {
  if (const auto& hook = StepHook()) hook(step, path);
}

[[noreturn]] void ThrowErrno(const char* what, const fs::path& path) {
  throw fs::filesystem_error(what, path, std::error_code(errno, std::generic_category()));
}

void WriteFile(const std::string& path, std::string_view bytes, bool durable) {
  static std::atomic<unsigned> counter{0};
  Step("write", path);
  fs::path target(path);
  if (target.has_parent_path()) fs::create_directories(target.parent_path());
  fs::path temp = target;
  // Process id and counter keep concurrent writers apart: in process 42 the first write of a.txt
  // uses a.txt.tmp42_0. Staying in the target's folder keeps the rename within one file system.
  temp += ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
  UniqueFd fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  if (!fd) ThrowErrno("cannot create temp file", temp);
  // Close counts as part of the write, since it can report a late error. The chain stops at the
  // first failure, so errno still belongs to that step.
  const bool written = WriteAll(fd.get(), bytes) && (!durable || ::fsync(fd.get()) == 0) && fd.Close();
  if (!written) {
    // Saved first, because the cleanup below can overwrite the errno that ThrowErrno reads.
    const int err = errno;
    fd.Close();
    std::error_code ignore;
    fs::remove(temp, ignore);
    errno = err;
    ThrowErrno("cannot write temp file", temp);
  }
  std::error_code ec;
  fs::rename(temp, target, ec);
  if (ec) {
    std::error_code ignore;
    fs::remove(temp, ignore);
    throw fs::filesystem_error("cannot replace file", temp, target, ec);
  }
  if (durable) SyncFolder(target.has_parent_path() ? target.parent_path().string() : std::string("."));
}

}  // namespace

void WriteFileAtomically(const std::string& path, std::string_view bytes) { WriteFile(path, bytes, false); }

void WriteFileDurably(const std::string& path, std::string_view bytes) { WriteFile(path, bytes, true); }

void RenamePath(const std::string& from, const std::string& to) {
  Step("rename", from);
  const fs::path target(to);
  if (target.has_parent_path()) fs::create_directories(target.parent_path());
  fs::rename(from, target);
}

bool RemovePath(const std::string& path) {
  std::error_code ec;
  // symlink_status looks at the link itself, so a dangling link still counts as present and is
  // removed.
  if (!fs::exists(fs::symlink_status(path, ec))) return false;
  Step("remove", path);
  return fs::remove(path);
}

void RemoveTree(const std::string& path) {
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(path, ec))) return;
  Step("remove", path);
  fs::remove_all(path);
}

void SyncFolder(const std::string& folder) {
  const UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd) ThrowErrno("cannot open folder", folder);
  // EINVAL is tolerated, as fsync gives it where syncing this kind of descriptor is not supported.
  if (::fsync(fd.get()) != 0 && errno != EINVAL) ThrowErrno("cannot sync folder", folder);
}

void SyncDisk(const std::string& path) {
  const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd) ThrowErrno("cannot open", path);
  if (::syncfs(fd.get()) != 0) ThrowErrno("cannot sync the disk of", path);
}

bool IsNoSpace(const std::error_code& error) {
  if (error.category() != std::generic_category() && error.category() != std::system_category()) return false;
  return error.value() == ENOSPC || error.value() == EDQUOT || error.value() == EFBIG;
}

void SetFileStepHookForTests(FileStepHook hook) { StepHook() = std::move(hook); }

std::optional<std::string> ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::error_code ec;
  // Opening a folder for reading can succeed on Linux, so the stream check alone does not rule one
  // out.
  if (fs::is_directory(path, ec)) return std::nullopt;
  std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return data;
}

UniqueFd::~UniqueFd() {
  if (fd_ >= 0) ::close(fd_);
}

bool UniqueFd::Close() {
  // The member is reset before close runs, so a second Close or the destructor cannot close a
  // number that has since been reused. With nothing open the result is true.
  const int fd = std::exchange(fd_, -1);
  return fd < 0 || ::close(fd) == 0;
}

ssize_t ReadRetrying(int fd, void* buffer, std::size_t size) {
  for (;;) {
    const ssize_t n = ::read(fd, buffer, size);
    if (n >= 0 || errno != EINTR) return n;
  }
}

bool WriteAll(int fd, std::string_view bytes, std::optional<off_t> offset) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const char* from = bytes.data() + done;
    const std::size_t left = bytes.size() - done;
    // After a short write the loop sends the rest: with 10 bytes at offset 100 and 4 written, the
    // next pwrite sends 6 at 104.
    const ssize_t n = offset ? ::pwrite(fd, from, left, *offset + static_cast<off_t>(done)) : ::write(fd, from, left);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) {  // no progress and no error: stop rather than spin
      errno = EIO;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool IsSafeRelativeName(std::string_view name) {
  if (name.empty()) return false;
  if (name.front() == '/') return false;
  if (name.find('\0') != std::string_view::npos || name.find('\\') != std::string_view::npos) return false;
  if (name.find(':') != std::string_view::npos) return false;  // drive letters and URL schemes
  size_t start = 0;
  // The bound includes size() so that a trailing slash is caught: for "a/" the second segment
  // starts at 2, the size, and is empty, so the name is refused. For "a/b" the last segment ends
  // at 3 and the break leaves the loop.
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string_view::npos) end = name.size();
    std::string_view seg = name.substr(start, end - start);
    if (seg.empty() || seg == "." || seg == "..") return false;
    start = end + 1;
    if (end == name.size()) break;
  }
  return true;
}

}  // namespace platform::engine

#include "foundation/path_utils.h"

#include <algorithm>
#include <cctype>
#include <system_error>

#include "foundation/log_utils.h"
#include "platform/engine/application.h"
#include "platform/engine/file_io.h"
#include "platform/text/utf.h"

namespace orlimet {

namespace fs = std::filesystem;

namespace {

using platform::engine::Application;

// The folder's entries in name order, so every listing is the same on every run.
std::vector<fs::directory_entry> ListFolder(const fs::path& folder) {
  std::vector<fs::directory_entry> entries;
  for (const auto& entry : fs::directory_iterator(folder)) entries.push_back(entry);
  std::sort(entries.begin(), entries.end(),
            [](const auto& a, const auto& b) { return a.path().filename() < b.path().filename(); });
  return entries;
}

// A real folder, not a link to one.
bool IsRealFolder(const fs::directory_entry& entry) {
  std::error_code ec;
  return fs::is_directory(entry.symlink_status(ec));
}

// A link to a folder is neither listed as a file nor entered.
bool IsFileLike(const fs::directory_entry& entry) {
  std::error_code ec;
  auto own = entry.symlink_status(ec);
  if (ec || fs::is_directory(own)) return false;
  if (fs::is_symlink(own)) return !fs::is_directory(fs::status(entry.path(), ec));
  return true;
}

bool FolderExists(const fs::path& path) {
  std::error_code ec;
  return fs::is_directory(fs::status(path, ec));
}

bool Matches(std::string_view name, std::string_view pattern) {
  auto n = platform::text::DecodeUtf8(name);
  auto p = platform::text::DecodeUtf8(pattern);
  std::size_t i = 0, j = 0, starP = std::string::npos, starN = 0;
  while (i < n.size()) {
    if (j < p.size() && (p[j] == U'?' || p[j] == n[i])) {
      ++i;
      ++j;
    } else if (j < p.size() && p[j] == U'*') {
      starP = j++;
      starN = i;
    } else if (starP != std::string::npos) {
      j = starP + 1;
      i = ++starN;
    } else {
      return false;
    }
  }
  while (j < p.size() && p[j] == U'*') ++j;
  return j == p.size();
}

bool IsBlank(std::string_view text) {
  for (char32_t c : platform::text::DecodeUtf8(text)) {
    bool white = (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
                 (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
                 c == 0x205F || c == 0x3000;
    if (!white) return false;
  }
  return true;
}

void MakeWritable(const fs::path& file) {
  std::error_code ec;
  if (fs::is_regular_file(fs::symlink_status(file, ec)))
    fs::permissions(file, fs::perms::owner_write, fs::perm_options::add, ec);
}

void DeleteTree(const fs::path& folder, bool recursive) {
  auto entries = ListFolder(folder);
  if (recursive)
    for (const auto& e : entries)
      if (IsRealFolder(e)) DeleteTree(e.path(), true);
  for (const auto& e : entries) {
    if (IsRealFolder(e)) continue;
    MakeWritable(e.path());
    fs::remove(e.path());
  }
  fs::remove(folder);  // fails while a subfolder is left
}

void CopyEntry(const fs::directory_entry& source, const fs::path& target) {
  std::error_code ec;
  auto targetStatus = fs::symlink_status(target, ec);
  // Never write through a link that stands at the destination.
  if (fs::is_symlink(targetStatus)) fs::remove(target);
  if (fs::is_symlink(source.symlink_status())) {
    if (fs::exists(fs::symlink_status(target, ec)) && !fs::is_directory(fs::symlink_status(target, ec)))
      fs::remove(target);
    fs::copy_symlink(source.path(), target);
    return;
  }
  fs::copy_file(source.path(), target, fs::copy_options::overwrite_existing);
}

void CopyTree(const fs::path& source, const std::string& dest) {
  if (!FolderExists(dest)) fs::create_directories(dest);
  auto entries = ListFolder(source);
  for (const auto& e : entries)
    if (!IsRealFolder(e)) CopyEntry(e, PathUtils::CombinePath(dest, e.path().filename().string()));
  for (const auto& e : entries)
    if (IsRealFolder(e)) CopyTree(e.path(), PathUtils::CombinePath(dest, e.path().filename().string()));
}

bool IsSameOrInside(const fs::path& inner, const fs::path& outer) {
  auto o = outer.begin(), i = inner.begin();
  for (; o != outer.end(); ++o, ++i) {
    if (o->empty()) continue;  // trailing separator
    if (i == inner.end() || *i != *o) return false;
  }
  return true;
}

void CollectFiles(const fs::path& folder, std::string_view pattern, bool recursive, std::vector<std::string>& out) {
  std::vector<fs::directory_entry> entries;
  try {
    entries = ListFolder(folder);
  } catch (const std::exception& e) {
    LogUtils::LogException(e);
  }
  for (const auto& e : entries)
    if (IsFileLike(e) && (pattern.empty() || Matches(e.path().filename().string(), pattern)))
      out.push_back((folder / e.path().filename()).string());
  if (!recursive) return;
  for (const auto& e : entries)
    if (IsRealFolder(e)) CollectFiles(folder / e.path().filename(), pattern, true, out);
}

void DeleteMatching(const fs::path& folder, std::string_view pattern, bool recursive) {
  auto entries = ListFolder(folder);
  for (const auto& e : entries)
    if (!IsRealFolder(e) && Matches(e.path().filename().string(), pattern)) {
      std::error_code ignore;
      fs::remove(e.path(), ignore);
    }
  if (!recursive) return;
  for (const auto& e : entries)
    if (IsRealFolder(e)) DeleteMatching(e.path(), pattern, true);
}

std::string WithoutTrailingSlashes(std::string s) {
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

fs::path FullPath(std::string_view path) { return fs::absolute(fs::path(path)).lexically_normal(); }

std::string JoinPath(const std::string_view* parts, std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) {
    std::string part(parts[i]);
    std::replace(part.begin(), part.end(), '\\', '/');
    if (i == 0) {
      if (part.empty() || part.back() != '/') part.push_back('/');
    } else {
      // Only one "/" goes at each place: a part that starts with two keeps one.
      if (!part.empty() && part.front() == '/') part.erase(0, 1);
      if (i + 1 < n) {
        if (!part.empty() && part.back() == '/') part.pop_back();
        part.push_back('/');
      }
    }
    out += part;
  }
  return out;
}

}  // namespace

std::string PathUtils::PersistentDataPath() { return Application::persistentDataPath(); }

std::string PathUtils::TempPath() { return CombinePath(PersistentDataPath(), "temp"); }

std::string PathUtils::ArchivePath() { return CombinePath(PersistentDataPath(), "archive"); }

std::string PathUtils::StreamingAssetsWWWPath() { return Application::streamingAssetsPath() + "/"; }

std::string PathUtils::MethodLibraryPath() { return CombinePath(StreamingAssetsWWWPath(), "RuntimeLibrary"); }

std::string PathUtils::AssetsPath() { return Application::Settings().dataPath; }

std::string PathUtils::ResBasePath() { return CombinePath(AssetsName, "ResBase"); }

std::string PathUtils::CombinePath(std::initializer_list<std::string_view> paths) {
  return JoinPath(paths.begin(), paths.size());
}

std::string PathUtils::CombinePath(const std::vector<std::string>& paths) {
  std::vector<std::string_view> views(paths.begin(), paths.end());
  return JoinPath(views.data(), views.size());
}

bool PathUtils::IsSafeRelativeName(std::string_view name) {
  // Read as CombinePath joins it: "\\" is a separator. ":" is a name character, but a
  // drive letter would make the name absolute on some systems.
  if (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0]))) return false;
  std::string joined(name);
  std::replace(joined.begin(), joined.end(), '\\', '/');
  std::replace(joined.begin(), joined.end(), ':', '_');  // the engine's rule refuses every ':'
  return platform::engine::IsSafeRelativeName(joined);
}

std::string PathUtils::GetFileNameFormURL(std::string_view url, bool needNameSuffix) {
  if (url.empty()) return {};
  std::size_t slash = url.find_last_of("/\\");
  std::string_view name = slash == std::string_view::npos ? url : url.substr(slash + 1);
  if (!needNameSuffix) {
    std::size_t dot = name.rfind('.');
    if (dot != std::string_view::npos) name = name.substr(0, dot);
  }
  return std::string(name);
}

void PathUtils::DirectoryCreate(std::string_view dirName, bool recursive) {
  fs::path dir(dirName);
  if (FolderExists(dir)) return;
  // Creating a folder creates its missing parents either way.
  fs::create_directories(dir);
}

void PathUtils::DirectoryCreate(const fs::directory_entry& dir, bool recursive) {
  DirectoryCreate(dir.path().string(), recursive);
}

void PathUtils::DirectoryDelete(std::string_view dirName, bool recursive) {
  fs::path dir(dirName);
  std::error_code ec;
  auto own = fs::symlink_status(dir, ec);
  if (fs::is_symlink(own)) {
    // A link to a folder goes; what it points at stays.
    if (FolderExists(dir)) fs::remove(dir);
    return;
  }
  if (!fs::is_directory(own)) return;
  DeleteTree(dir, recursive);
}

void PathUtils::DirectoryCopy(std::string_view sourceDirName, std::string_view destDirName) {
  fs::path source(sourceDirName);
  if (!FolderExists(source)) return;
  fs::path dest(destDirName);
  if (IsSameOrInside(fs::weakly_canonical(dest), fs::weakly_canonical(source)))
    throw fs::filesystem_error("cannot copy a folder into itself", source, dest,
                               std::make_error_code(std::errc::invalid_argument));
  CopyTree(source, std::string(destDirName));
}

void PathUtils::DirectoryMove(std::string_view sourceDirName, std::string_view destDirName) {
  if (!FolderExists(fs::path(sourceDirName))) return;
  DirectoryCopy(sourceDirName, destDirName);
  DirectoryDelete(sourceDirName, true);
}

std::vector<std::string> PathUtils::GetFilesInDirectory(std::string_view dirName, std::string_view pattern,
                                                        bool recursive) {
  std::vector<std::string> out;
  if (dirName.empty() || !FolderExists(fs::path(dirName))) return out;
  CollectFiles(FullPath(dirName), pattern, recursive, out);
  return out;
}

std::vector<std::string> PathUtils::GetFilesInDirectory(const fs::directory_entry& dir, std::string_view pattern,
                                                        bool recursive) {
  return GetFilesInDirectory(dir.path().string(), pattern, recursive);
}

std::vector<std::string> PathUtils::GetMultiFilesInDirectory(std::string_view dirName,
                                                             const std::vector<std::string>& patterns,
                                                             bool recursive) {
  std::vector<std::string> out;
  for (const auto& pattern : patterns) {
    auto files = GetFilesInDirectory(dirName, pattern, recursive);
    out.insert(out.end(), files.begin(), files.end());
  }
  return out;
}

std::vector<std::string> PathUtils::GetMultiFilesInDirectory(const fs::directory_entry& dir,
                                                             const std::vector<std::string>& patterns,
                                                             bool recursive) {
  return GetMultiFilesInDirectory(dir.path().string(), patterns, recursive);
}

void PathUtils::DeleteFilesInDirectory(std::string_view dirName, std::string_view pattern, bool recursive) {
  if (dirName.empty() || !FolderExists(fs::path(dirName)) || IsBlank(pattern)) return;
  DeleteMatching(fs::path(dirName), pattern, recursive);
}

void PathUtils::DeleteFilesInDirectory(const fs::directory_entry& dir, std::string_view pattern, bool recursive) {
  DeleteFilesInDirectory(dir.path().string(), pattern, recursive);
}

bool PathUtils::IsDirectory(std::string_view path) { return !path.empty() && FolderExists(fs::path(path)); }

std::string PathUtils::MakeRelativePath(std::string_view fromPath, std::string_view toPath) {
  if (fromPath.empty() || toPath.empty()) return {};
  fs::path from = FullPath(fromPath);
  if (!FolderExists(from)) from = from.parent_path();
  std::string fromDir = WithoutTrailingSlashes(from.string());
  if (fromDir.back() != '/') fromDir.push_back('/');

  fs::path to = FullPath(toPath);
  bool toIsFolder = FolderExists(to);
  fs::path toFolder = toIsFolder ? to : to.parent_path();
  std::string toDir = WithoutTrailingSlashes(toFolder.string());

  std::size_t common = 0;
  while (common < fromDir.size() && common < toDir.size() && fromDir[common] == toDir[common]) ++common;
  std::size_t cut = common == 0 ? 0 : fromDir.rfind('/', common - 1) + 1;
  std::string relative;
  for (std::size_t k = cut; k < fromDir.size(); ++k)
    if (fromDir[k] == '/') relative += "../";
  relative += toDir.substr(std::min(cut, toDir.size()));

  if (toIsFolder) return relative;
  std::string name = to.filename().string();
  return relative.empty() ? name : CombinePath(relative, name);
}

}  // namespace orlimet

#pragma once
// The app's folder roots, the one path joiner and folder operations.
// Folder operations let the platform's I/O errors (std::filesystem::filesystem_error) reach
// the caller unless noted; they never follow symbolic links into other folders.

#include <concepts>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace orlimet {

class PathUtils {
 public:
  static constexpr std::string_view AssetsName = "Assets";
  static constexpr std::string_view StreamingAssetsName = "StreamingAssets";

  // Roots, recomputed from the engine's folders on every call.
  static std::string PersistentDataPath();
  static std::string TempPath();                // persistent + "/temp"
  static std::string ArchivePath();             // persistent + "/archive"
  static std::string StreamingAssetsWWWPath();  // packaged folder + "/"
  static std::string MethodLibraryPath();       // packaged folder + "/RuntimeLibrary"
  static std::string AssetsPath();              // the engine's application data path
  static std::string ResBasePath();             // "Assets/ResBase"

  // Parts joined with "/": backslashes become "/", the first part always ends with "/", each
  // later part loses one leading "/", each middle part ends with exactly one "/" (one
  // trailing "/" dropped, then one added), the last keeps its end. No parts give "".
  static std::string CombinePath(std::initializer_list<std::string_view> paths);
  static std::string CombinePath(const std::vector<std::string>& paths);
  template <class... Parts>
    requires(sizeof...(Parts) > 0 && (std::convertible_to<const Parts&, std::string_view> && ...))
  static std::string CombinePath(const Parts&... parts) {
    return CombinePath({std::string_view(parts)...});
  }

  // A name from outside that stays inside the folder CombinePath joins it to (which reads a
  // backslash as "/"): not empty, not absolute, no "." or ".." or empty segment, no NUL, no
  // drive letter before a ":". A ":" elsewhere is a name character.
  static bool IsSafeRelativeName(std::string_view name);

  // The text after the last "/" or backslash; without its extension (from the last ".")
  // when needNameSuffix is false. Empty text gives "".
  static std::string GetFileNameFormURL(std::string_view url, bool needNameSuffix = true);

  // Creates the folder with all missing parents; an existing folder is left alone.
  static void DirectoryCreate(std::string_view dirName, bool recursive = true);
  static void DirectoryCreate(const std::filesystem::directory_entry& dir, bool recursive = true);
  // Deletes the folder: subfolders first when recursive, then its files (read-only ones
  // too), then the folder itself, which fails while a subfolder is left. A missing folder
  // is left alone. Symbolic links are removed, never followed.
  static void DirectoryDelete(std::string_view dirName, bool recursive = true);
  // Copies files (replacing existing ones) and subfolders into the destination, creating it.
  // A missing source does nothing. A destination that is the source or lies inside it is
  // refused with an I/O error. Symbolic links are copied as links.
  static void DirectoryCopy(std::string_view sourceDirName, std::string_view destDirName);
  // DirectoryCopy, then DirectoryDelete of the source, when the source exists.
  static void DirectoryMove(std::string_view sourceDirName, std::string_view destDirName);

  // Full paths of the folder's files matching the wildcard pattern ("*" any run, "?" one
  // character; empty: all), then those of each subfolder, depth first, when recursive. A
  // missing folder gives an empty list; a listing failure is logged and the subfolders are
  // still listed.
  static std::vector<std::string> GetFilesInDirectory(std::string_view dirName, std::string_view pattern,
                                                      bool recursive = true);
  static std::vector<std::string> GetFilesInDirectory(const std::filesystem::directory_entry& dir,
                                                      std::string_view pattern, bool recursive = true);
  // GetFilesInDirectory for each pattern in order; a file matching two patterns is listed twice.
  static std::vector<std::string> GetMultiFilesInDirectory(std::string_view dirName,
                                                           const std::vector<std::string>& patterns,
                                                           bool recursive = true);
  static std::vector<std::string> GetMultiFilesInDirectory(const std::filesystem::directory_entry& dir,
                                                           const std::vector<std::string>& patterns,
                                                           bool recursive = true);
  // Deletes the matching files, ignoring failures; a pattern that is blank does nothing.
  static void DeleteFilesInDirectory(std::string_view dirName, std::string_view pattern, bool recursive = true);
  static void DeleteFilesInDirectory(const std::filesystem::directory_entry& dir, std::string_view pattern,
                                     bool recursive = true);

  static bool IsDirectory(std::string_view path);
  // The relative path from a folder (or a file's folder) to a folder or file.
  static std::string MakeRelativePath(std::string_view fromPath, std::string_view toPath);
};

}  // namespace orlimet

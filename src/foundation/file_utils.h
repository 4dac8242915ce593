#pragma once
// Whole-file reads and writes. A read reaches local files directly and, for a name that is
// no local file, the packaged data folder. Writes, copies, moves and deletions let the
// platform's I/O errors (std::filesystem::filesystem_error) reach the caller.

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/xml_element.h"

namespace orlimet {

class FileUtils {
 public:
  // The whole local file; else the packaged file of that name. A packaged file that is
  // missing or empty gives nullopt. An existing local file that cannot be read throws.
  static std::optional<std::string> ReadFileByBytes(std::string_view name);
  // The local branch alone: nullopt for a missing file.
  static std::optional<std::string> ReadFileByBytesFromLocal(std::string_view fileFullPath);
  // ReadFileByBytes decoded as UTF-8 text (UTF-16 or UTF-32 when a byte-order mark says so;
  // the mark is dropped); "" when there is nothing to read.
  static std::string ReadAllText(std::string_view path);
  // The element tree of the file's text; nullopt for empty text, and for text that does not
  // parse (logged as the name, a blank and the reason).
  static std::optional<XmlElement> ReadXMLFile(std::string_view name);
  // The same for UTF-8 bytes; empty bytes give nullopt, a parse failure is logged.
  static std::optional<XmlElement> ReadXMLFile(std::span<const std::uint8_t> bytes);

  // Copies through one buffer of bufferSize bytes until a read gives nothing.
  static void InternalCopyTo(std::istream& source, std::ostream& destination, long long bufferSize);
  // Names of the folder's own files, except those ending in ".meta"; nullopt for a missing
  // folder.
  static std::optional<std::vector<std::string>> GetDirFileNames(std::string_view dirName);
  static void FileDelete(std::string_view fileName);
  // Creates the destination's folder, then copies over an existing destination.
  static void Copy(std::string_view srcPath, std::string_view destPath);
  // Copy, then deletion of the source, when the source exists.
  static void FileMove(std::string_view sourceName, std::string_view desName);
  // Both write a temp file beside the target and rename it over, creating the folder: a
  // failed write leaves the old file whole. Text is written as UTF-8 without a mark.
  static void WriteAllText(std::string_view path, std::string_view text);
  // Null bytes do nothing at all.
  static void WriteAllBytes(std::string_view path, std::optional<std::string_view> bytes);
  // MD5 of the file's bytes, 32 upper-case hex digits.
  static std::string GenMd5Str(std::string_view path);
};

}  // namespace orlimet

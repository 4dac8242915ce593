#pragma once
// Small file primitives the engine layer and everything above share.

#include <optional>
#include <string>
#include <string_view>

namespace platform::engine {

// Writes bytes to a temp file beside path and renames it over path, creating the folder.
// Throws std::filesystem::filesystem_error (or std::ios_base::failure) on failure; the old
// file is left untouched then.
void WriteFileAtomically(const std::string& path, std::string_view bytes);

// The whole file, or nullopt when it cannot be opened.
std::optional<std::string> ReadWholeFile(const std::string& path);

// A relative name that stays inside the folder it is joined to: not empty, not absolute,
// no "." or ".." segment, no empty segment, no NUL, no backslash, no drive or URL scheme.
bool IsSafeRelativeName(std::string_view name);

}  // namespace platform::engine

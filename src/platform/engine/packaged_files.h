#pragma once
// Reads files of the read-only packaged data folder. Only paths under that folder are
// served: no URL, no absolute path outside it, no ".." segment.

#include <optional>
#include <string>

namespace platform::engine {

class PackagedFiles {
 public:
  // relativeOrFullPath: a path relative to the packaged folder, or a full path that lies
  // inside it. nullopt for anything else or for a file that is not there.
  static std::optional<std::string> Read(const std::string& relativeOrFullPath);
  static bool Exists(const std::string& relativeOrFullPath);
  // The full path for a name inside the packaged folder, or nullopt when it would leave it.
  static std::optional<std::string> Resolve(const std::string& relativeOrFullPath);
};

}  // namespace platform::engine

#pragma once
// The record of a launch under way: written to the disk before a set that has not started
// yet is handed over, and removed once its entry has started. A start that finds it knows
// that the launch never finished (a script error, a crash, a kill, a power cut or a hang),
// and rolls back before anything loads.
//
// Beside the resource folder R: R.launch.json   {"version": <the app version being tried>}

#include <optional>
#include <string>

namespace orlimet {

class LaunchRecord {
 public:
  static std::string Path();
  // Durably: a power cut right after it leaves the record on the disk.
  static void Write(const std::string& version);
  // The version of the launch that did not finish, or nullopt when there is none. A record
  // that does not read is refused with an error line and removed.
  static std::optional<std::string> Read();
  // Durably too: a removed record stays removed after a power cut. Both raise
  // std::filesystem::filesystem_error when the disk refuses.
  static void Remove();

  // The start rolled back to the set before: this process's hand-over of that set is bounded
  // by the launch deadline.
  static void MarkRolledBackAtStart();
  static bool RolledBackAtStart();
};

}  // namespace orlimet

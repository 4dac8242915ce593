#pragma once
// The local resource list "version.json": every downloadable file of the app with its digest
// and size. Read from the resource folder's copy, else the packaged copy; written to the
// resource folder only, atomically.

#include <optional>
#include <string>
#include <vector>

#include "startup/res_info.h"

namespace orlimet {

class ResourceData {
 public:
  // Absent until Load, and when no list could be read.
  const std::optional<std::vector<ResInfo>>& ResourceDatas() const { return resourceDatas_; }

  // Reads the list ("Load version file error!" as a debug line when there is none).
  void Load(const std::string& methodName);
  // The first entry of the same name (letter case counts) takes over the digest and size, or
  // the entry is appended; then the whole list is saved. Without a list read at start-up the
  // list starts with this entry, so what is on disk is never claimed for files it lacks.
  void Update(const ResInfo& resinfo);
  // The same for every entry, then one save: an update set is recorded once, not per file.
  void Apply(const std::vector<ResInfo>& entries);
  // The list as the JSON mapper writes it.
  static std::string ToText(const std::vector<ResInfo>& list);

 private:
  void Save();
  std::optional<std::vector<ResInfo>> resourceDatas_;
};

}  // namespace orlimet

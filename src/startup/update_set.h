#pragma once
// One update is one set. The changed files of a hot-fix are downloaded into a staging folder
// beside the resource folder, verified there as a whole (the script assembly against its
// signature, the asset map as the hand-over reads it), and only then committed: a small
// journal naming the new version and the staged files with their digests is written durably,
// the files are renamed into the resource folder, the local list and the app version are
// written once, and the journal is removed. A start that finds a journal finishes the commit
// before anything reads the resource folder, so a kill or a power loss at any moment leaves
// the previous set or the whole new one; a journal that does not match what is staged is
// dropped whole. Staged files outlive an interruption and are not downloaded again while
// their digest is still the listed one.
//
// A commit keeps the set it replaces until the new one has started: if that fails, the kept
// set is put back. The record of the kept set is renamed before the restore begins, and a
// start that finds it renamed finishes the restore.
//
// Beside the resource folder R (archive/<product>/<configuration version>):
//   R.staging/              the staged files of the set under way, under their listed names
//   R.commit                the journal of a commit under way
//   R.previous/             the files that the commits after the set that last started replaced
//   R.previous.json         the kept set's record: the names those commits added
//   R.restoring.json        the same record while the kept set is being put back
//   R.failed/               a resource folder whose content failed to start, set aside

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "startup/res_info.h"

namespace orlimet {

class ResourceData;

class UpdateSet {
 public:
  static std::string StagingFolder();
  static std::string JournalPath();

  // At start, before the resource folder is read: finishes a commit under way and removes
  // the temp files of writes that a crash cut short.
  static void RecoverAtStart();
  // Finishes a commit whose journal is on disk; datas is the list in memory to bring along
  // (null: the list on disk only). False when there was none, and when the journal is not
  // its staged set's (files gone or changed, damaged, older than the installed content): it
  // is then dropped with the staging folder and an error line, nothing of it applied.
  static bool FinishPending(ResourceData* datas);

  // A staged copy of entry whose digest is the listed one.
  static bool IsStaged(const ResInfo& entry);
  // Puts a downloaded, digest-checked file into the staging folder.
  static void Stage(const ResInfo& entry, std::string_view bytes);
  // Why the set made of the current content and the staged entries cannot be installed;
  // empty when it can.
  static std::string Verify(const std::vector<ResInfo>& entries);
  // Installs the staged entries as one set and records version.
  static void Commit(const std::vector<ResInfo>& entries, const std::string& version, ResourceData& datas);
  // Drops the staging folder.
  static void Discard();

  // After the content of the resource folder failed to start: puts back the set that last
  // started, if a downloaded one was kept, and reloads datas (may be null), the app version
  // and the asset map from it. False when there is none.
  static bool RestorePrevious(ResourceData* datas);
  // After the content of the resource folder started: it is now the set to fall back to.
  static void DropPrevious();
  // After the content of the resource folder failed to start: sets the folder aside (with or
  // without a script assembly: data alone can break the packaged script) so that the
  // packaged content runs with its own asset map, and the next check offers the update again.
  // False when the folder holds no downloaded file, so the failure was the packaged content's.
  static bool SetAsideFailedContent();

  // Tests: called at each step of a commit ("journal", then "kept " + name and "moved " +
  // name) and of a restore ("restored " + name); a hook that throws stands for the process
  // dying there.
  static void SetCommitStepHookForTests(std::function<void(const std::string& step)> hook);
};

}  // namespace orlimet

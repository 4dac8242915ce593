#pragma once
// The one file downloader: streams a body into a staging file in the temp folder and hands
// the finished file over as one byte array. A resumable download keeps two companions
// beside its staging file ("DownloadedLen", "TottleLen"), so a download cut off by the
// network or by the app closing continues with a range request the next time the same file
// (same URL file name, same expected digest) is asked for, in a later run too.
//
// A file with an expected digest is checked against it before it is handed over. The
// staging file is written, and the digest computed, off the main thread as the bytes arrive.
// A caller that installs the file names where it is kept (DownloadLimits::keepAs).

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "foundation/i_manager.h"
#include "platform/http/http_request.h"
#include "startup/i_down_load_manager_log.h"

namespace orlimet {

// Bounds of one download, and where its file is kept; unset ones take the HTTP client's
// defaults.
struct DownloadLimits {
  // The file may not pass this many bytes (negative: no bound): it is handed over in memory.
  std::int64_t maxBytes = -1;
  // Empty: the body is staged in the temp folder and the staging files go at the end. Else
  // the body is staged at this path (the companions beside it), and a finished file whose
  // digest matches stays there: it is written once, and never again to be installed.
  std::string keepAs;
  std::optional<std::chrono::milliseconds> connectTimeout;
  std::optional<std::chrono::milliseconds> timeout;  // the whole request
  long minBytesPerSecond = 0;                         // with lowSpeedTime; 0: the default
  std::chrono::milliseconds lowSpeedTime{0};
};

class DownLoadManager : public IManager, public std::enable_shared_from_this<DownLoadManager> {
 public:
  using CompleteAction = std::function<void(const std::string& url, std::string bytes)>;
  using FailedAction = std::function<void(const std::string& url)>;
  using ProgressAction = std::function<void(std::int64_t downloaded, std::int64_t total)>;

  // The resume record of one download.
  class PreDownLoadInfo {
   public:
    std::int32_t preValue = 0;       // bytes staged and recorded; where the next batch goes
    std::int32_t preBeginValue = 0;  // the resume offset at the start of this download
    std::int32_t tottleValue = 0;    // the file's size as recorded in "TottleLen"
    void Clear() { preValue = preBeginValue = tottleValue = 0; }
  };

  static constexpr std::size_t kStreamFragmentSize = 65536;

  using Limits = DownloadLimits;

  DownLoadManager() = default;

  // The registered manager, or null before registration.
  static std::shared_ptr<DownLoadManager> Singleton();

  // Stores the logger (may be null). The manager must be owned by a shared_ptr.
  std::shared_ptr<DownLoadManager> Init(std::shared_ptr<IDownLoadManagerLog> iLog);

  // Starts a download. For every call exactly one of onComplete(url, bytes) and
  // onFiled(url) follows, once, on the main thread during a later frame; onDownloadProgress
  // any number of times before, never decreasing and never past the total. Returns the
  // request, already sent; null when the URL is not absolute or names no safe staging file
  // (the download then fails in the next frame). A file that passes limits.maxBytes fails at
  // once; so does one that cannot be written (a full disk), and its staging files are
  // dropped, so that a retry once space is free starts afresh. With limits.keepAs, the
  // finished file is at that path when onComplete runs.
  std::shared_ptr<platform::http::HTTPRequest> HttpDownLoad(const std::string& url, CompleteAction onComplete,
                                                            FailedAction onFiled, ProgressAction onDownloadProgress,
                                                            const std::string& fileMD5, bool bResume,
                                                            const Limits& limits = {});

  // Aborts the running download of url; false when none is running.
  bool AbortDownLoad(const std::string& url);
  // Forgets every running request without aborting any.
  void Clear();
  void UnInit() override {}

  // The staging file of a URL: the temp folder joined with the URL's last segment.
  static std::string StagingPathFor(const std::string& url);

  // Tests: every staging write from now on fails with this errno (0: writes work again).
  static void InjectWriteFailureForTests(int error);

 private:
  friend struct DownloadTask;
  // Reads the companions of a staging file; true when the download can continue from it.
  // Otherwise all three files are deleted and the record is zero.
  static bool PreparePreDownLoad(const std::string& tmpFilePath, const std::string& downLoadedPath,
                                 const std::string& tottlePath, const std::string& fileMD5, PreDownLoadInfo& preInfo);

  std::shared_ptr<IDownLoadManagerLog> downLoadLog;
  std::map<std::string, std::shared_ptr<platform::http::HTTPRequest>> mDownLoading;
};

}  // namespace orlimet

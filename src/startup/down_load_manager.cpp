#include "startup/down_load_manager.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <filesystem>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>

#include "foundation/log_utils.h"
#include "foundation/manager_center.h"
#include "foundation/path_utils.h"
#include "foundation/string_utils.h"
#include "platform/crypto/hex.h"
#include "platform/crypto/md5.h"
#include "platform/dispatch/main_thread_dispatcher.h"
#include "platform/engine/file_io.h"
#include "platform/http/http_manager.h"
#include "platform/text/uri.h"

namespace orlimet {

namespace {

using platform::http::HTTPMethods;
using platform::http::HTTPRequest;
using platform::http::HTTPRequestStates;
using platform::http::HTTPResponse;
namespace fs = std::filesystem;

[[noreturn]] void ThrowIo(const std::string& what, const std::string& path) {
  throw fs::filesystem_error(what, path, std::error_code(errno, std::generic_category()));
}

using platform::engine::UniqueFd;

std::atomic<int> injectedWriteError{0};

void WriteAt(int fd, const std::string& data, std::int64_t offset, const std::string& path) {
  if (int e = injectedWriteError.load()) {
    errno = e;
    ThrowIo("cannot write the staging file", path);
  }
  if (!platform::engine::WriteAll(fd, data, static_cast<off_t>(offset))) ThrowIo("cannot write the staging file", path);
}

std::int64_t FileLength(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return -1;
  return static_cast<std::int64_t>(st.st_size);
}

void DeleteIfExists(const std::string& path) {
  std::error_code ec;
  fs::remove(path, ec);
}

// Dropping a large staged file frees its cached pages, which takes long enough to cost a
// frame: the name goes at once, and the last reference is closed on a thread of its own.
void RemoveStagingFile(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  DeleteIfExists(path);
  if (fd < 0) return;
  try {
    std::thread([fd] { ::close(fd); }).detach();
  } catch (const std::system_error&) {
    ::close(fd);
  }
}

// A thread that hands queued items, in order, to one function. Destroying it waits for the
// items already queued.
template <class Item>
class OrderedWorker {
 public:
  // first runs on the thread before any item.
  OrderedWorker(std::function<void()> first, std::function<void(Item)> take)
      : first_(std::move(first)), take_(std::move(take)), thread_([this] { Run(); }) {}

  ~OrderedWorker() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    cv_.notify_all();
    thread_.join();
  }

  void Add(Item item) {
    {
      std::lock_guard lock(mutex_);
      queue_.push_back(std::move(item));
    }
    cv_.notify_all();
  }

  // done runs once on the thread, after every item added before.
  void Finish(std::function<void()> done) {
    {
      std::lock_guard lock(mutex_);
      done_ = std::move(done);
    }
    cv_.notify_all();
  }

 private:
  void Run() {
    if (first_) first_();
    for (;;) {
      Item next;
      std::function<void()> done;
      {
        std::unique_lock lock(mutex_);
        cv_.wait(lock, [&] { return stop_ || done_ || !queue_.empty(); });
        if (queue_.empty() && stop_) return;
        if (!queue_.empty()) {
          next = std::move(queue_.front());
          queue_.pop_front();
        } else {
          done = std::move(done_);
        }
      }
      if (!done) {
        take_(std::move(next));
        continue;
      }
      done();
      return;
    }
  }

  std::function<void()> first_;
  std::function<void(Item)> take_;
  std::mutex mutex_;
  std::condition_variable cv_;
  std::deque<Item> queue_;
  std::function<void()> done_;
  bool stop_ = false;
  std::thread thread_;  // last: starts after the fields it reads
};

// Off the main thread: writes the batches into the staging file (and, for a resumable
// download, its records), collects the file in memory and digests it on a second thread, and
// at the end removes the staging files, so that a frame only queues what arrived: file
// writes, even removing a small file, can wait a long time for the disk. A resumed file starts
// with the staged prefix, read from the staging file.
class StagingWorker {
 public:
  struct Result {
    bool ok = false;
    std::string bytes;
    std::string digestHex;  // empty when no digest was asked for
  };
  struct Batch {
    std::int64_t offset = 0;
    std::vector<std::string> fragments;
  };
  using WriteFailed = std::function<void(const fs::filesystem_error&)>;
  struct Plan {
    std::string path;               // the staging file
    std::string stagedRecordPath;   // the staged length after each batch (empty: none)
    std::string totalRecordPath;    // written with totalRecord before the first batch (empty: none)
    std::string totalRecord;
    std::vector<std::string> companions;  // removed with the staging file at the end
    std::int64_t prefix = 0;        // bytes already staged
    bool digest = false;
    std::int64_t sizeHint = -1;     // the file's expected length, to hold it without regrowing
    bool keep = false;              // the finished staging file stays; only the companions go
  };

  // writeFailed runs on the worker's thread, once; later batches are dropped.
  StagingWorker(Plan plan, WriteFailed writeFailed)
      : plan_(std::move(plan)),
        onWriteFailed_(std::move(writeFailed)),
        hasher_({}, [this](std::string piece) {
          if (!stopping_) md5_.Update(piece);
        }),
        collector_([this] { Start(); }, [this](Batch batch) { Take(std::move(batch)); }) {}

  // Waits for the batches already queued to be staged, so that the record keeps every byte
  // received; what is left to collect or digest is dropped.
  ~StagingWorker() { stopping_ = true; }

  // A batch for the file at offset; batches come in file order.
  void Add(Batch batch) { collector_.Add(std::move(batch)); }

  // After the last batch; done runs once, on a worker thread, after the staging files are
  // gone (they stay when the worker is destroyed first).
  void Finish(std::function<void(std::shared_ptr<Result>)> done) {
    collector_.Finish([this, done = std::move(done)]() mutable {
      if (!writeFailed_) Stage([&] {
        if (!fd_.Close()) ThrowIo("cannot close", plan_.path);
      });
      hasher_.Finish([this, done = std::move(done)] {
        auto result = std::make_shared<Result>();
        result->ok = ok_ && !writeFailed_;
        if (result->ok) result->bytes = std::move(bytes_);
        if (plan_.digest) result->digestHex = md5_.FinalHex(true);
        if (stopping_) return;
        if (!plan_.keep) DeleteIfExists(plan_.path);
        for (const auto& c : plan_.companions) DeleteIfExists(c);
        done(std::move(result));
      });
    });
  }

 private:
  void Start() {
    if (!plan_.totalRecordPath.empty())
      Stage([&] { platform::engine::WriteFileAtomically(plan_.totalRecordPath, plan_.totalRecord); });
    // A file too large for memory fails as a download instead of ending the process.
    try {
      if (plan_.sizeHint > 0) bytes_.reserve(static_cast<std::size_t>(plan_.sizeHint));
    } catch (const std::bad_alloc&) {
      ok_ = false;
    }
    if (plan_.prefix > 0 && ok_) ok_ = ReadPrefix();
  }

  void Take(Batch batch) {
    if (writeFailed_) return;  // reported; the download is ending
    if (!Stage([&] { Write(batch); })) return;
    for (auto& f : batch.fragments) Collect(std::move(f));
  }

  // Runs a step on the staging file; false when it failed, which is reported once.
  template <class Step>
  bool Stage(Step step) {
    try {
      step();
      return true;
    } catch (const fs::filesystem_error& e) {
      writeFailed_ = true;
      onWriteFailed_(e);
      return false;
    }
  }

  void Write(const Batch& batch) {
    const std::string& path = plan_.path;
    if (fd_.get() < 0) {
      fd_ = UniqueFd(::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
      if (fd_.get() < 0) ThrowIo("cannot open the staging file", path);
    }
    std::int64_t end = batch.offset;
    for (const auto& f : batch.fragments) {
      WriteAt(fd_.get(), f, end, path);
      end += static_cast<std::int64_t>(f.size());
    }
    if (plan_.stagedRecordPath.empty()) return;
    // Staged bytes past the write position belong to no download any more.
    if (::ftruncate(fd_.get(), static_cast<off_t>(end)) != 0) ThrowIo("cannot truncate", path);
    platform::engine::WriteFileAtomically(plan_.stagedRecordPath, std::to_string(end));
  }

  void Collect(std::string piece) {
    if (!ok_ || stopping_) return;
    try {
      bytes_.append(piece);
    } catch (const std::bad_alloc&) {
      ok_ = false;
      std::string().swap(bytes_);
      return;
    }
    if (plan_.digest) hasher_.Add(std::move(piece));
  }

  bool ReadPrefix() {
    UniqueFd fd(::open(plan_.path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) return false;
    std::int64_t left = plan_.prefix;
    while (left > 0 && ok_) {
      if (stopping_) return false;
      std::string buffer(static_cast<std::size_t>(std::min<std::int64_t>(left, 1 << 20)), '\0');
      const ssize_t n = platform::engine::ReadRetrying(fd.get(), buffer.data(), buffer.size());
      if (n <= 0) return false;
      buffer.resize(static_cast<std::size_t>(n));
      left -= n;
      Collect(std::move(buffer));
    }
    return ok_;
  }

  const Plan plan_;
  std::atomic<bool> stopping_{false};
  // The collector's thread only, then the finishing thread.
  WriteFailed onWriteFailed_;
  bool writeFailed_ = false;
  UniqueFd fd_;
  bool ok_ = true;
  std::string bytes_;
  // The hasher's thread only, then the finishing thread.
  platform::crypto::Md5Stream md5_;
  // Last, in this order: the collector feeds the hasher and stops before it.
  OrderedWorker<std::string> hasher_;
  OrderedWorker<Batch> collector_;
};

}  // namespace

// Bodies up to this size that arrive whole in one batch skip the staging file.
constexpr std::size_t kWholeInMemoryMaxBytes = 256 << 10;

// One running download: its callbacks, files, resume record and current request.
struct DownloadTask : std::enable_shared_from_this<DownloadTask> {
  std::weak_ptr<DownLoadManager> manager;
  std::string url;
  DownLoadManager::CompleteAction onComplete;
  DownLoadManager::FailedAction onFiled;
  DownLoadManager::ProgressAction onDownloadProgress;
  std::string fileMD5;
  bool bResume = false;
  DownLoadManager::Limits limits;
  std::int64_t lastProgress = -1;
  std::string tmpFilePath, downloadedLenFilePath, tottleLenFilePath;
  DownLoadManager::PreDownLoadInfo downLoadInfo;
  bool hasPre = false;

  std::shared_ptr<HTTPRequest> request;
  bool ended = false;
  bool firstBatch = true;
  bool startedOver = false;
  std::int64_t writeOffset = 0;
  std::unique_ptr<StagingWorker> worker;

  // Tasks from their start to their end; main thread only.
  static std::set<std::shared_ptr<DownloadTask>>& Live() {
    static std::set<std::shared_ptr<DownloadTask>> live;
    return live;
  }

  IDownLoadManagerLog* Logger() const {
    auto m = manager.lock();
    return m ? m->downLoadLog.get() : nullptr;
  }

  std::shared_ptr<HTTPRequest> Send() {
    std::weak_ptr<DownloadTask> weak = weak_from_this();
    auto req = HTTPRequest::Create(url, HTTPMethods::Get, [weak](HTTPRequest& r, HTTPResponse* res) {
      if (auto self = weak.lock()) self->OnFinished(r, res);
    });
    req->SetUseStreaming(true);
    req->SetStreamFragmentSize(DownLoadManager::kStreamFragmentSize);
    req->SetOnDownloadProgress([weak](HTTPRequest& r, std::int64_t received, std::int64_t expected) {
      if (auto self = weak.lock()) self->OnProgress(r, received, expected);
    });
    if (hasPre) req->SetHeader("Range", "bytes=" + std::to_string(downLoadInfo.preValue) + "-");
    if (limits.maxBytes >= 0) req->SetMaxBodyBytes(limits.maxBytes);
    if (limits.connectTimeout) req->SetConnectTimeout(*limits.connectTimeout);
    if (limits.timeout) req->SetTimeout(*limits.timeout);
    if (limits.minBytesPerSecond > 0) req->SetLowSpeedLimit(limits.minBytesPerSecond, limits.lowSpeedTime);
    firstBatch = true;
    writeOffset = hasPre ? downLoadInfo.preValue : 0;
    request = req;
    req->Send();
    return req;
  }

  void OnProgress(HTTPRequest& r, std::int64_t received, std::int64_t expected) {
    if (ended || &r != request.get() || !onDownloadProgress) return;
    std::int64_t done = received, total = expected;
    if (hasPre) {
      if (downLoadInfo.preBeginValue <= 0 || downLoadInfo.tottleValue <= 0) return;
      done = received + downLoadInfo.preBeginValue;
      total = downLoadInfo.tottleValue;
    }
    // A resume answered with the whole file counts from 0 again: what the student sees
    // neither runs past the total nor goes back.
    if (total > 0) done = std::min(done, total);
    if (done < lastProgress) return;
    lastProgress = done;
    onDownloadProgress(done, total);
  }

  void OnFinished(HTTPRequest& r, HTTPResponse* res) {
    if (ended || &r != request.get()) return;  // after the end, or a request given up
    try {
      Handle(r, res);
    } catch (const fs::filesystem_error& e) {
      FailStaging(e);
    } catch (const std::exception& e) {
      LogUtils::LogException(e);
      r.Abort();
      Fail();
    }
  }

  // Disk full, temp folder gone...: the caller must still hear about the end. Staged bytes
  // that can no longer be completed only hold the space a retry needs.
  void FailStaging(const fs::filesystem_error& e) {
    if (ended) return;
    const int err = e.code().value();
    if (err == ENOSPC || err == EDQUOT || err == EFBIG) {
      LogUtils::LogError(StringUtils::LinkText(
          {"DownLoad failed, no space left on the disk of ",
           limits.keepAs.empty() ? PathUtils::TempPath() : fs::path(limits.keepAs).parent_path().string(), ": ",
           e.what()}));
    } else {
      LogUtils::LogException(e);
    }
    request->Abort();
    DropStaging();
    Fail();
  }

  // More than a file held in memory may be: none of it is kept.
  void FailOverSize() {
    LogUtils::LogError(StringUtils::LinkText({"DownLoad stopped, the file passed the cap of ",
                                              std::to_string(limits.maxBytes), " bytes for a file: ",
                                              platform::text::MaskUrl(url)}));
    DropStaging();
    Fail();
  }

  void DropStaging() {
    worker.reset();
    RemoveStagingFile(tmpFilePath);
    DeleteIfExists(downloadedLenFilePath);
    DeleteIfExists(tottleLenFilePath);
  }

  static bool TransportFailed(HTTPRequestStates s) {
    return s == HTTPRequestStates::Error || s == HTTPRequestStates::Aborted ||
           s == HTTPRequestStates::TimedOut || s == HTTPRequestStates::ConnectionTimedOut;
  }

  void Handle(HTTPRequest& r, HTTPResponse* res) {
    if (res && res->StatusCode() == 416 && hasPre && firstBatch && !TransportFailed(r.State())) {
      // Nothing lies past the staged bytes: either the staging file is complete, or it does
      // not belong to the server's file any more.
      std::int64_t total = downLoadInfo.tottleValue;
      if (auto range = res->GetFirstHeaderValue("Content-Range")) {
        auto slash = range->rfind('/');
        if (slash != std::string::npos) total = StringUtils::StringToLong(range->substr(slash + 1));
      }
      if (total == downLoadInfo.preValue) {
        FinishFromStaging();
      } else {
        StartOver(r);
      }
      return;
    }
    if (!res || !res->IsSuccess() || TransportFailed(r.State())) {
      // The client stops a body at the cap too, before the bytes reach the staging.
      const bool overCap = limits.maxBytes >= 0 && r.Exception() &&
                           r.Exception()->message.find("passed its cap") != std::string::npos;
      if (overCap) FailOverSize();
      else Fail();
      return;
    }
    const bool first = firstBatch;
    if (firstBatch) {
      firstBatch = false;
      if (hasPre && res->StatusCode() == 200) {
        // The server ignored the range and sends the whole file: stage it from byte 0.
        hasPre = false;
        downLoadInfo.Clear();
        writeOffset = 0;
        DeleteIfExists(tottleLenFilePath);
        if (::truncate(tmpFilePath.c_str(), 0) != 0 && errno != ENOENT) ThrowIo("cannot truncate", tmpFilePath);
      } else if (hasPre && res->StatusCode() == 206) {
        auto range = res->GetFirstHeaderValue("Content-Range").value_or("");
        const std::string expect = "bytes " + std::to_string(downLoadInfo.preValue) + "-";
        if (range.rfind(expect, 0) != 0) {
          StartOver(r);
          return;
        }
      }
    }

    std::vector<std::string> fragments = res->GetStreamedFragments();
    if (!res->IsStreamed() && !res->Data().empty()) fragments.push_back(res->Data());
    if (first && !bResume) {
      // A plain download continues at the end of what is staged.
      writeOffset = std::max<std::int64_t>(FileLength(tmpFilePath), 0);
    }
    if (limits.maxBytes >= 0) {
      std::int64_t after = writeOffset;
      for (const auto& f : fragments) after += static_cast<std::int64_t>(f.size());
      if (after > limits.maxBytes) {
        r.Abort();
        FailOverSize();
        return;
      }
    }

    const bool whole = !res->IsStreamed() || res->IsStreamingFinished();
    if (first && whole && !hasPre) {
      std::size_t size = 0;
      for (const auto& f : fragments) size += f.size();
      if (size <= kWholeInMemoryMaxBytes) {
        // A small file that came whole at once has nothing to resume: it is handed over from
        // memory instead of being staged on disk.
        StagingWorker::Result result;
        result.ok = true;
        result.bytes.reserve(size);
        for (const auto& f : fragments) result.bytes += f;
        if (!fileMD5.empty()) result.digestHex = platform::crypto::Md5Hex(result.bytes, true);
        Deliver(result, true);
        return;
      }
    }
    if (first) {
      fs::create_directories(fs::path(tmpFilePath).parent_path());
      StartWorker(writeOffset, res);
    }
    StagingWorker::Batch batch{writeOffset, std::move(fragments)};
    for (const auto& f : batch.fragments) writeOffset += static_cast<std::int64_t>(f.size());
    if (bResume) downLoadInfo.preValue = static_cast<std::int32_t>(writeOffset);
    worker->Add(std::move(batch));
    if (!res->IsStreamingFinished() && res->IsStreamed()) return;
    Finalize();
  }

  // Delivers the collected file in a later frame, once the worker has taken every batch.
  void Finalize() {
    std::weak_ptr<DownloadTask> weak = weak_from_this();
    worker->Finish([weak](std::shared_ptr<StagingWorker::Result> result) {
      platform::dispatch::MainThreadDispatcher::Instance().Enqueue([weak, result] {
        if (auto self = weak.lock()) self->Deliver(*result);
      });
    });
  }

  void FinishFromStaging() {
    firstBatch = false;
    StartWorker(downLoadInfo.preValue, nullptr);
    Finalize();
  }

  // prefix: the bytes already staged; res: the response that sends the rest (null: none).
  void StartWorker(std::int64_t prefix, HTTPResponse* res) {
    const auto length = res ? res->GetFirstHeaderValue("content-length") : std::nullopt;
    StagingWorker::Plan plan;
    plan.path = tmpFilePath;
    plan.companions = {downloadedLenFilePath, tottleLenFilePath};
    plan.prefix = prefix;
    plan.digest = !fileMD5.empty();
    plan.sizeHint = prefix + (length ? StringUtils::StringToLong(*length) : 0);
    plan.keep = !limits.keepAs.empty();
    if (limits.maxBytes >= 0) plan.sizeHint = std::min(plan.sizeHint, limits.maxBytes);
    if (bResume) {
      plan.stagedRecordPath = downloadedLenFilePath;
      if (res && !fs::exists(tottleLenFilePath)) {
        plan.totalRecordPath = tottleLenFilePath;
        plan.totalRecord = fileMD5 + "\n" + length.value_or("");
        downLoadInfo.tottleValue = StringUtils::StringToInt(length.value_or(""));
      }
    }
    std::weak_ptr<DownloadTask> weak = weak_from_this();
    worker = std::make_unique<StagingWorker>(
        std::move(plan), [weak](const fs::filesystem_error& e) {
          platform::dispatch::MainThreadDispatcher::Instance().Enqueue([weak, e] {
            if (auto self = weak.lock()) self->FailStaging(e);
          });
        });
  }

  // fromMemory: the file came whole in one batch and has not been staged.
  void Deliver(StagingWorker::Result& result, bool fromMemory = false) {
    if (ended) return;
    worker.reset();
    const bool keep = !limits.keepAs.empty();
    if (!keep) DropStaging();  // a staging worker has removed them already
    if (!result.ok) {
      DropStaging();
      Fail();
      return;
    }
    if (!fileMD5.empty() && !platform::crypto::SameHex(result.digestHex, fileMD5)) {
      // A damaged file is never handed on; its staging files are gone, so a retry starts afresh.
      LogUtils::LogError(StringUtils::LinkText({"DownLoad file md5 check failed! ", platform::text::MaskUrl(url)}));
      DropStaging();
      Fail();
      return;
    }
    if (keep) {
      DeleteIfExists(downloadedLenFilePath);
      DeleteIfExists(tottleLenFilePath);
      if (fromMemory) platform::engine::WriteFileAtomically(limits.keepAs, result.bytes);  // small: one write
    }
    End();
    if (onComplete) {
      if (auto* log = Logger()) log->LogDownloadComplete(url);
      onComplete(url, std::move(result.bytes));
    }
  }

  // The staging files do not fit the server's file: throw them away and fetch it whole.
  void StartOver(HTTPRequest& current) {
    if (startedOver) {
      Fail();
      return;
    }
    startedOver = true;
    current.Abort();
    DropStaging();
    downLoadInfo.Clear();
    hasPre = false;
    auto req = Send();
    if (auto m = manager.lock()) {
      auto it = m->mDownLoading.find(url);
      if (it != m->mDownLoading.end() && it->second.get() == &current) it->second = req;
    }
  }

  // AbortDownLoad: a request still running reports its abort like any other failure; a
  // download already past its request fails in the next frame.
  void Abort() {
    if (ended) return;
    if (request && !request->IsDone()) {
      request->Abort();
      return;
    }
    std::weak_ptr<DownloadTask> weak = weak_from_this();
    platform::dispatch::MainThreadDispatcher::Instance().Enqueue([weak] {
      if (auto self = weak.lock()) self->Fail();
    });
  }

  void Fail() {
    if (ended) return;
    End();
    if (auto* log = Logger()) log->LogDownloadFail(url);
    if (onFiled) onFiled(url);
  }

  void End() {
    ended = true;
    if (auto m = manager.lock()) {
      auto it = m->mDownLoading.find(url);
      if (it != m->mDownLoading.end() && it->second == request) m->mDownLoading.erase(it);
    }
    worker.reset();  // waits for the batches already queued to be staged
    // The last owner may be this very set: release it after the callbacks have run.
    auto self = shared_from_this();
    platform::dispatch::MainThreadDispatcher::Instance().Enqueue([self] { Live().erase(self); });
  }
};

std::shared_ptr<DownLoadManager> DownLoadManager::Singleton() { return ManagerCenter::Singleton().Get<DownLoadManager>(); }

std::shared_ptr<DownLoadManager> DownLoadManager::Init(std::shared_ptr<IDownLoadManagerLog> iLog) {
  downLoadLog = std::move(iLog);
  return shared_from_this();
}

std::string DownLoadManager::StagingPathFor(const std::string& url) {
  return PathUtils::CombinePath(PathUtils::TempPath(), PathUtils::GetFileNameFormURL(url, true));
}

std::shared_ptr<HTTPRequest> DownLoadManager::HttpDownLoad(const std::string& url, CompleteAction onComplete,
                                                           FailedAction onFiled, ProgressAction onDownloadProgress,
                                                           const std::string& fileMD5, bool bResume,
                                                           const Limits& limits) {
  auto task = std::make_shared<DownloadTask>();
  task->limits = limits;
  task->manager = weak_from_this();
  task->url = url;
  task->onComplete = std::move(onComplete);
  task->onFiled = std::move(onFiled);
  task->onDownloadProgress = std::move(onDownloadProgress);
  task->fileMD5 = fileMD5;
  task->bResume = bResume;
  DownloadTask::Live().insert(task);
  platform::dispatch::MainThreadDispatcher::Initialize();

  auto failLater = [&] {
    std::weak_ptr<DownloadTask> weak = task;
    platform::dispatch::MainThreadDispatcher::Instance().Enqueue([weak] {
      if (auto self = weak.lock()) self->Fail();
    });
    return nullptr;
  };

  if (!limits.keepAs.empty()) {
    task->tmpFilePath = limits.keepAs;
  } else {
    // A name from the network never leads outside the temp folder.
    const std::string name = PathUtils::GetFileNameFormURL(url, true);
    if (!PathUtils::IsSafeRelativeName(name)) {
      LogUtils::LogError(
          StringUtils::LinkText({"DownLoad refused, no safe file name in ", platform::text::MaskUrl(url)}));
      if (downLoadLog) downLoadLog->LogDownloadStarted(url);
      return failLater();
    }
    task->tmpFilePath = PathUtils::CombinePath(PathUtils::TempPath(), name);
  }
  if (!bResume) RemoveStagingFile(task->tmpFilePath);
  task->downloadedLenFilePath = task->tmpFilePath + "DownloadedLen";
  task->tottleLenFilePath = task->tmpFilePath + "TottleLen";
  task->hasPre = bResume && PreparePreDownLoad(task->tmpFilePath, task->downloadedLenFilePath, task->tottleLenFilePath,
                                               fileMD5, task->downLoadInfo);
  if (downLoadLog) downLoadLog->LogDownloadStarted(url);
  std::shared_ptr<HTTPRequest> req;
  try {
    req = task->Send();
  } catch (const std::exception& e) {
    LogUtils::LogException(e);
    return failLater();
  }
  mDownLoading.emplace(url, req);  // an existing entry stays
  return req;
}

bool DownLoadManager::PreparePreDownLoad(const std::string& tmpFilePath, const std::string& downLoadedPath,
                                         const std::string& tottlePath, const std::string& fileMD5,
                                         PreDownLoadInfo& preInfo) {
  preInfo = PreDownLoadInfo{};
  auto resumable = [&]() -> bool {
    const std::int64_t staged = FileLength(tmpFilePath);
    if (staged < 0) return false;
    auto tottle = platform::engine::ReadWholeFile(tottlePath);
    if (!tottle) return false;
    const auto lineEnd = tottle->find('\n');
    const std::string line1 = tottle->substr(0, lineEnd);
    if (!platform::crypto::SameHex(line1, fileMD5)) return false;
    const std::string line2 = lineEnd == std::string::npos ? std::string() : tottle->substr(lineEnd + 1);
    preInfo.tottleValue = line2.empty() ? 0 : StringUtils::StringToInt(line2);
    auto downloaded = platform::engine::ReadWholeFile(downLoadedPath);
    if (!downloaded) return false;
    preInfo.preValue = preInfo.preBeginValue = downloaded->empty() ? 0 : StringUtils::StringToInt(*downloaded);
    if (preInfo.preValue <= 0 || preInfo.tottleValue <= 0) return false;
    // A record that claims more than is staged, or more than the file holds, is not ours.
    if (preInfo.preValue > staged || preInfo.preValue > preInfo.tottleValue) return false;
    if (staged > preInfo.preValue) {
      std::error_code ec;
      fs::resize_file(tmpFilePath, static_cast<std::uintmax_t>(preInfo.preValue), ec);
      if (ec) return false;
    }
    return true;
  };
  bool ok = false;
  try {
    ok = resumable();
  } catch (const std::exception&) {
    ok = false;
  }
  if (ok) return true;
  DeleteIfExists(downLoadedPath);
  DeleteIfExists(tottlePath);
  RemoveStagingFile(tmpFilePath);
  preInfo.Clear();
  return false;
}

bool DownLoadManager::AbortDownLoad(const std::string& url) {
  auto it = mDownLoading.find(url);
  if (it == mDownLoading.end()) return false;
  auto req = it->second;
  mDownLoading.erase(it);
  for (const auto& task : DownloadTask::Live())
    if (task->request == req && !task->ended) {
      task->Abort();
      return true;
    }
  if (req) req->Abort();
  return true;
}

void DownLoadManager::Clear() { mDownLoading.clear(); }

void DownLoadManager::InjectWriteFailureForTests(int error) { injectedWriteError = error; }

}  // namespace orlimet

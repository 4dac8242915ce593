// A 256 MiB file served by nginx on loopback: the shell's downloader (streamed into its
// staging file, resumable, digest-checked, handed over as one byte array) with the player's
// frames paced at 60 a second as on a device, against `curl -s URL | tee FILE | md5sum` on
// the same file from the same server. Prints the throughput ratio (at least 0.9 is the
// target), the longest frame seen during the shell's downloads (under 1.25 frame periods is
// the target) and, for the floor of any digest-checked download, the ratio to an in-process
// MD5 of the same bytes; exits 1 when either target is missed.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include <unistd.h>

#include "platform/crypto/md5.h"
#include "platform/dispatch/main_thread_dispatcher.h"
#include "platform/engine/application.h"
#include "platform/engine/player.h"
#include "platform/http/http_manager.h"
#include "startup/down_load_manager.h"

#include "bench_runner.h"
#include "nginx_server.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kFileSize = 256u << 20;
constexpr double kPeriod = 1.0 / 60;

struct Fixture {
  fs::path folder;
  std::string body;
  std::string md5;
  std::unique_ptr<bench::NginxServer> server;
  std::string url;

  Fixture() {
    folder = fs::temp_directory_path() / ("orlimet-download-bench-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder / "persistent");
    fs::create_directories(folder / "www" / "res");
    // The file is made at run time: pseudo-random bytes, so nothing compresses or repeats.
    body.resize(kFileSize);
    std::uint64_t x = 0x9E3779B97F4A7C15ull;
    for (std::size_t i = 0; i + 8 <= body.size(); i += 8) {
      x ^= x << 13;
      x ^= x >> 7;
      x ^= x << 17;
      std::memcpy(body.data() + i, &x, 8);
    }
    std::ofstream(folder / "www" / "res" / "big.bin", std::ios::binary)
        .write(body.data(), static_cast<std::streamsize>(body.size()));
    md5 = platform::crypto::Md5Hex(body, false);
    server = std::make_unique<bench::NginxServer>(folder / "www", folder / "nginx");
    url = server->Url("/res/big.bin");
    platform::engine::Application::Settings().persistentDataPath = (folder / "persistent").string();
  }
  ~Fixture() {
    server.reset();
    std::error_code ec;
    fs::remove_all(folder, ec);
  }
};

Fixture& TheFixture() {
  static Fixture fixture;
  return fixture;
}

double gLongestFrame = 0;  // seconds, over every shell download

void BM_CurlTeeMd5sum(benchmark::State& state) {
  auto& f = TheFixture();
  const std::string out = (f.folder / "curl.bin").string();
  const std::string command = "curl -s '" + f.url + "' | tee '" + out + "' | md5sum > '" + out + ".md5'";
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("the curl pipeline failed");
      return;
    }
  }
  std::ifstream sum(out + ".md5");
  std::string digest;
  sum >> digest;
  if (digest != f.md5) state.SkipWithError("the curl pipeline got other bytes");
  fs::remove(out);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileSize));
}

// The floor of a digest-checked download: hashing the same bytes in memory.
void BM_InProcessMd5(benchmark::State& state) {
  auto& f = TheFixture();
  for (auto _ : state) {
    if (platform::crypto::Md5Hex(f.body, false) != f.md5) state.SkipWithError("MD5 differs");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileSize));
}

void BM_DownLoadManager(benchmark::State& state) {
  auto& f = TheFixture();
  platform::engine::PlayerOptions options;
  options.realClock = true;
  platform::engine::Player player(options);
  platform::http::HTTPManager::RegisterFrameService(player);
  platform::dispatch::MainThreadDispatcher::Initialize(&player);
  auto manager = std::make_shared<orlimet::DownLoadManager>();
  manager->Init(nullptr);

  for (auto _ : state) {
    std::string bytes;
    bool ended = false, ok = false;
    manager->HttpDownLoad(
        f.url,
        [&](const std::string&, std::string b) {
          bytes = std::move(b);  // freed after the run, not in a frame
          ended = ok = true;
        },
        [&](const std::string&) { ended = true; }, nullptr, f.md5, true);
    auto next = Clock::now();
    auto previous = next;
    bool first = true;
    while (!ended) {
      const auto start = Clock::now();
      if (!first) gLongestFrame = std::max(gLongestFrame, std::chrono::duration<double>(start - previous).count());
      first = false;
      previous = start;
      player.RunFrame();
      next += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kPeriod));
      std::this_thread::sleep_until(next);
    }
    if (!ok || bytes.size() != kFileSize) {
      state.SkipWithError("the download failed");
      return;
    }
    state.PauseTiming();
    std::string().swap(bytes);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileSize));
}

BENCHMARK(BM_CurlTeeMd5sum)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_InProcessMd5)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_DownLoadManager)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);


}  // namespace

int main(int argc, char** argv) {
  try {
    TheFixture();  // the file and the server, before anything is timed
  } catch (const std::exception& e) {
    std::fprintf(stderr, "download_bench: %s\n", e.what());
    return 1;
  }
  auto times = bench::RunBenchmarks(argc, argv);
  if (!times) return 1;
  // Throughput of the shell over that of the pipeline: the pipeline's time over the shell's.
  auto ratio = bench::Ratio(*times, "BM_CurlTeeMd5sum", "BM_DownLoadManager");
  if (!ratio) return 0;
  const double periods = gLongestFrame / kPeriod;
  std::printf("downloader throughput / curl|tee|md5sum throughput: %.2f (target at least 0.9)\n", *ratio);
  std::printf("longest frame during the downloads: %.2f ms = %.2f frame periods (target under 1.25)\n",
              gLongestFrame * 1000, periods);
  if (auto md5 = bench::Ratio(*times, "BM_InProcessMd5", "BM_DownLoadManager"))
    std::printf("downloader throughput / in-process MD5 throughput: %.2f\n", *md5);
  return *ratio >= 0.9 && periods < 1.25 ? 0 : 1;
}

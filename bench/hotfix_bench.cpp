// A hot-fix of 1,000 small changed files on a device whose local list names 100,000 files:
// the shell's update run (the difference, each file through the resumable downloader into
// staging with its digest checked, then one commit of the set with one write of the list)
// against curl fetching the same 1,000 URLs from the same loopback server in one process.
// The player's frames run back to back: the files go strictly one after the other, and each
// needs a frame of the player, so frames paced at 60 a second would measure the frame rate,
// not the update. Before each run the disk is synced, so that the commit's syncs wait for
// that run's writes only. Prints the ratio of the times (at most 3 is the target).
//
// Then one changed 256 MiB file through the whole update flow of the player (the start scene:
// version check, list, size prompt confirmed, download, set check, commit, hand-over to the
// demo bundle's script) against Debian's nginx on loopback, with frames paced at 60 a second
// as on a device. Prints the bytes the process wrote (write_bytes of /proc/self/io) over the
// file's size (at most 1.1: the file is written once) and the longest frame from the answer
// to the size prompt to the hand-over, the commit included (at most 2 frame periods).
// Exits 1 when a target is missed.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <exception>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bindings/shell_registration.h"
#include "config/game_config.h"
#include "foundation/log_utils.h"
#include "foundation/singleton_tessel.h"
#include "foundation/type_registry.h"
#include "native/native_plugins.h"
#include "platform/crash/crash_report_agent.h"
#include "scripthost/client_app.h"
#include "scripthost/client_message_dis_patcher.h"
#include "startup/lancher.h"
#include "startup/lancher_panels.h"
#include "startup/start_scene.h"
#include "foundation/manager_center.h"
#include "platform/crypto/md5.h"
#include "platform/dispatch/main_thread_dispatcher.h"
#include "platform/engine/application.h"
#include "platform/engine/player.h"
#include "platform/http/http_manager.h"
#include "scripthost/method_manager.h"
#include "startup/down_load_manager.h"
#include "startup/update_data.h"
#include "startup/version_upgrade_manager.h"
#include "support/loopback_http_server.h"

#include "bench_runner.h"
#include "nginx_server.h"

namespace {

namespace fs = std::filesystem;
using namespace orlimet;

constexpr int kChanged = 1000;
constexpr int kListed = 100000;
constexpr std::size_t kFileSize = 2048;

std::string Name(int i) { return "files/f" + std::to_string(i) + ".bin"; }

struct Fixture {
  fs::path folder;
  std::unique_ptr<testing_support::LoopbackHttpServer> server;
  std::vector<ResInfo> changed;

  Fixture() {
    folder = fs::temp_directory_path() / ("orlimet-hotfix-bench-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder / "packaged" / "Orlimet" / "Config");
    fs::create_directories(folder / "packaged" / "Orlimet" / "Android");
    server = std::make_unique<testing_support::LoopbackHttpServer>();
    std::uint64_t x = 0x9E3779B97F4A7C15ull;
    std::vector<ResInfo> local;
    local.reserve(kListed);
    for (int i = 0; i < kListed; ++i) {
      if (i < kChanged) {
        std::string body(kFileSize, '\0');
        for (auto& c : body) {
          x ^= x << 13;
          x ^= x >> 7;
          x ^= x << 17;
          c = static_cast<char>(x);
        }
        changed.emplace_back(Name(i), platform::crypto::Md5Hex(body, false), static_cast<std::int64_t>(body.size()));
        testing_support::HttpReply reply;
        reply.body = std::move(body);
        server->Route("/res/" + Name(i), std::move(reply));
        local.emplace_back(Name(i), "00000000000000000000000000000000", 1);  // an older version
      } else {
        local.emplace_back(Name(i), platform::crypto::Md5Hex(std::to_string(i), false), 100);
      }
    }
    std::ofstream(folder / "packaged" / "Orlimet" / "Android" / "version.json") << platform::json::ToJson(local);
    std::ofstream(folder / "packaged" / "Orlimet" / "Config" / "game.json")
        << R"({"version":"1.2","apiUrl":")" << server->Url("") << R"(","showLogFlag":"false","env":"bench","model":"Vesta"})";
    auto& settings = platform::engine::Application::Settings();
    settings.streamingAssetsPath = (folder / "packaged").string();

  }

  // Each run writes into folders of its own: files deleted just before would slow down
  // the creation of new ones on some file systems, and neither side should pay for that.
  std::string CurlConfig(int run) const {
    const fs::path config = folder / ("curl-" + std::to_string(run) + ".config");
    std::ofstream urls(config);
    for (const auto& c : changed)
      urls << "url = \"" << server->Url("/res/" + c.name) << "\"\noutput = \""
           << (folder / ("curl-" + std::to_string(run)) / c.name).string() << "\"\n";
    return config.string();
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

void BM_CurlSameFiles(benchmark::State& state) {
  auto& f = TheFixture();
  int run = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const std::string command = "curl -s --create-dirs -K '" + f.CurlConfig(run++) + "'";
    ::sync();
    state.ResumeTiming();
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("curl failed");
      return;
    }
  }
}

void BM_HotFix(benchmark::State& state) {
  auto& f = TheFixture();
  platform::engine::PlayerOptions options;
  options.realClock = true;
  platform::engine::Player player(options);
  platform::http::HTTPManager::RegisterFrameService(player);
  platform::dispatch::MainThreadDispatcher::Initialize(&player);
  int run = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const fs::path persistent = f.folder / ("persistent-" + std::to_string(run++));
    fs::create_directories(persistent / "temp");
    platform::engine::Application::Settings().persistentDataPath = persistent.string();
    ManagerCenter::ResetForTests();
    auto& center = ManagerCenter::Singleton();
    center.Add(std::make_shared<MethodManager>(nullptr, "Orlimet"));
    center.Add(std::make_shared<GameConfig>("Orlimet"));
    auto downloader = std::make_shared<DownLoadManager>();
    center.Add(downloader->Init(nullptr));
    auto manager = std::make_shared<VersionUpgradeManager>();  // reads the 100,000-entry list
    center.Add(manager);
    auto hotfix = std::make_shared<UpdateData>();
    hotfix->updateType = 3;
    hotfix->version = "1.2.3.4";
    hotfix->resourceUrl = f.server->Url("/res/version.json");
    manager->SetUpdateInfo(VersionUpgradeManager::UpdateList{hotfix});
    ::sync();  // the commit's disk syncs then wait for this run's writes, not for earlier ones
    state.ResumeTiming();

    bool ended = false, ok = false;
    auto queue = manager->GetNeedUpdate(f.changed);
    manager->UpdateResource(
        queue, hotfix->version, [&] { ended = ok = true; }, [&](const std::string&) { ended = true; }, nullptr);
    while (!ended) {
      player.RunFrame();
      std::this_thread::yield();  // the transfer threads get the core when they need it
    }
    if (!ok || queue->size() != 0) {
      state.SkipWithError("the hot-fix failed");
      return;
    }
  }
  ManagerCenter::ResetForTests();
}

constexpr std::size_t kBigSize = 256u << 20;
constexpr double kPeriod = 1.0 / 60;

// The bytes this process has caused to be written to storage so far.
std::int64_t WrittenBytes() {
  std::ifstream io("/proc/self/io");
  std::string key;
  std::int64_t value = 0;
  while (io >> key >> value)
    if (key == "write_bytes:") return value;
  return -1;
}

// The demo bundle asking nginx, which answers the check with a hot-fix whose list names one
// changed 256 MiB file.
struct BigFixture {
  fs::path folder;
  std::unique_ptr<bench::NginxServer> server;

  BigFixture() {
    folder = fs::temp_directory_path() / ("orlimet-hotfix-big-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder / "www" / "res");
    // Pseudo-random bytes, so nothing compresses or repeats.
    platform::crypto::Md5Stream md5;
    {
      std::ofstream out(folder / "www" / "res" / "big.bin", std::ios::binary);
      std::string chunk(1 << 20, '\0');
      std::uint64_t x = 0x9E3779B97F4A7C15ull;
      for (std::size_t done = 0; done < kBigSize; done += chunk.size()) {
        for (std::size_t i = 0; i + 8 <= chunk.size(); i += 8) {
          x ^= x << 13;
          x ^= x >> 7;
          x ^= x << 17;
          std::memcpy(chunk.data() + i, &x, 8);
        }
        md5.Update(chunk);
        out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
      }
    }
    std::ofstream(folder / "www" / "res" / "version.json")
        << R"([{"name":"big.bin","md5":")" << md5.FinalHex(false) << R"(","size":)" << kBigSize << "}]";
    // The answer names the list on the server that serves it.
    const std::string answer =
        R"({"code":0,"msg":"ok","requestId":"r","data":[{"updateType":3,"launchType":0,"version":"1.0.3.4",)"
        R"("setupUrl":"","resourceUrl":"http://$host:$server_port/res/version.json","dec":""}]})";
    server = std::make_unique<bench::NginxServer>(
        folder / "www", folder / "nginx",
        "    location = /student/version/check {\n      default_type application/json;\n      return 200 '" +
            answer + "';\n    }");
    fs::copy(ORLIMET_DEMO_BUNDLE_DIR, folder / "packaged", fs::copy_options::recursive);
    std::ofstream(folder / "packaged" / "Orlimet" / "Config" / "game.json")
        << R"({"version":"1.0","apiUrl":")" << server->Url("") << R"(","showLogFlag":"false","env":"bench","model":"Vesta"})";
  }
  ~BigFixture() {
    server.reset();
    std::error_code ec;
    fs::remove_all(folder, ec);
  }
};

void ResetShell() {
  platform::http::HTTPManager::ResetForTests();
  platform::dispatch::MainThreadDispatcher::Instance().ResetForTests();
  ManagerCenter::ResetForTests();
  LogUtils::ResetForTests();
  platform::crash::CrashReportAgent::ResetForTests();
  SingletonTessel<ClientApp>::ResetForTests();
  SingletonTessel<Client::NativePlugins>::ResetForTests();
  ClientMessageDisPatcher::Singleton = {};
}

double gBigWritten = -1;       // bytes written over the file's size
double gBigLongestFrame = -1;  // seconds

void BM_HotFix256MiB(benchmark::State& state) {
  static std::unique_ptr<BigFixture> fixture;
  try {
    if (!fixture) fixture = std::make_unique<BigFixture>();
  } catch (const std::exception& e) {  // no nginx, say
    state.SkipWithError(e.what());
    return;
  }
  auto& f = *fixture;
  int run = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const fs::path persistent = f.folder / ("persistent-" + std::to_string(run++));
    fs::create_directories(persistent);
    auto& settings = platform::engine::Application::Settings();
    settings.persistentDataPath = persistent.string();
    settings.streamingAssetsPath = (f.folder / "packaged").string();
    ResetShell();
    ::sync();
    state.ResumeTiming();

    const std::int64_t writtenBefore = WrittenBytes();
    double longest = 0;
    bool installed = false;
    {
      platform::engine::PlayerOptions options;
      options.realClock = true;
      platform::engine::Player player(options);
      RegisterShell(TypeRegistry::Instance(), player);
      RegisterStartScene(player);
      player.LoadScene("Start");
      auto lancher = player.scene().FindObjectOfType<Lancher>();
      bool confirmed = false;
      auto next = std::chrono::steady_clock::now();
      auto previous = next;
      const auto giveUp = next + std::chrono::minutes(2);
      while (lancher && lancher->status() != Lancher::UpdateStatus::Updated && next < giveUp) {
        const auto start = std::chrono::steady_clock::now();
        if (confirmed) longest = std::max(longest, std::chrono::duration<double>(start - previous).count());
        previous = start;
        player.RunFrame();
        if (!confirmed) {
          // The student answers the size prompt as soon as it is up.
          auto prompt = player.scene().FindObjectOfType<HotfixUpdatePanel>(true);
          if (prompt && prompt->gameObject()->activeInHierarchy() && prompt->mConfirm) {
            prompt->mConfirm->onClick()->Invoke();
            confirmed = true;
            previous = std::chrono::steady_clock::now();
          }
        }
        next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(kPeriod));
        std::this_thread::sleep_until(next);
      }
      // The frame that handed over counts too.
      longest = std::max(longest, std::chrono::duration<double>(std::chrono::steady_clock::now() - previous).count());
      std::error_code ec;
      installed = lancher && lancher->status() == Lancher::UpdateStatus::Updated && confirmed &&
                  fs::file_size(persistent / "archive" / "Orlimet" / "1.0" / "big.bin", ec) == kBigSize;
    }
    ResetShell();  // after the player: it destroys the hosts while the registry holds the managers
    if (!installed) {
      state.SkipWithError("the 256 MiB hot-fix was not installed");
      return;
    }
    gBigWritten = static_cast<double>(WrittenBytes() - writtenBefore) / static_cast<double>(kBigSize);
    gBigLongestFrame = std::max(gBigLongestFrame, longest);
    state.PauseTiming();
    std::error_code ec;
    fs::remove_all(persistent, ec);
    state.ResumeTiming();
  }
}

BENCHMARK(BM_CurlSameFiles)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_HotFix)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_HotFix256MiB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  auto times = bench::RunBenchmarks(argc, argv);
  if (!times) return 1;
  bool met = true;
  if (auto ratio = bench::Ratio(*times, "BM_HotFix", "BM_CurlSameFiles")) {
    std::printf("hot-fix of 1,000 files / curl of the same files: %.2f (target at most 3)\n", *ratio);
    met = met && *ratio <= 3;
  }
  if (gBigWritten >= 0) {
    const double periods = gBigLongestFrame / kPeriod;
    std::printf("bytes written for a 256 MiB hot-fix / file size: %.2f (target at most 1.1)\n", gBigWritten);
    std::printf("longest frame during a 256 MiB hot-fix: %.2f frame periods (target at most 2)\n", periods);
    met = met && gBigWritten <= 1.1 && periods <= 2;
  }
  return met ? 0 : 1;
}

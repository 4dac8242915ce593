// A hot-fix of 1,000 small changed files on a device whose local list names 100,000 files:
// the shell's update run (the difference, each file through the resumable downloader into
// staging with its digest checked, then one commit of the set with one write of the list)
// against curl fetching the same 1,000 URLs from the same loopback server in one process.
// The player's frames run back to back: the files go strictly one after the other, and each
// needs a frame of the player, so frames paced at 60 a second would measure the frame rate,
// not the update. Before each run the disk is synced, so that the commit's syncs wait for
// that run's writes only. Prints the ratio of the times (at most 3 is the target); exits 1
// when it is missed.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "config/game_config.h"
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

BENCHMARK(BM_CurlSameFiles)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_HotFix)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  auto times = bench::RunBenchmarks(argc, argv);
  if (!times) return 1;
  auto ratio = bench::Ratio(*times, "BM_HotFix", "BM_CurlSameFiles");
  if (!ratio) return 0;
  std::printf("hot-fix of 1,000 files / curl of the same files: %.2f (target at most 3)\n", *ratio);
  return *ratio <= 3 ? 0 : 1;
}

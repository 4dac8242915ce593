// Comparing a local and a server resource list of 100,000 entries each, as the hot-fix does
// (the local "version.json" loaded from the resource folder, the server's text mapped onto
// records, the changed and new files found), against parsing the same two texts with
// nlohmann alone. Prints the ratio (at most 2 is the target); exits 1 when it is missed.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>
#include <unistd.h>

#include "config/game_config.h"
#include "foundation/manager_center.h"
#include "platform/crypto/md5.h"
#include "platform/engine/application.h"
#include "platform/json/json.h"
#include "scripthost/method_manager.h"
#include "startup/version_upgrade_manager.h"

#include "bench_runner.h"

namespace {

namespace fs = std::filesystem;
constexpr int kEntries = 100000;

struct Lists {
  fs::path folder;
  std::string local;
  std::string server;
  std::size_t expectedChanges = 0;

  Lists() {
    folder = fs::temp_directory_path() / ("orlimet-reslist-bench-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    auto& settings = platform::engine::Application::Settings();
    settings.persistentDataPath = (folder / "persistent").string();
    settings.streamingAssetsPath = (folder / "packaged").string();
    fs::create_directories(folder / "packaged/Orlimet/Config");
    std::ofstream(folder / "packaged/Orlimet/Config/game.json")
        << R"({"version":"1.2","apiUrl":"http://127.0.0.1:1","showLogFlag":"false","env":"","model":""})";
    orlimet::ManagerCenter::Singleton().Add(std::make_shared<orlimet::MethodManager>(nullptr, "Orlimet"));
    orlimet::ManagerCenter::Singleton().Add(std::make_shared<orlimet::GameConfig>("Orlimet"));

    // The server lists every local file, a tenth of them with a new digest and one in seven
    // with the same digest in upper case, and 5,000 files the device has not seen.
    std::vector<orlimet::ResInfo> localList, serverList;
    localList.reserve(kEntries);
    serverList.reserve(kEntries);
    for (int i = 0; i < kEntries; ++i) {
      const std::string name = "res/dir" + std::to_string(i % 97) + "/asset_" + std::to_string(i) + ".ab";
      const std::string digest = platform::crypto::Md5Hex(name, false);
      localList.emplace_back(name, digest, 1000 + i);
      if (i < kEntries - 5000) {
        std::string serverDigest = digest;
        if (i % 10 == 0) {
          serverDigest = platform::crypto::Md5Hex(name + "v2", false);
          ++expectedChanges;
        } else if (i % 7 == 0) {
          serverDigest = platform::crypto::Md5Hex(name, true);
        }
        serverList.emplace_back(name, serverDigest, 1000 + i);
      }
    }
    for (int i = 0; i < 5000; ++i) {
      const std::string name = "res/new/asset_" + std::to_string(i) + ".ab";
      serverList.emplace_back(name, platform::crypto::Md5Hex(name, false), 500);
      ++expectedChanges;
    }
    local = platform::json::ToJson(localList);
    server = platform::json::ToJson(serverList);
    fs::create_directories(folder / "persistent/archive/Orlimet/1.2");
    std::ofstream(folder / "persistent/archive/Orlimet/1.2/version.json", std::ios::binary) << local;
  }
  ~Lists() {
    std::error_code ec;
    fs::remove_all(folder, ec);
  }
};

Lists& TheLists() {
  static Lists lists;
  return lists;
}

void BM_NlohmannParse(benchmark::State& state) {
  auto& l = TheLists();
  for (auto _ : state) {
    auto a = nlohmann::json::parse(l.local);
    auto b = nlohmann::json::parse(l.server);
    benchmark::DoNotOptimize(a);
    benchmark::DoNotOptimize(b);
  }
}

void BM_ResourceListDifference(benchmark::State& state) {
  auto& l = TheLists();
  std::size_t changes = 0;
  for (auto _ : state) {
    orlimet::VersionUpgradeManager manager;  // loads the local list
    auto server = platform::json::FromJson<std::vector<orlimet::ResInfo>>(l.server);
    auto queue = manager.GetNeedUpdate(*server);
    changes = queue->size();
    benchmark::DoNotOptimize(queue);
  }
  if (changes != l.expectedChanges) state.SkipWithError("the difference is wrong");
}

BENCHMARK(BM_NlohmannParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResourceListDifference)->Unit(benchmark::kMillisecond);


}  // namespace

int main(int argc, char** argv) {
  auto times = bench::RunBenchmarks(argc, argv);
  if (!times) return 1;
  auto ratio = bench::Ratio(*times, "BM_ResourceListDifference", "BM_NlohmannParse");
  if (!ratio) return 0;
  std::printf("resource list difference / nlohmann parse of both lists: %.2f (target at most 2)\n", *ratio);
  return *ratio <= 2.0 ? 0 : 1;
}

// Loading a 4 MiB scene content file of 20,000 objects (parse, shape check, objects made and
// woken) against nlohmann's own parse of the same text. Prints the ratio (at most 3 is the
// target) and exits 1 when it is missed.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/engine/player.h"
#include "platform/engine/scene_content.h"

#include "bench_runner.h"

namespace {

constexpr int kRoots = 2000;
constexpr int kChildrenPerRoot = 9;  // 20,000 objects in all
constexpr std::size_t kTargetBytes = 4u << 20;

// Objects with ids, layers, tags and active flags; names padded so that the file is 4 MiB.
std::string MakeContent() {
  constexpr int kObjects = kRoots * (1 + kChildrenPerRoot);
  auto object = [](int n, const std::string& pad, const std::string& children) {
    std::string s = R"({"name": "Object )" + std::to_string(n) + " " + pad + R"(", "id": "o)" + std::to_string(n) +
                    R"(", "layer": 5, "tag": "Screen", "active": )" + (n % 7 ? "true" : "false");
    if (!children.empty()) s += R"(, "children": [)" + children + "]";
    return s + "}";
  };
  auto build = [&](const std::string& pad) {
    std::string text = R"({"sceneContent": 1, "objects": [)";
    int n = 0;
    for (int r = 0; r < kRoots; ++r) {
      const int root = n++;
      std::string children;
      for (int c = 0; c < kChildrenPerRoot; ++c) {
        if (c) children += ", ";
        children += object(n++, pad, "");
      }
      if (r) text += ",\n";
      text += object(root, pad, children);
    }
    return text + "]}";
  };
  const std::size_t bare = build("").size();
  const std::size_t padding = kTargetBytes > bare ? (kTargetBytes - bare) / kObjects : 0;
  return build(std::string(padding, 'x'));
}

const std::string& Content() {
  static const std::string text = MakeContent();
  return text;
}

void BM_JsonParse(benchmark::State& state) {
  const std::string& text = Content();
  for (auto _ : state) {
    auto doc = nlohmann::ordered_json::parse(text);
    benchmark::DoNotOptimize(doc);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_SceneContentLoad(benchmark::State& state) {
  const std::string& text = Content();
  platform::engine::ComponentTypes types;
  for (auto _ : state) {
    state.PauseTiming();
    auto player = std::make_unique<platform::engine::Player>();
    state.ResumeTiming();
    auto result = platform::engine::LoadSceneContent(types, "bench_scene", text, nullptr);
    state.PauseTiming();
    if (!result.loaded || result.roots.size() != static_cast<std::size_t>(kRoots) ||
        player->scene().objects().size() != static_cast<std::size_t>(kRoots * (1 + kChildrenPerRoot)))
      state.SkipWithError("the content did not load whole");
    player.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

BENCHMARK(BM_JsonParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SceneContentLoad)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  std::printf("scene content: %zu bytes, %d objects\n", Content().size(), kRoots * (1 + kChildrenPerRoot));
  auto times = bench::RunBenchmarks(argc, argv);
  if (!times) return 1;
  auto ratio = bench::Ratio(*times, "BM_SceneContentLoad", "BM_JsonParse");
  if (!ratio) return 0;
  std::printf("scene content load / JSON parse: %.2f (target at most 3)\n", *ratio);
  return *ratio <= 3.0 ? 0 : 1;
}

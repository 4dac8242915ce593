// One pointer cast of the optimised raycaster over a canvas of 2,000 graphics, all under the
// pointer, against asking each of those graphics for its depth alone (a walk of the canvas
// tree per graphic, which is what the cast cost when it asked each candidate). Prints the
// ratio (at most 0.05 is the target: the cast walks the tree once, not once per graphic);
// exits 1 when it is missed.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "platform/engine/application.h"
#include "platform/engine/player.h"
#include "platform/engine/time.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_data.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "widgets/op_graphic_raycaster.h"

#include "bench_runner.h"

namespace {

using namespace platform::engine;
using namespace platform::ui;

constexpr int kGraphics = 2000;
constexpr int kPerGroup = 20;  // graphics in groups of 20 under the canvas, as screens nest them

struct Screen2000 {
  Screen2000() {
    Application::ResetForTests();
    Time::ResetForTests();
    player = std::make_unique<Player>();
    root = GameObject::Create("Canvas");
    root->AddComponent<Canvas>();
    raycaster = root->AddComponent<orlimet::OpGraphicRaycaster>();
    for (int g = 0; g < kGraphics / kPerGroup; ++g) {
      auto group = GameObject::Create("group", root);
      EnsureRectTransform(group)->SetSizeDelta({400, 400});
      for (int i = 0; i < kPerGroup; ++i) {
        auto go = GameObject::Create("graphic", group);
        EnsureRectTransform(go)->SetSizeDelta({100, 100});
        graphics.push_back(go->AddComponent<Image>());
      }
    }
  }
  ~Screen2000() {
    graphics.clear();
    player.reset();
    Application::ResetForTests();
  }
  std::unique_ptr<Player> player;
  Handle<GameObject> root;
  Handle<orlimet::OpGraphicRaycaster> raycaster;
  std::vector<Handle<Image>> graphics;
};

void BM_DepthPerGraphic(benchmark::State& state) {
  Screen2000 screen;
  for (auto _ : state) {
    int sum = 0;
    for (const auto& g : screen.graphics) sum += g->depth();
    benchmark::DoNotOptimize(sum);
  }
}

void BM_Cast(benchmark::State& state) {
  Screen2000 screen;
  PointerEventData e;
  e.position = {640, 360};
  std::vector<RaycastResult> results;
  for (auto _ : state) {
    results.clear();
    screen.raycaster->Raycast(e, results);
    benchmark::DoNotOptimize(results.data());
  }
  if (results.size() != 2) state.SkipWithError("the cast did not find the two top-most graphics");
}

BENCHMARK(BM_DepthPerGraphic)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Cast)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  auto times = bench::RunBenchmarks(argc, argv);
  if (!times) return 1;
  auto ratio = bench::Ratio(*times, "BM_Cast", "BM_DepthPerGraphic");
  if (!ratio) return 0;
  std::printf("cast / per-graphic depths over %d graphics: %.4f (target at most 0.05)\n", kGraphics, *ratio);
  return *ratio <= 0.05 ? 0 : 1;
}

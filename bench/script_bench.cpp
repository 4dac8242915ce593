// (a) One frame's forwarding of Update to 1,000 BaseBehaviour hosts whose script Update does
//     nothing, against a bare loop of protected calls to the same 1,000 Lua functions
//     (target: at most 1.5).
// (b) Reading, verifying, decrypting and loading a 4 MiB script assembly through
//     MethodManager::Init, against the same decryption alone plus the same chunk load alone
//     (target: at most 1.2).
// Prints both ratios (each side's fastest repetition); exits 1 when a target is missed.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bindings/bindings.h"
#include "build_settings.h"
#include "config/game_config.h"
#include "foundation/log_utils.h"
#include "foundation/manager_center.h"
#include "foundation/timer_manager.h"
#include "foundation/type_registry.h"
#include "platform/crypto/aes.h"
#include "platform/crypto/script_pack.h"
#include "platform/engine/application.h"
#include "platform/engine/file_io.h"
#include "platform/engine/player.h"
#include "platform/script/binder.h"
#include "scripthost/base_behaviour.h"
#include "scripthost/method_manager.h"

namespace {

namespace fs = std::filesystem;
using namespace orlimet;

constexpr int kHosts = 1000;

void Write(const fs::path& p, const std::string& bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}

// A product folder layout in a temp folder, with the assembly installed as the packaged copy.
struct Product {
  fs::path root;
  std::string plain;
  std::string encrypted;
  explicit Product(const std::string& lua) {
    root = fs::temp_directory_path() / ("orlimet-script-bench-" + std::to_string(::getpid()));
    fs::remove_all(root);
    auto& s = platform::engine::Application::Settings();
    s.persistentDataPath = (root / "persistent").string();
    s.streamingAssetsPath = (root / "packaged").string();
    Write(root / "packaged" / "Orlimet" / "Config" / "game.json",
          R"({"version":"1.0","apiUrl":"http://127.0.0.1:1","showLogFlag":"false","env":"bench","model":"Vesta"})");
    plain = lua;
    auto pem = platform::engine::ReadWholeFile(ORLIMET_SOURCE_DIR "/config/demo-script-signing.pem");
    auto packed = platform::crypto::PackScript(lua, build_settings::kAssemblyKey, build_settings::kAssemblyIv,
                                               pem.value_or(""));
    encrypted = packed.bytes;
    Write(root / "packaged" / "Orlimet" / "Android" / "Orlimet.bytes", packed.bytes);
    Write(root / "packaged" / "Orlimet" / "Android" / "Orlimet.bytes.sig", packed.signature);
  }
  ~Product() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
};

std::shared_ptr<MethodManager> Load() {
  ManagerCenter::ResetForTests();
  auto mm = std::make_shared<MethodManager>(nullptr, "Orlimet");
  ManagerCenter::Singleton().Add(mm);
  ManagerCenter::Singleton().Add(std::make_shared<GameConfig>("Orlimet"));
  ManagerCenter::Singleton().Add(std::make_shared<TimerManager>());
  mm->Init();
  return mm;
}

// ---- (a) ----

struct Frame {
  std::unique_ptr<Product> product;
  std::unique_ptr<platform::engine::Player> player;
  std::shared_ptr<MethodManager> mm;
  std::vector<std::shared_ptr<BaseBehaviour>> hosts;
  std::vector<int> fnRefs, objRefs;
};

Frame& SharedFrame() {
  static Frame f = [] {
    Frame f;
    f.product = std::make_unique<Product>(R"(
      local Empty = class("Bench.Empty", HotFixAbsClass)
      function Empty:Instantiate(obj) end
      function Empty:Update() end
      objects = {}
    )");
    f.player = std::make_unique<platform::engine::Player>();
    f.mm = Load();
    lua_State* L = platform::script::detail::DomainAccess::L(*f.mm->AppDomain());
    for (int i = 0; i < kHosts; ++i) {
      auto go = platform::engine::GameObject::Create("host" + std::to_string(i));
      auto host = go->AddComponent<BaseBehaviour>().Lock();
      host->gameObjectList = std::make_shared<HotFixedObject>();
      host->gameObjectList->hotFixedClassName = "Bench.Empty";
      host->Init();
      f.hosts.push_back(host);
      // The same script object and function, for the bare loop.
      auto a = std::dynamic_pointer_cast<platform::script::CrossBindingAdaptorObject>(host->HotFixClass());
      auto obj = a->GetInstance();
      platform::script::detail::PushRef(L, obj.ref());
      lua_pushstring(L, "Update");
      lua_gettable(L, -2);
      f.fnRefs.push_back(luaL_ref(L, LUA_REGISTRYINDEX));
      f.objRefs.push_back(luaL_ref(L, LUA_REGISTRYINDEX));
    }
    f.player->RunFrame(0.25);  // start the hosts
    return f;
  }();
  return f;
}

void BM_BareProtectedCalls(benchmark::State& state) {
  Frame& f = SharedFrame();
  lua_State* L = platform::script::detail::DomainAccess::L(*f.mm->AppDomain());
  for (auto _ : state) {
    for (int i = 0; i < kHosts; ++i) {
      lua_rawgeti(L, LUA_REGISTRYINDEX, f.fnRefs[i]);
      lua_rawgeti(L, LUA_REGISTRYINDEX, f.objRefs[i]);
      if (lua_pcall(L, 1, 0, 0) != LUA_OK) lua_pop(L, 1);
    }
  }
}

void BM_HostForwarding(benchmark::State& state) {
  Frame& f = SharedFrame();
  for (auto _ : state) {
    // As the engine's update pass calls each component.
    for (const auto& host : f.hosts) platform::engine::Guarded([&] { host->Update(); });
  }
}

// ---- (b) ----

std::string BigScript() {
  std::string s = "local T = {}\n";
  s.reserve(4u << 20);
  int i = 0;
  while (s.size() < (4u << 20))
    s += "T[" + std::to_string(i++) + "] = { id = " + std::to_string(i) + ", name = \"item number\", f = function(x) return x + 1 end }\n";
  s += "count = #T\n";
  return s;
}

Product& SharedBigProduct() {
  static Product p(BigScript());
  return p;
}

void BM_DecryptAlonePlusLoadAlone(benchmark::State& state) {
  Product& p = SharedBigProduct();
  for (auto _ : state) {
    auto plain = platform::crypto::AesCbcDecrypt(p.encrypted, build_settings::kAssemblyKey, build_settings::kAssemblyIv);
    auto domain = platform::script::ScriptDomain::Create();
    domain->LoadAssembly(plain, "Orlimet");
    benchmark::DoNotOptimize(domain);
    state.PauseTiming();  // closing the state is not part of either side
    domain.reset();
    state.ResumeTiming();
  }
}

void BM_MethodManagerInit(benchmark::State& state) {
  SharedBigProduct();
  for (auto _ : state) {
    auto mm = Load();
    benchmark::DoNotOptimize(mm);
    state.PauseTiming();
    ManagerCenter::ResetForTests();
    mm.reset();
    state.ResumeTiming();
  }
}

// Repeated, and each side judged by its fastest repetition: the machine may be busy.
BENCHMARK(BM_BareProtectedCalls)->Unit(benchmark::kMicrosecond)->Repetitions(5);
BENCHMARK(BM_HostForwarding)->Unit(benchmark::kMicrosecond)->Repetitions(5);
BENCHMARK(BM_DecryptAlonePlusLoadAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MethodManagerInit)->Unit(benchmark::kMillisecond);

class Reporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> times;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& r : runs)
      if (r.run_type == Run::RT_Iteration && !r.error_occurred) {
        auto [it, fresh] = times.emplace(r.run_name.function_name, r.GetAdjustedRealTime());
        if (!fresh) it->second = std::min(it->second, r.GetAdjustedRealTime());
      }
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  RegisterScriptHost(TypeRegistry::Instance());
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  Reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  auto t = [&](const char* n) { return reporter.times.count(n) ? reporter.times[n] : 0.0; };
  bool ok = true;
  if (t("BM_BareProtectedCalls") > 0 && t("BM_HostForwarding") > 0) {
    double r = t("BM_HostForwarding") / t("BM_BareProtectedCalls");
    std::printf("host forwarding / bare protected calls: %.2f (target at most 1.5)\n", r);
    ok = ok && r <= 1.5;
  }
  if (t("BM_DecryptAlonePlusLoadAlone") > 0 && t("BM_MethodManagerInit") > 0) {
    double r = t("BM_MethodManagerInit") / t("BM_DecryptAlonePlusLoadAlone");
    std::printf("verify + decrypt + load / (decrypt + load): %.2f (target at most 1.2)\n", r);
    ok = ok && r <= 1.2;
  }
  return ok ? 0 : 1;
}

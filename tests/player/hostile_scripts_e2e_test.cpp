// Scripts that misuse the host, each packed as the packaged entry and run by the real player.
// Each file of hostile/ says in its header what the player must write and how it must end:
//   -- expect: <text>   -- reject: <text>   -- exit: <status>   -- args: <player arguments>
//   -- bundle: <name>   (the asset map lists a bundle of that name; the script writes its content)
// Whatever a script does, the player must end by itself, and a sanitizer report fails the run.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "player/player_process.h"
#include "support/engine_fixture.h"

namespace {

namespace fs = std::filesystem;
using namespace player_support;

struct Expectation {
  std::vector<std::string> expect, reject, args, bundles;
  int exit = 0;
};

Expectation ReadHeader(const fs::path& script) {
  Expectation e;
  std::istringstream in(ReadFile(script));
  for (std::string line; std::getline(in, line) && line.rfind("--", 0) == 0;) {
    auto value = [&](const std::string& key) -> std::optional<std::string> {
      const std::string prefix = "-- " + key + ":";
      if (line.rfind(prefix, 0) != 0) return std::nullopt;
      std::string v = line.substr(prefix.size());
      v.erase(0, v.find_first_not_of(' '));
      v.erase(v.find_last_not_of(" \r") + 1);
      return v;
    };
    if (auto v = value("expect")) e.expect.push_back(*v);
    else if (auto v = value("reject")) e.reject.push_back(*v);
    else if (auto v = value("exit")) e.exit = std::stoi(*v);
    else if (auto v = value("bundle")) e.bundles.push_back(*v);
    else if (auto v = value("args")) {
      std::istringstream words(*v);
      for (std::string w; words >> w;) e.args.push_back(w);
    }
  }
  return e;
}

std::vector<std::string> Scripts() {
  std::vector<std::string> names;
  std::istringstream in(HOSTILE_SCRIPTS);
  for (std::string name; std::getline(in, name, ',');)
    if (!name.empty()) names.push_back(name);
  return names;
}

class HostileScript : public ::testing::TestWithParam<std::string> {};

TEST_P(HostileScript, EndsByItselfAsItsHeaderSays) {
  const std::string name = GetParam();
  const Expectation e = ReadHeader(fs::path(HOSTILE_SOURCE_DIR) / (name + ".lua"));
  testing_support::TempDir packaged, persistent;
  const fs::path android = packaged.path() / "Orlimet" / "Android";
  WriteFile(android / "version.json", "[]");
  std::string bundles;
  for (const auto& b : e.bundles) bundles += (bundles.empty() ? "" : ",") + std::string(R"({"bundleName":")") + b + "\"}";
  WriteFile(android / "resourceinfo", R"({"maniFestList":[)" + bundles + R"(],"assetEntryList":[],"methodName":"Orlimet"})");
  WriteFile(android / "Orlimet.bytes", Packed("hostile/" + name, "Orlimet.bytes"));
  WriteFile(android / "Orlimet.bytes.sig", Packed("hostile/" + name, "Orlimet.bytes.sig"));
  // No version server: the packaged content starts at once.
  WriteFile(packaged.path() / "Orlimet" / "Config" / "game.json",
            R"({"version":"1.0","apiUrl":"http://127.0.0.1:9","showLogFlag":"true","env":"test","model":"Vesta"})");

  std::vector<std::string> args = {"--packaged", packaged.str(), "--persistent", persistent.str()};
  bool bounded = false;
  for (const auto& a : e.args) bounded |= a == "--seconds" || a == "--frames";
  if (!bounded) args.insert(args.end(), {"--seconds", "15"});
  args.insert(args.end(), e.args.begin(), e.args.end());
  const Output o = RunPlayer(args, "", false);

  EXPECT_EQ(o.exitCode, e.exit) << o.raw;
  for (const auto& text : e.expect) EXPECT_NE(o.raw.find(text), std::string::npos) << "missing: " << text << "\n" << o.raw;
  for (const auto& text : e.reject) EXPECT_EQ(o.raw.find(text), std::string::npos) << "present: " << text << "\n" << o.raw;
  for (const char* report : {"Sanitizer", "runtime error:"})
    EXPECT_EQ(o.raw.find(report), std::string::npos) << o.raw;
}

INSTANTIATE_TEST_SUITE_P(Player, HostileScript, ::testing::ValuesIn(Scripts()),
                         [](const auto& info) { return info.param; });

}  // namespace

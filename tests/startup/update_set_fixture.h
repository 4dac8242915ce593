#pragma once
// Update sets end to end: the contents a device can hold (the packaged content, and the sets a
// server publishes one after the other), and the check that a start runs exactly one of them
// whole: its files, its list, its app version, its script and its asset map.

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "lancher_flow_fixture.h"
#include "platform/crypto/hex.h"
#include "platform/crypto/md5.h"
#include "platform/json/json.h"
#include "startup/r_asset_map.h"
#include "startup/res_info.h"
#include "startup/update_set.h"
#include "foundation/path_utils.h"

namespace startup_test {

constexpr const char* kDeadServer = "http://127.0.0.1:9";

// What the resource folder holds once a set is installed: every downloaded file, not only
// the ones the set changed. A server publishes the whole list; the device fetches what
// differs.
struct Content {
  std::string name;
  std::string version;  // the hot-fix version; empty for the packaged content
  std::vector<File> files;
  std::string entry;  // the entry script that runs
  std::string home;   // the asset map's bundle of the asset "home"
};

inline std::string MapWithHome(const std::string& bundle) {
  return R"({"maniFestList":[],"assetEntryList":[{"bundleName":")" + bundle +
         R"(","assetName":"home","bundelType":49}],"methodName":"Orlimet"})";
}

inline Content With(Content base, std::string name, std::string version, std::vector<File> changes) {
  base.name = std::move(name);
  base.version = std::move(version);
  for (auto& c : changes) {
    auto it = std::find_if(base.files.begin(), base.files.end(), [&](const File& f) { return f.name == c.name; });
    if (it != base.files.end()) it->content = std::move(c.content);
    else base.files.push_back(std::move(c));
  }
  return base;
}

class UpdateSetFixture : public LancherFlowTest {
 protected:
  void SetUp() override {
    LancherFlowTest::SetUp();
    // The packaged script reads a.txt: a data-only set can make it fail.
    WritePackaged("Orlimet.bytes", Script("checking", "Orlimet.bytes"));
    WritePackaged("Orlimet.bytes.sig", Script("checking", "Orlimet.bytes.sig"));
    packagedContent = {"packaged content", "", {}, "packaged", ""};
    first = {"the first set",
             "1.0.3.4",
             {{"a.txt", "new a"},
              {"Orlimet.bytes", Script("downloaded", "Orlimet.bytes")},
              {"Orlimet.bytes.sig", Script("downloaded", "Orlimet.bytes.sig")},
              {"dir/b.txt", std::string(3000, 'b')},
              {"resourceinfo", MapWithHome("mainui_x")}},
             "downloaded",
             "mainui_x"};
    second = With(first, "the second set", "1.0.5.6",
                  {{"a.txt", "second a"}, {"c.txt", "new in the second set"}, {"resourceinfo", MapWithHome("mainui_y")}});
    second.home = "mainui_y";
    failing = With(second, "the failing set", "1.0.7.8",
                   {{"a.txt", "failing a"},
                    {"Orlimet.bytes", Script("failing", "Orlimet.bytes")},
                    {"Orlimet.bytes.sig", Script("failing", "Orlimet.bytes.sig")},
                    {"d.txt", "new in the failing set"},
                    {"resourceinfo", MapWithHome("mainui_z")}});
    dataOnly = {"the data-only set", "1.0.3.4", {{"a.txt", "poisoned a"}}, "packaged", ""};
  }

  void Publish(const Content& c) {
    RouteCheck(Answer(Entry(3, 0, c.version, server.Url(kListPath))));
    server.Route(kListPath, HttpReply{.body = ListOf(c.files)});
    RouteFiles(c.files);
  }

  // A start without a server: the hand-over comes after the failed check.
  void StartOffline() {
    Configure(kDeadServer, "Vesta");
    Restart();
    EXPECT_TRUE(RunUntil([&] { return HandedOver(); }));
  }
  // A start against the server, the size prompt confirmed when it comes.
  void StartOnline() {
    Configure(server.Url(""), "Vesta");
    Restart();
    EXPECT_TRUE(RunUntil([&] { return HandedOver() || Shown<HotfixUpdatePanel>(); }));
    if (!HandedOver()) Press(Panel<HotfixUpdatePanel>()->mConfirm);
    EXPECT_TRUE(RunUntil([&] { return HandedOver(); }));
  }

  std::string Installed(const std::string& name) const {
    return platform::engine::ReadWholeFile((ResourceFolder() / name).string()).value_or("<none>");
  }

  // Why what runs and what is installed is not c whole; empty when it is. Names of the other
  // contents that c lacks must be absent.
  std::string Mismatch(const Content& c) const {
    std::set<std::string> names;
    for (const Content* other : {&first, &second, &failing, &dataOnly})
      for (const auto& f : other->files) names.insert(f.name);
    std::map<std::string, std::string> want;
    for (const auto& f : c.files) want[f.name] = f.content;
    for (const auto& name : names) {
      const std::string has = Installed(name);
      const std::string expected = want.count(name) ? want[name] : "<none>";
      if (has != expected) return name + " is " + has.substr(0, 40);
    }
    const std::string version = c.version.empty() ? "<none>" : c.version;
    if (Installed("serverVersion") != version) return "serverVersion is " + Installed("serverVersion");
    if (c.version.empty()) {
      if (Installed("version.json") != "<none>") return "a list is installed";
    } else {
      std::optional<std::vector<ResInfo>> list;
      try {
        list = platform::json::FromJson<std::vector<ResInfo>>(Installed("version.json"));
      } catch (const std::exception&) {
      }
      if (!list) return "the list does not read";
      for (const auto& f : c.files) {
        auto it = std::find_if(list->begin(), list->end(), [&](const ResInfo& e) { return e.name == f.name; });
        if (it == list->end() || !platform::crypto::SameHex(it->md5, platform::crypto::Md5Hex(f.content, true)))
          return "the list's entry of " + f.name + " is not the installed file's";
      }
    }
    if (EntrySource() != c.entry) return "the entry that runs is " + EntrySource();
    if (RAssetMap::Singleton()->GetBundelName("home") != c.home)
      return "the asset map's home is " + RAssetMap::Singleton()->GetBundelName("home");
    return {};
  }

  // The one of the contents that runs whole, or a description of the mix.
  std::string Running(const std::vector<const Content*>& candidates) const {
    std::string mixes;
    for (const Content* c : candidates) {
      const std::string why = Mismatch(*c);
      if (why.empty()) return c->name;
      mixes += " / not " + c->name + ": " + why;
    }
    return "a mix" + mixes;
  }

  // The files of c staged whole at this moment.
  std::vector<std::string> StagedWhole(const Content& c) const {
    std::vector<std::string> out;
    for (const auto& f : c.files)
      if (platform::engine::ReadWholeFile(PathUtils::CombinePath(UpdateSet::StagingFolder(), f.name)) == f.content)
        out.push_back(f.name);
    return out;
  }

  std::size_t Fetches(const std::string& name) const { return server.RequestsFor("/res/" + name).size(); }

  Content packagedContent, first, second, failing, dataOnly;
};

}  // namespace startup_test

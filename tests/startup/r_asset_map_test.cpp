#include <gtest/gtest.h>

#include "foundation/manager_center.h"
#include "startup/r_asset_map.h"
#include "support/engine_fixture.h"

using namespace orlimet;
using testing_support::EngineTest;

namespace {

class AssetMapTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ManagerCenter::ResetForTests();
  }
  void TearDown() override {
    ManagerCenter::ResetForTests();
    EngineTest::TearDown();
  }
  std::string Write(const std::string& text) {
    auto path = persistent->path() / "resourceinfo";
    WriteFile(path, text);
    return path.string();
  }
};

TEST(BundleTypeTest, PrefixTable) {
  struct Case {
    const char* name;
    BundleType type;
  } cases[] = {
      {"mainui_home", BundleType::mainui},     {"audiobglevel3_music", BundleType::audiobglevel3},
      {"levelscene_a", BundleType::levelscene}, {"levelscene1_a", BundleType::levelscene1},
      {"MainUI_home", BundleType::shared},     {"mainui", BundleType::shared},
      {"MAX_x", BundleType::MAX},              {"", BundleType::shared},
  };
  for (const auto& c : cases) EXPECT_EQ(RAssetMapData::AssetMapEntry::GetBundleType(c.name), c.type) << c.name;
}

TEST_F(AssetMapTest, SingletonRegistersAnEmptyMapOnce) {
  EXPECT_FALSE(ManagerCenter::Singleton().Get<RAssetMap>());
  auto map = RAssetMap::Singleton();
  EXPECT_EQ(ManagerCenter::Singleton().Get<RAssetMap>(), map);
  EXPECT_EQ(RAssetMap::Singleton(), map);
  EXPECT_TRUE(map->GetAllBundleName().empty());
}

TEST_F(AssetMapTest, LoadsFileAndAnswersLookUps) {
  std::string text =
      R"({"maniFestList":[{"bundleBuildPath":"p/a","bundleName":"mainui_a","Dependencies":["shared_x"]}],)"
      R"("assetEntryList":[{"bundleName":"mainui_a","assetName":"home","bundelType":49},)"
      R"({"bundleName":"mainui_b","assetName":"home","bundelType":49},)"
      R"({"bundleName":"mainui_a","assetName":"menu","bundelType":49},)"
      R"({"bundleName":"loginui_a","assetName":"login","bundelType":49}],"methodName":"Orlimet","extra":1})";
  RAssetMapLoader::Deserialize(Write(text));
  auto map = RAssetMap::Singleton();
  EXPECT_EQ(map->GetBundelName("home"), "mainui_a");  // first entry wins
  EXPECT_EQ(map->GetBundelName("nothing"), "");
  // Stored types are used as read: loginui_a was written as mainui.
  EXPECT_EQ(map->GetBundleByType(BundleType::mainui), (std::vector<std::string>{"mainui_a", "mainui_b", "loginui_a"}));
  EXPECT_EQ(map->GetBundleBuildPath("mainui_a"), "p/a");
  ASSERT_NE(map->GetAllDependencies("mainui_a"), nullptr);
  map->GetAllDependencies("mainui_a")->push_back("more");  // the list itself, not a copy
  EXPECT_EQ(map->GetAllDependencies("mainui_a")->size(), 2u);
  EXPECT_EQ(map->GetAllDependencies("none"), nullptr);
  map->Clear();
  EXPECT_TRUE(map->GetAllBundleName().empty());
  EXPECT_EQ(map->assetMapData.methodName, "");
}

TEST_F(AssetMapTest, BadFilesLeaveTheMapAlone) {
  auto map = RAssetMap::Singleton();
  map->AddAssetEntry(std::make_shared<RAssetMapData::AssetMapEntry>("keep", "mainui_k"));
  struct Case {
    const char* text;
    const char* expectedLog;  // nullptr: nothing logged
  } cases[] = {
      {"", nullptr},
      {"null", "Deserialize resourceinfo Error! path is/"},
      {"{not json", "FAULT/[ClientLog]:"},
      {R"({"assetEntryList":"wrong type"})", "FAULT/[ClientLog]:"},
  };
  for (const auto& c : cases) {
    log->Clear();
    RAssetMapLoader::Deserialize(Write(c.text));
    EXPECT_EQ(map->GetBundelName("keep"), "mainui_k") << c.text;
    if (c.expectedLog)
      EXPECT_EQ(log->Containing(c.expectedLog).size(), 1u) << c.text;
    else
      EXPECT_TRUE(log->lines().empty()) << c.text;
  }
  RAssetMapLoader::Deserialize(persistent->str() + "/missing");
  EXPECT_EQ(map->GetBundelName("keep"), "mainui_k");
}

TEST_F(AssetMapTest, TextFormRoundTripsInFileOrder) {
  auto map = RAssetMap::Singleton();
  platform::engine::AssetBundleManifest manifest;
  manifest.AddBundle("mainui_a", {"shared_x"});
  manifest.AddBundle("gameui_b");
  map->AddManiFestEntry(&manifest, "build/path");
  map->AddManiFestEntry(&manifest, "other/path");  // already listed: kept as they were
  map->AddAssetEntry(std::make_shared<RAssetMapData::AssetMapEntry>("home", "mainui_a"));
  map->AddAssetEntry(std::make_shared<RAssetMapData::AssetMapEntry>("home", "gameui_b"));  // replaces
  map->SetMethodName("Orlimet");
  EXPECT_EQ(map->ToString(),
            R"({"maniFestList":[{"bundleBuildPath":"build/path","bundleName":"mainui_a","Dependencies":["shared_x"]},)"
            R"({"bundleBuildPath":"build/path","bundleName":"gameui_b","Dependencies":[]}],)"
            R"("assetEntryList":[{"bundleName":"gameui_b","assetName":"home","bundelType":48}],"methodName":"Orlimet"})");
}

}  // namespace

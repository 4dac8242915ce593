#include "startup/scene_bundles.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/engine/player.h"
#include "scripthost/method_manager.h"
#include "shell_fixture.h"
#include "startup/r_asset_map.h"

namespace {

using namespace orlimet;
using namespace platform::engine;

// A component whose Awake runs what the case gives it, from inside the bundle's load.
class OnAwake : public Component {
 public:
  static inline std::function<void()> run;
  void Awake() override {
    if (auto r = run) r();
  }
};

class SceneBundlesTest : public startup_test::ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    ComponentTypes::Instance().Type<OnAwake>("OnAwake");
    auto entry = std::make_shared<RAssetMapData::PlatFormManiFestEntry>();
    entry->bundleName = "bundle_r";
    RAssetMap::Singleton()->assetMapData.maniFestList.push_back(entry);
    WriteFile(MethodManager::GetResPath("bundle_r"),
              R"({"sceneContent": 1, "objects": [{"name": "Screen", "components": [{"type": "OnAwake"}]}]})");
  }
  void TearDown() override {
    OnAwake::run = nullptr;
    ShellTest::TearDown();
  }
  int Screens() const {
    int n = 0;
    for (const auto& go : player->scene().objects())
      if (!go->IsDestroyed() && go->name() == "Screen") ++n;
    return n;
  }
};

TEST_F(SceneBundlesTest, ALoadFromInsideItsOwnLoadIsRefusedAndMakesNoCopy) {
  std::string refused;
  bool loadedInAwake = false;
  OnAwake::run = [&] {
    loadedInAwake = SceneBundles::IsLoaded("bundle_r");
    try {
      SceneBundles::Load("bundle_r");
    } catch (const SceneContentError& e) {
      refused = e.what();
    }
  };
  auto roots = SceneBundles::Load("bundle_r");
  ASSERT_TRUE(roots);
  EXPECT_EQ(roots->size(), 1u);
  EXPECT_EQ(Screens(), 1);
  EXPECT_TRUE(loadedInAwake);
  EXPECT_EQ(refused, "the bundle \"bundle_r\" is being loaded: it cannot be loaded again until its load ends");

  EXPECT_TRUE(SceneBundles::Unload("bundle_r"));
  player->RunFrame(0.25);
  EXPECT_EQ(Screens(), 0);
  EXPECT_FALSE(SceneBundles::IsLoaded("bundle_r"));
  // The refusal lasts only while the load runs.
  OnAwake::run = nullptr;
  EXPECT_TRUE(SceneBundles::Load("bundle_r"));
  EXPECT_EQ(Screens(), 1);
}

TEST_F(SceneBundlesTest, AnUnloadFromInsideTheLoadRemovesWhatItMade) {
  bool unloaded = false;
  OnAwake::run = [&] { unloaded = SceneBundles::Unload("bundle_r"); };
  ASSERT_TRUE(SceneBundles::Load("bundle_r"));
  EXPECT_TRUE(unloaded);
  EXPECT_FALSE(SceneBundles::Unload("bundle_r"));
  player->RunFrame(0.25);
  EXPECT_EQ(Screens(), 0);
  EXPECT_FALSE(SceneBundles::IsLoaded("bundle_r"));
}

}  // namespace

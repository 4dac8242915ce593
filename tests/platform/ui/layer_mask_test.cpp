#include <gtest/gtest.h>

#include "platform/ui/layer_mask.h"

using namespace platform::ui;

namespace {

TEST(LayerMaskTest, NamesTheBuiltInLayers) {
  EXPECT_EQ(LayerMask::NameToLayer("UI"), 5);
  EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
  EXPECT_EQ(LayerMask::NameToLayer("Ignore Raycast"), 2);
  EXPECT_EQ(LayerMask::NameToLayer("ui"), -1);  // names are exact
  EXPECT_EQ(LayerMask::NameToLayer(""), -1);    // unnamed layers have no name to find them by
  EXPECT_EQ(LayerMask::LayerToName(5), "UI");
  EXPECT_EQ(LayerMask::LayerToName(3), "");
  EXPECT_EQ(LayerMask::LayerToName(32), "");
  EXPECT_EQ(LayerMask::LayerToName(-1), "");
  EXPECT_EQ(LayerMask::GetMask({"Default", "UI", "nonexistent"}), (1 << 0) | (1 << 5));
}

}  // namespace

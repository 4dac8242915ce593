#include "foundation/tools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>

#include "foundation/global.h"
#include "foundation/string_utils.h"
#include "platform/engine/application.h"
#include "platform/engine/time.h"
#include "support/engine_fixture.h"

namespace {

using orlimet::Tools;
using platform::engine::Color32;

TEST(ToolsBits, BitNumbersUseTheLowFiveBitsAndShiftLogically) {
  struct {
    int src, bit, want;
  } gets[] = {
      {5, 2, 1}, {5, 1, 0}, {5, 34, 1}, {5, 0, 1}, {-1, 31, 1}, {INT32_MIN, 31, 1}, {INT32_MIN, 30, 0}, {1, -32, 1},
  };
  for (const auto& c : gets) EXPECT_EQ(Tools::GetIntSomeBit(c.src, c.bit), c.want) << c.src << " bit " << c.bit;

  int v = 0;
  EXPECT_EQ(Tools::SetIntSomeBit(v, 31, true), INT32_MIN);
  EXPECT_EQ(v, INT32_MIN);
  EXPECT_LT(v, 0);
  EXPECT_EQ(Tools::SetIntSomeBit(v, 33, true), INT32_MIN | 2);
  EXPECT_EQ(Tools::SetIntSomeBit(v, 31, false), 2);
  EXPECT_EQ(Tools::SetIntSomeBit(v, 1, false), 0);
  EXPECT_EQ(v, 0);
}

TEST(ToolsChecks, InputPatterns) {
  struct {
    bool got, want;
    const char* what;
  } cases[] = {
      {Tools::IsEmailValid("a.b-c@x.com"), true, "dots and hyphens before @"},
      {Tools::IsEmailValid("-@x.io"), true, "a hyphen is a literal in the first class"},
      {Tools::IsEmailValid("user@[1.2.3.4]"), true, "bracketed address"},
      {Tools::IsEmailValid("a@mail.x.info"), true, "subdomains"},
      {Tools::IsEmailValid("a@b.c"), false, "one-letter domain end"},
      {Tools::IsEmailValid("a@x.commmm"), false, "six-letter domain end"},
      {Tools::IsEmailValid("a@b"), false, "no dot"},
      {Tools::IsEmailValid("a b@x.com"), false, "blank"},
      {Tools::IsEmailValid(""), false, "empty"},
      {Tools::IsPhoneNumberValid("13812345678"), true, "138"},
      {Tools::IsPhoneNumberValid("12812345678"), false, "second digit 2"},
      {Tools::IsPhoneNumberValid("138123456789"), false, "twelve digits"},
      {Tools::IsPhoneNumberValid("1381234567"), false, "ten digits"},
      {Tools::IsChinese("\xE4\xBD\xA0\xE5\xA5\xBD"), true, "two ideographs"},
      {Tools::IsChinese(""), false, "empty"},
      {Tools::IsChinese("\xE4\xBD\xA0" "a"), false, "with a letter"},
      {Tools::IsChinese("\xE3\x80\x81"), false, "ideographic comma is no ideograph"},
      {Tools::IsChineseOrLetterOrNumber("ab12\xE4\xBD\xA0"), true, "mixed"},
      {Tools::IsChineseOrLetterOrNumber("ab_12"), false, "underscore"},
      {Tools::IsChineseOrLetterOrNumber(""), false, "empty"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

TEST(ToolsDigests, TextAndStreamDigests) {
  EXPECT_EQ(Tools::GetStringMd5("abc"), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(Tools::GetStringMd5("a\xE4\xBD\xA0" "b"), Tools::GetStringMd5("a?b"));
  EXPECT_NE(Tools::GetStringMd5("a\xE4\xBD\xA0" "b"), orlimet::StringUtils::GetMd5Str("a\xE4\xBD\xA0" "b"));

  EXPECT_EQ(Tools::GetMemoryFileHash(nullptr), "");
  std::istringstream stream("xyzabc");
  stream.seekg(3);
  EXPECT_EQ(Tools::GetMemoryFileHash(&stream), "900150983cd24fb0d6963f7d28e17f72");
}

class ToolsEngine : public testing_support::EngineTest {};

TEST_F(ToolsEngine, FileHashAndSize) {
  WriteFile(persistent->path() / "abc.txt", "abc");
  WriteFile(packaged->path() / "p.bin", "abc");
  std::int64_t size = -1;
  EXPECT_EQ(Tools::GetFileHashAndSize((persistent->path() / "abc.txt").string(), size),
            "900150983CD24FB0D6963F7D28E17F72");
  EXPECT_EQ(size, 3);
  size = -1;
  EXPECT_EQ(Tools::GetFileHashAndSize("p.bin", size), "900150983CD24FB0D6963F7D28E17F72");
  EXPECT_EQ(size, 3);
  size = -1;
  EXPECT_EQ(Tools::GetFileHashAndSize((persistent->path() / "missing").string(), size), "");
  EXPECT_EQ(size, 0);
}

TEST(ToolsArrays, MergerArrayReturnsTheOtherItselfForANull) {
  using A = std::shared_ptr<std::vector<int>>;
  A a = std::make_shared<std::vector<int>>(std::vector<int>{1, 2});
  A b = std::make_shared<std::vector<int>>(std::vector<int>{3});
  EXPECT_EQ(Tools::MergerArray<int>(nullptr, nullptr), nullptr);
  EXPECT_EQ(Tools::MergerArray<int>(a, nullptr), a);
  EXPECT_EQ(Tools::MergerArray<int>(nullptr, b), b);
  auto merged = Tools::MergerArray(a, b);
  EXPECT_EQ(*merged, (std::vector<int>{1, 2, 3}));
  EXPECT_NE(merged, a);
}

TEST(ToolsRandom, NoRepeatDraws) {
  auto perm = Tools::GetNoRepeatRandom(1, 5, 5);
  ASSERT_TRUE(perm);
  std::vector<int> sorted = *perm;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (std::vector<int>{1, 2, 3, 4, 5}));

  struct {
    int start, end, n;
  } impossible[] = {{1, 5, 6}, {1, 5, 0}, {5, 1, 1}, {1, 5, -1}};
  for (const auto& c : impossible) EXPECT_EQ(Tools::GetNoRepeatRandom(c.start, c.end, c.n), std::nullopt);
  EXPECT_EQ(Tools::GetNoRepeatRandom(3, 3, 1), (std::vector<int>{3}));

  // The whole range of int: n distinct values without a pool of four billion.
  auto wide = Tools::GetNoRepeatRandom(INT32_MIN, INT32_MAX, 1000);
  ASSERT_TRUE(wide);
  EXPECT_EQ(std::set<int>(wide->begin(), wide->end()).size(), 1000u);
  for (int i = 0; i < 200; ++i) {
    auto some = Tools::GetNoRepeatRandom(10, 14, 3);
    ASSERT_TRUE(some);
    EXPECT_EQ(std::set<int>(some->begin(), some->end()).size(), 3u);
    for (int x : *some) EXPECT_TRUE(x >= 10 && x <= 14) << x;
  }
}

TEST(ToolsRandom, BoundedDraws) {
  EXPECT_EQ(Tools::GetRandom(4, 4), 4);
  EXPECT_EQ(Tools::GetRandom(4.0f, 4.0f), 4.0f);
  for (int i = 0; i < 500; ++i) {
    int x = Tools::GetRandom(-2, 3);
    EXPECT_TRUE(x >= -2 && x < 3) << x;
    float f = Tools::GetRandom(1.0f, 2.0f);
    EXPECT_TRUE(f >= 1.0f && f <= 2.0f) << f;
  }
  EXPECT_THROW(Tools::GetRandom(3, 2), std::out_of_range);
}

TEST(ToolsColour, HexToColor) {
  struct {
    std::string hex;
    Color32 want;
  } cases[] = {
      {"#FF8000", {255, 128, 0, 255}},
      {"#00FF0080", {0, 255, 0, 128}},
      {"#00000000", {0, 0, 0, 0}},
      {"0x#FFFFFF", {255, 255, 255, 255}},
      {"ff8000", {255, 128, 0, 255}},
      {"#abc", {0, 10, 188, 255}},
      {" #FF8000 ", {255, 128, 0, 255}},
      {"0x0x12345678", {0x12, 0x34, 0x56, 0x78}},
  };
  for (const auto& c : cases) EXPECT_EQ(Tools::HexToColor(c.hex), c.want) << c.hex;
  for (std::string bad : {"", "#", "#GG0000", "#1FFFFFFFF", "0X12", "12 34"})
    EXPECT_THROW(Tools::HexToColor(bad), orlimet::FormatError) << bad;
}

TEST(ToolsText, ListToString) {
  EXPECT_EQ(Tools::ListToString(std::vector<int>{1, 2}), "1\r\n2\r\n");
  EXPECT_EQ(Tools::ListToString(std::vector<std::string>{}), "");
  EXPECT_EQ(Tools::ListToString(static_cast<const std::vector<int>*>(nullptr)), "");
  EXPECT_EQ(Tools::ListToString(std::vector<double>{0.5}), "0.5\r\n");
  EXPECT_EQ(Tools::GetPlatformDefines(), "Android");
}

TEST_F(ToolsEngine, LayersReachEveryDescendant) {
  using platform::engine::GameObject;
  auto root = GameObject::Create("root");
  auto child = GameObject::Create("child", root);
  auto grandchild = GameObject::Create("grandchild", child);
  auto other = GameObject::Create("other");
  Tools::SetLayer(root, 5, false);
  EXPECT_EQ(root->layer(), 5);
  EXPECT_EQ(child->layer(), 0);
  Tools::SetLayer(root, 7, true);
  EXPECT_EQ(root->layer(), 7);
  EXPECT_EQ(child->layer(), 7);
  EXPECT_EQ(grandchild->layer(), 7);
  EXPECT_EQ(other->layer(), 0);
  EXPECT_THROW(Tools::SetLayer({}, 1, true), platform::engine::MissingReferenceError);
}

TEST_F(ToolsEngine, ReachabilityAndTimeScale) {
  using platform::engine::NetworkReachability;
  struct {
    NetworkReachability r;
    bool net, wifi;
  } cases[] = {
      {NetworkReachability::NotReachable, false, false},
      {NetworkReachability::ReachableViaCarrierDataNetwork, true, false},
      {NetworkReachability::ReachableViaLocalAreaNetwork, true, true},
  };
  for (const auto& c : cases) {
    platform::engine::Application::Settings().internetReachability = c.r;
    EXPECT_EQ(Tools::IsConnectNet(), c.net);
    EXPECT_EQ(Tools::IsWifiConnect(), c.wifi);
  }
  Tools::SetTimeScaleZero();
  EXPECT_EQ(Tools::GetTimeScale(), 0.0f);
  Tools::ResetTimeScale();
  EXPECT_EQ(Tools::GetTimeScale(), 1.0f);
}

}  // namespace

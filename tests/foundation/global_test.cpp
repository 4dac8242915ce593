/*
 * Checks a global text value that is looked up by name in the type registry, and the shared random
 * generator. The lookup tests register a getter, read the value, and then inspect what the log
 * recorder caught. The registry is process-wide, so the fixture clears its entry after each test.
 * The random tests use no fixture and check ranges, bounds and seeding.
 */
#include "foundation/global.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>

#include "foundation/log_utils.h"
#include "foundation/type_registry.h"
#include "support/engine_fixture.h"

namespace {

using orlimet::Global;
using orlimet::Random;
using orlimet::TypeRegistry;

class GlobalTest : public ::testing::Test {
 protected:
  void SetUp() override { orlimet::LogUtils::ResetForTests(); }
  // Registering an empty getter takes the property away again, so later tests do not see a value
  // from here.
  void TearDown() override {
    TypeRegistry::Instance().RegisterStaticProperty("GameConfig", "methodName", {});
  }
  testing_support::LogRecorder log;
};

TEST_F(GlobalTest, MethodNameIsReadByNameFromGameConfig) {
  struct Case {
    std::optional<std::string> value;
    bool registered;
    std::string expected;
    const char* errorText;  // nullptr: no error line
  };
  // A missing value is never fatal: the result is empty text plus one error line. An empty or null
  // value names the property to look at, while an unregistered one gives the short message.
  const Case cases[] = {
      {"Orlimet", true, "Orlimet", nullptr},
      {"", true, "", "VESTA_EDITOR Get MethodName Error! Checkout class \"StringDef\" property \"methodName\"!"},
      {std::nullopt, true, "", "VESTA_EDITOR Get MethodName Error! Checkout class \"StringDef\" property \"methodName\"!"},
      {std::nullopt, false, "", "VESTA_EDITOR Get MethodName Error!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected + (c.registered ? " registered" : " unregistered"));
    log.Clear();
    TypeRegistry::Instance().RegisterStaticProperty(
        "GameConfig", "methodName",
        c.registered ? TypeRegistry::StaticTextGetter([v = c.value] { return v; }) : TypeRegistry::StaticTextGetter{});
    EXPECT_EQ(Global::strMethodName(), c.expected);
    if (!c.errorText) {
      EXPECT_TRUE(log.lines().empty());
      continue;
    }
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].type, platform::engine::LogType::Error);
    // A result of 0 from rfind with start 0 means that the line begins with the tag.
    EXPECT_EQ(log.lines()[0].condition.rfind("E/[ClientLog]:", 0), 0u);
    EXPECT_NE(log.lines()[0].condition.find(c.errorText), std::string::npos);
  }
}

TEST(RandomTest, DrawsStayInTheirRanges) {
  Random& r = Global::Srand();
  EXPECT_EQ(&r, &Global::Srand());
  // Upper bounds are exclusive: Next(-3, 4) may give 3 but not 4.
  for (int i = 0; i < 2000; ++i) {
    int a = r.Next(-3, 4);
    EXPECT_GE(a, -3);
    EXPECT_LT(a, 4);
    int b = r.Next(5);
    EXPECT_GE(b, 0);
    EXPECT_LT(b, 5);
    EXPECT_GE(r.Next(), 0);
    double d = r.NextDouble();
    EXPECT_GE(d, 0.0);
    EXPECT_LT(d, 1.0);
  }
  // An empty range returns its lower bound instead of throwing; only reversed or negative bounds
  // are refused.
  EXPECT_EQ(r.Next(7, 7), 7);
  EXPECT_EQ(r.Next(0), 0);
  EXPECT_THROW(r.Next(3, 2), std::out_of_range);
  EXPECT_THROW(r.Next(-1), std::out_of_range);
}

TEST(RandomTest, DefaultSeedingDiffersFromRunToRun) {
  // A fixed default seed would give every start of the app the same "random" sequence.
  Random a, b;
  bool differ = false;
  // A single equal pair could be chance, so one difference among four draws is enough.
  for (int i = 0; i < 4; ++i) differ = differ || a.Next() != b.Next();
  EXPECT_TRUE(differ);
  Random c(42), d(42);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(c.Next(), d.Next());
}

}  // namespace

#include "foundation/manager_center.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/type_registry.h"

namespace manager_center_test {

using orlimet::IManager;
using orlimet::IManagerConstructor;
using orlimet::InvalidCastError;
using orlimet::InvalidOperationError;
using orlimet::ManagerCenter;
using orlimet::TypeRegistry;

struct Timers : IManager {
  void UnInit() override {}
};
struct Config : IManager {
  explicit Config(int v = 0) : value(v) {}
  void UnInit() override {}
  int value;
};
struct SpecialConfig : Config {};

namespace other {
// Same simple name as manager_center_test::Config, unrelated class.
struct Config : IManager {
  void UnInit() override {}
};
}  // namespace other

class ManagerCenterTest : public ::testing::Test {
 protected:
  void SetUp() override { ManagerCenter::ResetForTests(); }
  void TearDown() override { ManagerCenter::ResetForTests(); }
  ManagerCenter& center = ManagerCenter::Singleton();
};

TEST_F(ManagerCenterTest, ManagersAreFoundByTheSimpleNameOfTheirClass) {
  EXPECT_EQ(center.Get<Timers>(), nullptr);
  auto timers = std::make_shared<Timers>();
  center.Add(timers);
  center.Add(std::make_shared<Config>(3));
  EXPECT_EQ(center.Get<Timers>(), timers);
  EXPECT_EQ(center.Get<Config>()->value, 3);
  EXPECT_EQ(&ManagerCenter::Singleton(), &center);

  center.Add(nullptr);
  EXPECT_EQ(center.Get<Timers>(), timers);

  center.Remove<Timers>();
  EXPECT_EQ(center.Get<Timers>(), nullptr);
  EXPECT_NE(center.Get<Config>(), nullptr);
  center.Remove<Timers>();  // nothing there: no effect
}

TEST_F(ManagerCenterTest, TheKeyIsTheStoredObjectsClassNotABase) {
  center.Add(std::make_shared<SpecialConfig>());
  EXPECT_EQ(center.Get<Config>(), nullptr);
  EXPECT_NE(center.Get<SpecialConfig>(), nullptr);
}

TEST_F(ManagerCenterTest, SameSimpleNameReplacesAndTheOldClassThenReadsNull) {
  center.Add(std::make_shared<Config>(1));
  center.Add(std::make_shared<other::Config>());
  EXPECT_EQ(center.Get<Config>(), nullptr);
  EXPECT_NE(center.Get<other::Config>(), nullptr);
}

TEST_F(ManagerCenterTest, AReplacedManagerStaysAliveForItsHolders) {
  center.Add(std::make_shared<Config>(1));
  std::shared_ptr<Config> held = center.Get<Config>();
  std::weak_ptr<Config> watch = held;
  center.Add(std::make_shared<Config>(2));
  EXPECT_EQ(held->value, 1);
  EXPECT_EQ(center.Get<Config>()->value, 2);
  held.reset();
  EXPECT_TRUE(watch.expired());  // and the registry let go of it
}

// ---- start-up constructors found by name ----

struct Calls {
  std::vector<std::string> log;
};
Calls gCalls;

class GoodManagerConstructor : public IManagerConstructor {
 public:
  void Init(const std::string& methodName, bool editor) override {
    gCalls.log.push_back(methodName + (editor ? ":editor" : ":player"));
    ManagerCenter::Singleton().Add(std::make_shared<Timers>());
  }
  static void Register(TypeRegistry& r) {
    r.RegisterClass<GoodManagerConstructor>("GoodManagerConstructor",
                                            [] { return std::shared_ptr<GoodManagerConstructor>(new GoodManagerConstructor()); });
  }

 private:
  GoodManagerConstructor() = default;
};

class ThrowingManagerConstructor : public IManagerConstructor {
 public:
  void Init(const std::string&, bool) override {
    gCalls.log.push_back("throwing");
    throw std::runtime_error("manager failed");
  }
  static void Register(TypeRegistry& r) {
    r.RegisterClass<ThrowingManagerConstructor>(
        "ThrowingManagerConstructor", [] { return std::shared_ptr<ThrowingManagerConstructor>(new ThrowingManagerConstructor()); });
  }

 private:
  ThrowingManagerConstructor() = default;
};

struct PublicManagerConstructor : IManagerConstructor {
  void Init(const std::string&, bool) override { gCalls.log.push_back("public"); }
};

struct NoDefaultManagerConstructor : IManagerConstructor {
  explicit NoDefaultManagerConstructor(int) {}
  void Init(const std::string&, bool) override {}
};

class NullManagerConstructor : public IManagerConstructor {
 public:
  void Init(const std::string&, bool) override {}
  static void Register(TypeRegistry& r) {
    r.RegisterClass<NullManagerConstructor>("NullManagerConstructor",
                                            [] { return std::shared_ptr<NullManagerConstructor>(); });
  }

 private:
  NullManagerConstructor() = default;
};

class NotAManagerConstructor {
 public:
  static void Register(TypeRegistry& r) {
    r.RegisterClass<NotAManagerConstructor>("NotAManagerConstructor",
                                            [] { return std::shared_ptr<NotAManagerConstructor>(new NotAManagerConstructor()); });
  }

 private:
  NotAManagerConstructor() = default;
};

class ManagerCenterInitTest : public ManagerCenterTest {
 protected:
  void SetUp() override {
    ManagerCenterTest::SetUp();
    gCalls.log.clear();
    auto& r = TypeRegistry::Instance();
    GoodManagerConstructor::Register(r);
    ThrowingManagerConstructor::Register(r);
    r.RegisterClass<PublicManagerConstructor>("PublicManagerConstructor");
    r.RegisterClassWithoutConstructor<NoDefaultManagerConstructor>("NoDefaultManagerConstructor");
    NullManagerConstructor::Register(r);
    NotAManagerConstructor::Register(r);
  }
};

TEST_F(ManagerCenterInitTest, RunsTheNamedConstructorOnceWithItsArguments) {
  center.Init("Good", false);
  EXPECT_EQ(gCalls.log, std::vector<std::string>{"Good:player"});
  EXPECT_NE(center.Get<Timers>(), nullptr);

  center.Init("Good", true);
  center.Init("Public", false);  // whatever the arguments: already done
  EXPECT_EQ(gCalls.log, std::vector<std::string>{"Good:player"});
}

TEST_F(ManagerCenterInitTest, StartUpFailuresCarryTheirTexts) {
  struct Case {
    const char* methodName;
    const char* text;
    bool cast;
  };
  const Case cases[] = {
      {"Public", "class PublicManagerConstructor must contain a private constructor", false},
      {"NoDefault", "class NoDefaultManagerConstructor must contain a private constructor", false},
      {"Null", "class NullManagerConstructor instance is null", false},
      {"Missing", "class MissingManagerConstructor not found", false},
      {"NotA", "class NotAManagerConstructor does not implement IManagerConstructor", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.methodName);
    try {
      center.Init(c.methodName, false);
      ADD_FAILURE() << "no failure";
    } catch (const InvalidCastError& e) {
      EXPECT_TRUE(c.cast);
      EXPECT_STREQ(e.what(), c.text);
    } catch (const InvalidOperationError& e) {
      EXPECT_FALSE(c.cast);
      EXPECT_STREQ(e.what(), c.text);
    }
  }
  EXPECT_TRUE(gCalls.log.empty());

  // Nothing was stored, so a later call tries again.
  center.Init("Good", false);
  EXPECT_EQ(gCalls.log, std::vector<std::string>{"Good:player"});
}

TEST_F(ManagerCenterInitTest, AConstructorWhoseInitThrowsIsNotRunAgain) {
  EXPECT_THROW(center.Init("Throwing", false), std::runtime_error);
  center.Init("Throwing", false);
  center.Init("Good", false);
  EXPECT_EQ(gCalls.log, std::vector<std::string>{"throwing"});
}

}  // namespace manager_center_test

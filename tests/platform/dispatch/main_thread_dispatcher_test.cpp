#include "platform/dispatch/main_thread_dispatcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "support/engine_fixture.h"

namespace {

using platform::dispatch::MainThreadDispatcher;

class DispatcherTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    MainThreadDispatcher::Instance().ResetForTests();
    MainThreadDispatcher::Initialize(player.get());
  }
  void TearDown() override {
    MainThreadDispatcher::Instance().ResetForTests();
    EngineTest::TearDown();
  }
};

TEST_F(DispatcherTest, RunsQueuedActionsInOrderDuringTheNextFrame) {
  std::vector<int> ran;
  MainThreadDispatcher::Instance().Enqueue([&] { ran.push_back(1); });
  MainThreadDispatcher::Instance().Enqueue([&] { ran.push_back(2); });
  EXPECT_TRUE(ran.empty());
  Frames(1);
  EXPECT_EQ(ran, (std::vector<int>{1, 2}));
  Frames(1);
  EXPECT_EQ(ran.size(), 2u);
}

TEST_F(DispatcherTest, DelayedActionWaitsForItsRealTime) {
  int ran = 0;
  MainThreadDispatcher::Instance().Enqueue([&] { ++ran; }, 0.75);
  Frames(2);  // 0.5 s
  EXPECT_EQ(ran, 0);
  Frames(1);  // 0.75 s
  EXPECT_EQ(ran, 1);
}

TEST_F(DispatcherTest, DelayFromAnotherThreadCountsFromTheNextPass) {
  int ran = 0;
  std::thread([&] { MainThreadDispatcher::Instance().Enqueue([&] { ++ran; }, 0.5); }).join();
  Frames(2);  // the first pass starts the delay at 0.25 s
  EXPECT_EQ(ran, 0);
  Frames(1);  // 0.75 s
  EXPECT_EQ(ran, 1);
}

TEST_F(DispatcherTest, ActionQueuedByAnActionRunsNextFrame) {
  int inner = 0;
  MainThreadDispatcher::Instance().Enqueue([&] { MainThreadDispatcher::Instance().Enqueue([&] { ++inner; }); });
  Frames(1);
  EXPECT_EQ(inner, 0);
  Frames(1);
  EXPECT_EQ(inner, 1);
}

TEST_F(DispatcherTest, FailingActionIsLoggedAndTheOthersStillRun) {
  int ran = 0;
  MainThreadDispatcher::Instance().Enqueue([] { throw std::runtime_error("boom"); });
  MainThreadDispatcher::Instance().Enqueue([&] { ++ran; });
  Frames(1);
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(log->Containing("boom").size(), 1u);
}

TEST_F(DispatcherTest, ActionsFromOtherThreadsRunOnTheMainThread) {
  std::atomic<int> count{0};
  std::vector<std::thread::id> where;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 50; ++i)
        MainThreadDispatcher::Instance().Enqueue([&] {
          where.push_back(std::this_thread::get_id());
          ++count;
        });
    });
  for (auto& t : threads) t.join();
  Frames(1);
  EXPECT_EQ(count.load(), 200);
  for (const auto& id : where) EXPECT_EQ(id, std::this_thread::get_id());
}

}  // namespace

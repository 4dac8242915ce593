/*
 * Pins the behaviour of two containers: a dictionary view that follows its source but refuses
 * every change, and a fixed-capacity ring that hands items back oldest first. Each test builds its
 * own container, so nothing carries over between tests. The ring tests also fix the slot layout
 * and tail index, because walking the raw slots depends on both.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/read_only_dictionary.h"
#include "foundation/voice_circular_buffer.h"

namespace {

using orlimet::IDictionary;
using orlimet::ReadOnlyDictionary;
using orlimet::VoiceCircularBuffer;

TEST(ReadOnlyDictionaryTest, ReadsShowLaterChangesOfTheWrappedDictionary) {
  std::map<std::string, int> source{{"a", 1}};
  // The view is made while the source holds one entry, so a view that copied its data here would
  // miss the insert of "b" below.
  ReadOnlyDictionary<std::string, int> view(source);
  EXPECT_EQ(view.Count(), 1u);
  source["b"] = 2;
  EXPECT_EQ(view.Count(), 2u);
  EXPECT_TRUE(view.ContainsKey("b"));
  EXPECT_EQ(view["b"], 2);
  int value = 0;
  EXPECT_TRUE(view.TryGetValue("a", value));
  EXPECT_EQ(value, 1);
  EXPECT_FALSE(view.TryGetValue("zz", value));
  EXPECT_THROW(view.Get("zz"), orlimet::KeyNotFoundError);
  EXPECT_EQ(view.Keys(), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(view.Values(), (std::vector<int>{1, 2}));
  EXPECT_TRUE(view.Contains({"a", 1}));
  EXPECT_FALSE(view.Contains({"a", 2}));
  EXPECT_TRUE(view.IsReadOnly());
  int sum = 0;
  for (const auto& [k, v] : view) sum += v;
  EXPECT_EQ(sum, 3);

  std::vector<std::pair<std::string, int>> array(3);
  view.CopyTo(array, 1);
  EXPECT_EQ(array[1], (std::pair<std::string, int>{"a", 1}));
  EXPECT_EQ(array[2], (std::pair<std::string, int>{"b", 2}));
  // Two entries need two slots: from index 1 they fill slots 1 and 2, but from index 2 only one
  // slot is left.
  EXPECT_THROW(view.CopyTo(array, 2), std::out_of_range);
  EXPECT_THROW(view.CopyTo(array, -1), std::out_of_range);
}

TEST(ReadOnlyDictionaryTest, EveryMutatorThroughTheInterfaceThrowsAndChangesNothing) {
  std::unordered_map<int, std::string> source{{1, "one"}};
  ReadOnlyDictionary<int, std::string, std::unordered_map<int, std::string>> view(source);
  IDictionary<int, std::string>& dict = view;
  std::function<void()> mutators[] = {
      [&] { dict.Add(2, "two"); },   [&] { dict.Remove(1); },
      [&] { dict.Set(1, "uno"); },   [&] { dict.Add(std::pair<int, std::string>{3, "three"}); },
      [&] { dict.Remove(std::pair<int, std::string>{1, "one"}); }, [&] { dict.Clear(); },
  };
  for (auto& mutate : mutators) {
    try {
      mutate();
      ADD_FAILURE() << "a mutator did not throw";
    } catch (const orlimet::NotSupportedError& e) {
      EXPECT_STREQ(e.what(), "This dictionary is read-only");
    }
  }
  EXPECT_EQ(source, (std::unordered_map<int, std::string>{{1, "one"}}));
}

TEST(VoiceCircularBufferTest, OverwritesTheOldestWhenFull) {
  VoiceCircularBuffer<int> buffer(3);
  EXPECT_FALSE(buffer.HasItems());
  for (int i = 1; i <= 4; ++i) buffer.Add(i);
  EXPECT_EQ(buffer.Count(), 3);
  EXPECT_EQ(buffer.Capacity(), 3);
  // The fourth add lands in slot 0 over the 1, which leaves 2 in slot 1 as the oldest item.
  EXPECT_EQ(buffer.TailIndex(), 1);
  EXPECT_EQ(buffer.Data(), (std::vector<int>{4, 2, 3}));

  // Walking the slots from the tail visits the held items in age order.
  std::vector<int> walked;
  int index = buffer.TailIndex();
  // The tail slot is itself an item, so it is read before the first step. NextIndex advances index
  // in place, here 1, 2, 0, and returns false after the newest item.
  do walked.push_back(buffer.Data()[static_cast<std::size_t>(index)]);
  while (buffer.NextIndex(index));
  EXPECT_EQ(walked, (std::vector<int>{2, 3, 4}));

  EXPECT_EQ(buffer.Remove(), 2);
  EXPECT_EQ(buffer.Remove(), 3);
  EXPECT_EQ(buffer.Remove(), 4);
  EXPECT_FALSE(buffer.HasItems());
  EXPECT_THROW(buffer.Remove(), std::out_of_range);
  EXPECT_EQ(buffer.Count(), 0);
  // Three removes take the tail from 1 through 2 and 0 back to 1, and the refused fourth must not
  // move it.
  EXPECT_EQ(buffer.TailIndex(), 1);
  EXPECT_EQ(buffer.Data(), (std::vector<int>{4, 2, 3}));  // slots are not cleared

  buffer.Add(5);
  EXPECT_EQ(buffer.Remove(), 5);
}

TEST(VoiceCircularBufferTest, CapacityOneAndRefusedCapacities) {
  VoiceCircularBuffer<std::string> one(1);
  one.Add("a");
  one.Add("b");
  EXPECT_EQ(one.Count(), 1);
  EXPECT_EQ(one.Remove(), "b");
  for (int bad : {0, -1}) EXPECT_THROW(VoiceCircularBuffer<int>{bad}, std::out_of_range) << bad;
}

}  // namespace

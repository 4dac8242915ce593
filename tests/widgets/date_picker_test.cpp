#include <gtest/gtest.h>

#include <array>
#include <ctime>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/engine/wall_clock.h"
#include "platform/ui/text.h"
#include "platform/ui/wheel_list.h"
#include "support/engine_fixture.h"
#include "widgets/date_picker.h"

using namespace platform::engine;
using namespace platform::ui;
using orlimet::DatePicker;
using orlimet::DatePickerStringItem;

namespace {

WallClock::time_point LocalTime(int year, int month, int day, int hour, int minute, int second) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  t.tm_isdst = -1;
  return std::chrono::system_clock::from_time_t(std::mktime(&t));
}

// Six columns of three item slots each, wired as scene content wires them.
class DatePickerTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    WallClock::SetForTests(LocalTime(2025, 3, 5, 7, 8, 9));
  }
  void TearDown() override {
    WallClock::SetForTests(std::nullopt);
    EngineTest::TearDown();
  }
  // The picker wakes last, with every column and item in place.
  void Build(int dayCount = 31, std::optional<int> minYear = std::nullopt) {
    auto pickerObject = GameObject::Create("picker");
    pickerObject->SetActive(false);
    picker = pickerObject->AddComponent<DatePicker>();
    if (minYear) picker->SetMinYear(*minYear);
    for (int c = 0; c < 6; ++c) {
      auto wheelObject = GameObject::Create("column" + std::to_string(c));
      auto wheel = wheelObject->AddComponent<WheelList>();
      if (c == DatePicker::kDay) wheel->SetItemCount(dayCount);
      if (c == DatePicker::kMonth) wheel->SetItemCount(12);
      if (c >= DatePicker::kHour) wheel->SetItemCount(c == DatePicker::kHour ? 24 : 60);
      for (int s = 0; s < 3; ++s) {
        auto slot = GameObject::Create("slot", wheelObject);
        GameObject::Create("label", slot)->AddComponent<Text>();
        auto item = slot->AddComponent<DatePickerStringItem>();
        item->SetParent(picker);
        item->SetColumnIndex(c);
      }
      wheel->onItemSelected()->AddPersistentListener(UIAction<int>::Bind(picker, &DatePicker::OnSelectItem));
      picker->SetColumn(c, wheel);
      columns[static_cast<size_t>(c)] = wheel;
    }
    picker->onTimeChanged = [this](int h, int m, int s) { changes.emplace_back(h, m, s); };
    pickerObject->SetActive(true);
  }
  std::vector<std::string> Labels(int column) {
    std::vector<std::string> out;
    for (auto& t : GetComponentsInChildren<Text>(columns[static_cast<size_t>(column)]->gameObject()))
      out.push_back(t->text());
    return out;
  }
  void Select(int column, int index) { columns[static_cast<size_t>(column)]->Select(index); }

  Handle<DatePicker> picker;
  std::array<Handle<WheelList>, 6> columns;
  std::vector<std::tuple<int, int, int>> changes;
};

TEST_F(DatePickerTest, TheYearColumnListsTheYearsAfterTheBaseYearAndStartsOnThisYear) {
  Build();
  EXPECT_EQ(columns[0]->itemCount(), 55);
  EXPECT_EQ(picker->GetText(0, 0), "1971");
  EXPECT_EQ(picker->GetText(0, 54), "2025");
  EXPECT_EQ(Labels(0), (std::vector<std::string>{"2024", "2025"}));  // the slot after it is hidden
  EXPECT_EQ(picker->GetCurTime(), "2025-03-05 07:08:09");
}

TEST_F(DatePickerTest, LabelsHaveAtLeastTwoDigits) {
  Build();
  struct Case {
    int column, index;
    const char* label;
  } cases[] = {{1, 0, "01"}, {2, 0, "01"}, {2, 30, "31"}, {3, 0, "00"}, {4, 7, "07"}, {5, 59, "59"}, {0, 28, "1999"},
               // The label of any index is exact: no int arithmetic wraps.
               {0, 2147483647, "2147485618"}, {2, 2147483647, "2147483648"}, {3, -2147483647 - 1, "-2147483648"}};
  for (const auto& c : cases) EXPECT_EQ(picker->GetText(c.column, c.index), c.label) << c.column << "/" << c.index;
  EXPECT_EQ(Labels(3), (std::vector<std::string>{"06", "07", "08"}));
}

TEST_F(DatePickerTest, ABaseYearBeyondItsBoundsWakesOnItsBound) {
  struct Case {
    int minYear, yearItems;
    const char* now;
  } cases[] = {{-2147483647 - 1, 2025, "2025-03-05 07:08:09"}, {2147483647, 0, "9999-03-05 07:08:09"}};
  for (const auto& c : cases) {
    Build(31, c.minYear);
    EXPECT_EQ(columns[0]->itemCount(), c.yearItems) << c.minYear;
    EXPECT_EQ(picker->GetCurTime(), c.now) << c.minYear;
  }
}

TEST_F(DatePickerTest, DayCountsFollowTheCalendar) {
  Build(31, 1800);
  columns[0]->SetItemCount(300);
  struct Case {
    int year, month, days;
  } cases[] = {{2024, 4, 30},  {2024, 12, 31}, {2024, 2, 29}, {2000, 2, 29}, {2023, 2, 28},
               {1900, 2, 28},  {2024, 9, 30},  {2024, 11, 30}, {2024, 6, 30}, {2024, 1, 31},
               {2024, 0, 31},  {2024, 13, 31}, {2024, -1, 31}};
  for (const auto& c : cases) {
    columns[0]->SetInitialItem(c.year - 1800 - 1);
    EXPECT_EQ(picker->GetDayCount(c.month), c.days) << c.year << "-" << c.month;
  }
}

TEST_F(DatePickerTest, ASelectionReportsTheTimeAndTheTextShowsTheWholeValue) {
  Build();
  columns[0]->SetInitialItem(2024 - 1970 - 1);
  Select(DatePicker::kHour, 7);
  EXPECT_EQ(picker->GetCurTime(), "2024-03-05 07:08:09");
  EXPECT_EQ(changes, (std::vector<std::tuple<int, int, int>>{{7, 8, 9}}));
  Select(DatePicker::kSecond, 0);
  EXPECT_EQ(changes.back(), std::make_tuple(7, 8, 0));
}

TEST_F(DatePickerTest, ChangingTheMonthRecountsAndRelabelsTheDays) {
  Build(28);
  EXPECT_EQ(columns[2]->itemCount(), 28);  // from the scene until the month changes
  Select(DatePicker::kHour, 7);
  EXPECT_EQ(columns[2]->itemCount(), 31);  // March differs from the first month remembered
  Select(DatePicker::kDay, 30);
  Select(DatePicker::kMonth, 3);           // April
  EXPECT_EQ(columns[2]->itemCount(), 30);
  EXPECT_EQ(picker->Day(), 30);
  EXPECT_EQ(Labels(2), (std::vector<std::string>{"29", "30"}));
  Select(DatePicker::kDay, 4);
  Select(DatePicker::kHour, 12);
  EXPECT_EQ(columns[2]->itemCount(), 30);
}

TEST_F(DatePickerTest, FebruaryFollowsAChangeOfYear) {
  Build();
  columns[0]->SetInitialItem(2024 - 1970 - 1);
  Select(DatePicker::kMonth, 1);
  EXPECT_EQ(columns[2]->itemCount(), 29);
  Select(DatePicker::kYear, 2023 - 1970 - 1);
  EXPECT_EQ(columns[2]->itemCount(), 28);
}

TEST_F(DatePickerTest, UpdatingScrollsEveryColumnToTheCurrentTime) {
  Build();
  WallClock::SetForTests(LocalTime(2024, 12, 31, 23, 59, 58));
  picker->UpdateNowTime();
  EXPECT_EQ(picker->GetCurTime(), "2025-03-05 07:08:09");  // the scroll is animated
  Frames(1);
  EXPECT_EQ(picker->GetCurTime(), "2024-12-31 23:59:58");
  EXPECT_EQ(changes.back(), std::make_tuple(23, 59, 58));
}

TEST_F(DatePickerTest, ItemsWithoutAPickerShowEmptyLabels) {
  auto wheel = GameObject::Create("column")->AddComponent<WheelList>();
  auto slot = GameObject::Create("slot", wheel->gameObject());
  auto text = GameObject::Create("label", slot)->AddComponent<Text>();
  text->SetText("x");
  slot->AddComponent<DatePickerStringItem>();
  wheel->SetItemCount(5);
  EXPECT_EQ(text->text(), "");
}

}  // namespace

#pragma once
// A date and time picked on six wheel columns: year, month, day, hour, minute and second.
// The value lives in the columns' selected items and is read back from them.

#include <array>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/object.h"
#include "platform/ui/text.h"
#include "platform/ui/wheel_list.h"

namespace orlimet {

class DatePicker : public platform::engine::Component {
 public:
  using Column = platform::engine::Handle<platform::ui::WheelList>;
  enum ColumnIndex { kYear = 0, kMonth = 1, kDay = 2, kHour = 3, kMinute = 4, kSecond = 5 };

  // Bounds of the base year and of the item indexes that labels are asked for: the year
  // column lists four-digit years at most, and no column holds more items than that.
  static constexpr int kMinBaseYear = 0;
  static constexpr int kMaxBaseYear = 9998;
  static constexpr int kMaxItemIndex = 9999;

  DatePicker();

  // Raised on every selection with the selected hour, minute and second.
  std::function<void(int, int, int)> onTimeChanged;

  // Scene wiring, before the picker wakes.
  void SetColumn(int columnIndex, const Column& column);
  Column column(int columnIndex) const;
  // The year column lists minYear + 1 up to the current year; minYear is kept within its bounds.
  void SetMinYear(int minYear);
  int minYear() const { return m_MinYear; }

  int Year() const { return m_MinYear + Selected(m_YearPickerScrollRect) + 1; }
  int Month() const { return Selected(m_MonthPickerScrollRect) + 1; }
  int Day() const { return Selected(m_DayPickerScrollRect) + 1; }
  int Hour() const { return Selected(m_HourPickerScrollRect); }
  int Minute() const { return Selected(m_MinutePickerScrollRect); }
  int Second() const { return Selected(m_SecondPickerScrollRect); }

  // The label of item index of a column, at least two digits ("07", "1999"). Any index and
  // column give a label; the script is held to the bounds above.
  std::string GetText(int columnIndex, int index) const;
  // The handler of every column's item-selected event; index is not used.
  void OnSelectItem(int index);
  // The day column's count for the selected month and year.
  void SetDayItemCount();
  // "yyyy-MM-dd HH:mm:ss" of the selected value.
  std::string GetCurTime() const;
  // Starts every column on the current local date and time.
  void InitNowTime();
  // Scrolls every column to the current local date and time.
  void UpdateNowTime();
  // Days in month of the selected year.
  int GetDayCount(int month) const;

  void Awake() override;

 private:
  static int Selected(const Column& column);
  // The column's item index for each part of the current local date and time.
  std::array<int, 6> NowIndexes() const;
  std::array<Column*, 6> Columns();

  Column m_YearPickerScrollRect;
  Column m_MonthPickerScrollRect;
  Column m_DayPickerScrollRect;
  Column m_HourPickerScrollRect;
  Column m_MinutePickerScrollRect;
  Column m_SecondPickerScrollRect;
  int m_MinYear = 1970;
  std::chrono::system_clock::time_point m_BaseDay;
  int lastMonth = 1;
  // The year the day count was last set for, so that February follows a change of year.
  int lastYear = 0;
};

// An item of one of the picker's columns: shows the picker's label for its column and index
// on every text component of its object and below it.
class DatePickerStringItem : public platform::ui::WheelListItem {
 public:
  void SetParent(const platform::engine::Handle<DatePicker>& parent) { m_Parent = parent; }
  // A column from 0 (year) to 5 (second); others are the nearest of them.
  void SetColumnIndex(int columnIndex);
  int columnIndex() const { return m_ColumnIndex; }

  void Awake() override;
  void SetContents(platform::ui::WheelList& list, int index) override;

 protected:
  std::vector<platform::engine::Handle<platform::ui::Text>> m_Texts;

 private:
  platform::engine::Handle<DatePicker> m_Parent;
  int m_ColumnIndex = 0;
};

}  // namespace orlimet

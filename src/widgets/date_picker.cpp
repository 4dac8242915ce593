/*
 * Turns the selected items of six wheel columns into a date and time, and back into indexes and
 * labels. Awake sizes the year column and puts the columns on the current local time.
 * OnSelectItem, the handler for selections, reports the time and refits the day column when the
 * month, or the year of a February, has changed. Column items take their text from GetText.
 */
#include "widgets/date_picker.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "platform/engine/wall_clock.h"
#include "platform/ui/ui_behaviour.h"

namespace orlimet {

using platform::engine::WallClock;

namespace {

std::tm LocalNow() {
  std::time_t t = std::chrono::system_clock::to_time_t(WallClock::Now());
  std::tm local{};
  localtime_r(&t, &local);
  return local;
}

std::string TwoDigits(long long v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02lld", v);
  return buf;
}

}  // namespace

std::array<DatePicker::Column*, 6> DatePicker::Columns() {
  return {&m_YearPickerScrollRect, &m_MonthPickerScrollRect, &m_DayPickerScrollRect,
          &m_HourPickerScrollRect, &m_MinutePickerScrollRect, &m_SecondPickerScrollRect};
}

void DatePicker::SetColumn(int columnIndex, const Column& column) {
  if (columnIndex < 0 || columnIndex > 5) return;
  *Columns()[static_cast<size_t>(columnIndex)] = column;
}

DatePicker::Column DatePicker::column(int columnIndex) const {
  if (columnIndex < 0 || columnIndex > 5) return {};
  return *const_cast<DatePicker*>(this)->Columns()[static_cast<size_t>(columnIndex)];
}

int DatePicker::Selected(const Column& column) {
  // An unset or destroyed column reads as index 0, so the month becomes 1 and the hour 0.
  auto c = column.Lock();
  return c ? c->selectedItem() : 0;
}

DatePicker::DatePicker() {
  std::tm midnight = LocalNow();
  midnight.tm_hour = midnight.tm_min = midnight.tm_sec = 0;
  m_BaseDay = std::chrono::system_clock::from_time_t(std::mktime(&midnight));
}

void DatePicker::SetMinYear(int minYear) { m_MinYear = std::clamp(minYear, kMinBaseYear, kMaxBaseYear); }

void DatePicker::Awake() {
  std::tm now = LocalNow();
  // The count is set before InitNowTime selects the last item: with base 1970 and current year
  // 2024 there are 54 items, and 2024 sits at index 53.
  if (auto year = m_YearPickerScrollRect.Lock()) year->SetItemCount(now.tm_year + 1900 - m_MinYear);
  InitNowTime();
}

std::array<int, 6> DatePicker::NowIndexes() const {
  std::tm now = LocalNow();
  return {now.tm_year + 1900 - m_MinYear - 1, now.tm_mon, now.tm_mday - 1, now.tm_hour, now.tm_min,
          // A leap second reads as the last second of its minute.
          now.tm_sec > 59 ? 59 : now.tm_sec};
}

void DatePicker::InitNowTime() {
  auto indexes = NowIndexes();
  auto columns = Columns();
  for (size_t i = 0; i < columns.size(); ++i)
    if (auto c = columns[i]->Lock()) c->SetInitialItem(indexes[i]);
}

void DatePicker::UpdateNowTime() {
  auto indexes = NowIndexes();
  auto columns = Columns();
  for (size_t i = 0; i < columns.size(); ++i)
    if (auto c = columns[i]->Lock()) c->ScrollTo(indexes[i], true);
}

std::string DatePicker::GetText(int columnIndex, int index) const {
  // Wide enough for any int index plus any base year.
  long long value = index;
  // Years, months and days start one above their index: month index 6 is labelled 07, and year
  // index 53 over base 1970 gives 2024. Hours, minutes and seconds show the index itself.
  if (columnIndex <= 2) value += 1;
  if (columnIndex == kYear) value += m_MinYear;
  return TwoDigits(value);
}

void DatePicker::OnSelectItem(int) {
  // The call goes through a copy, so the callback can replace onTimeChanged while it runs.
  if (auto callback = onTimeChanged) callback(Hour(), Minute(), Second());
  // The year affects the day count in February alone, so a change of year in another month leaves
  // the day column as it is.
  if (Month() != lastMonth || (Month() == 2 && Year() != lastYear)) {
    SetDayItemCount();
    lastMonth = Month();
  }
}

void DatePicker::SetDayItemCount() {
  auto day = m_DayPickerScrollRect.Lock();
  if (!day) return;
  lastYear = Year();
  day->SetItemCount(GetDayCount(Month()));
  day->RefreshAllItems();
}

int DatePicker::GetDayCount(int month) const {
  if (month > 11 || month < 0) return 31;
  // Bits 4, 6, 9 and 11 of 0xA50 are set, the months of 30 days. The month counts from 1, so
  // December has already returned 31 above.
  if ((0xA50 >> month) & 1) return 30;
  if (month != 2) return 31;
  int year = Year();
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return leap ? 29 : 28;
}

std::string DatePicker::GetCurTime() const {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%d-%02d-%02d %02d:%02d:%02d", Year(), Month(), Day(), Hour(), Minute(), Second());
  return buf;
}

// ---- DatePickerStringItem ----

void DatePickerStringItem::SetColumnIndex(int columnIndex) {
  m_ColumnIndex = std::clamp(columnIndex, static_cast<int>(DatePicker::kYear), static_cast<int>(DatePicker::kSecond));
}

void DatePickerStringItem::Awake() {
  WheelListItem::Awake();
  m_Texts = platform::ui::GetComponentsInChildren<platform::ui::Text>(gameObject());
}

void DatePickerStringItem::SetContents(platform::ui::WheelList&, int index) {
  if (m_Texts.empty()) return;
  auto parent = m_Parent.Lock();
  std::string label = parent ? parent->GetText(m_ColumnIndex, index) : std::string();
  for (const auto& t : m_Texts)
    if (auto text = t.Lock()) text->SetText(label);
}

}  // namespace orlimet

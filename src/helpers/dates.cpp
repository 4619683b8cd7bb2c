// Dates as the transfer stamps them: "day/month/Buddhist-era year" texts and
// the number year, month, day (2567-07-01 is 25670701).
#include <ctime>

#include "ado/value.h"
#include "helpers/helpers.h"

namespace corrisel {
namespace {

constexpr int kBuddhistEraOffset = 543;

std::int16_t NumberOf(std::string_view t) { return ToInteger(ado::Value(t)); }

// A one-digit number gets one leading zero: 7 gives "07", while 12 stays "12".
std::string TwoDigits(std::int16_t n) {
  std::string t = std::to_string(n);
  if (t.size() == 1) t.insert(0, "0");
  return t;
}

}  // namespace

CalendarDate Today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // The date is the local calendar day, not UTC.
  localtime_r(&now, &local);
  return CalendarDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

std::int16_t DayOfDateText(std::string_view t) {
  const long p = InStr(t, "/");
  // A missing slash or one in first place gives 0, as does a part that is not numeric; for
  // "5/7/2567", p is 2 and the day is "5".
  if (p <= 1) return 0;
  return NumberOf(Left(t, p - 1));
}

std::int16_t MonthOfDateText(std::string_view t) {
  const long p = InStr(t, "/");
  if (p <= 1) return 0;
  const std::string r = Mid(t, p + 1);
  const long q = InStr(r, "/");
  if (q <= 1) return 0;
  return NumberOf(Left(r, q - 1));
}

std::int16_t YearOfDateText(std::string_view t) {
  const long p = InStr(t, "/");
  // Unlike day and month, only a missing slash gives 0, so "/7/2567" still yields 2567.
  if (p == 0) return 0;
  const std::string r = Mid(t, p + 1);
  const long q = InStr(r, "/");
  if (q == 0) return 0;
  return NumberOf(Mid(r, q + 1));
}

std::string ThaiDateText(const CalendarDate& d) {
  return std::to_string(d.Day) + "/" + std::to_string(d.Month) + "/" +
         std::to_string(d.Year + kBuddhistEraOffset);
}

std::int32_t DateTextToNumber(std::string_view t) {
  // For "1/7/2567" this joins "2567", "07" and "01" into 25670701; missing parts read as 0 and pad
  // to "00".
  const std::string joined = std::to_string(YearOfDateText(t)) + TwoDigits(MonthOfDateText(t)) +
                             TwoDigits(DayOfDateText(t));
  return ado::Value(joined).ToLong();
}

std::int32_t TodayThaiDateNumber() { return DateTextToNumber(ThaiDateText(Today())); }

}  // namespace corrisel

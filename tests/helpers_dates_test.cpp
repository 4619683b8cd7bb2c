// Date texts "day/month/Buddhist-era year" and their numbers yyyymmdd.
#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "ado/error.h"
#include "helpers/helpers.h"

namespace corrisel {
namespace {

// Each date gives its Buddhist-era text, with the year plus 543 and no leading zeros, and the
// number read back from it. For example, 2024-07-01 gives "1/7/2567" and 25670701.
TEST(HelpersDates, ThaiDateTextAndItsNumber) {
  struct Case {
    CalendarDate date;
    std::string text;
    std::int32_t number;
  } cases[] = {
      {{2024, 7, 1}, "1/7/2567", 25670701},
      {{2024, 12, 15}, "15/12/2567", 25671215},
      {{2000, 1, 9}, "9/1/2543", 25430109},
      {{2024, 2, 29}, "29/2/2567", 25670229},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ThaiDateText(c.date), c.text);
    EXPECT_EQ(DateTextToNumber(c.text), c.number) << c.text;
  }
}

// The day is the part before the first "/", the month lies between the first and second, and the
// year follows the second. A part that is missing or not a whole number reads 0. The number joins
// year, two-digit month and two-digit day, so "1/7/" gives 701.
TEST(HelpersDates, PartsOfDateTexts) {
  struct Case {
    std::string text;
    std::int16_t day, month, year;
    std::int32_t number;
  } cases[] = {
      {"1/7/2567", 1, 7, 2567, 25670701},
      {"01/07/2567", 1, 7, 2567, 25670701},
      {"", 0, 0, 0, 0},
      {"2567", 0, 0, 0, 0},            // the joined text "00000"
      {"/7/2567", 0, 0, 2567, 25670000},  // a leading "/" still finds the year
      {"1//2567", 1, 0, 2567, 25670001},
      {"1/7/", 1, 7, 0, 701},
      {"1/7", 1, 0, 0, 1},             // the month needs a second "/"
      {"1/7/2567 10:30", 1, 7, 0, 701},  // the year part is no number
      {"1/7/2567/8", 1, 7, 0, 701},
      {"x/y/z", 0, 0, 0, 0},
      {" 1 / 7 / 2567 ", 1, 7, 2567, 25670701},
      {"31/12/2567", 31, 12, 2567, 25671231},
      {"ก/ข/๒๕๖๗", 0, 0, 0, 0},        // Thai digits are not read as numbers
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DayOfDateText(c.text), c.day) << c.text;
    EXPECT_EQ(MonthOfDateText(c.text), c.month) << c.text;
    EXPECT_EQ(YearOfDateText(c.text), c.year) << c.text;
    EXPECT_EQ(DateTextToNumber(c.text), c.number) << c.text;
  }
}

TEST(HelpersDates, OverflowingPartsAndNumbers) {
  // Runs f and returns the ado::Error message, or "(no error)" when nothing is thrown.
  auto errorOf = [](auto&& f) -> std::string {
    try {
      f();
    } catch (const ado::Error& e) {
      return e.what();
    }
    return "(no error)";
  };
  // 40000 does not fit in 16 bits, so reading the day alone already overflows.
  EXPECT_EQ(errorOf([] { DayOfDateText("40000/1/2567"); }), "Overflow");
  EXPECT_EQ(errorOf([] { YearOfDateText("1/1/99999"); }), "Overflow");
  // Each part fits in 16 bits, the joined "25673276701" does not fit in 32.
  EXPECT_EQ(errorOf([] { DateTextToNumber("1/32767/2567"); }), "Overflow");
  // The largest 16-bit year still joins into a number that fits in 32 bits.
  EXPECT_EQ(DateTextToNumber("1/12/32767"), 327671201);
}

TEST(HelpersDates, TodayIsTheLocalDate) {
  // Reads the clock as local time. struct tm counts years from 1900 and months from 0, hence the
  // additions.
  auto local = [] {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    return CalendarDate{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
  };
  // The two local readings bracket the calls under test.
  const CalendarDate before = local();
  const CalendarDate today = Today();
  const std::int32_t number = TodayThaiDateNumber();
  const CalendarDate after = local();

  auto same = [](const CalendarDate& a, const CalendarDate& b) {
    return a.Year == b.Year && a.Month == b.Month && a.Day == b.Day;
  };
  auto numberOf = [](const CalendarDate& d) {
    // For example, 2024-07-01 gives (2024 + 543) * 10000 + 700 + 1 = 25670701.
    return (d.Year + 543) * 10000 + d.Month * 100 + d.Day;
  };
  // Midnight may pass between the readings.
  EXPECT_TRUE(same(today, before) || same(today, after));
  EXPECT_TRUE(number == numberOf(before) || number == numberOf(after)) << number;
}

}  // namespace
}  // namespace corrisel

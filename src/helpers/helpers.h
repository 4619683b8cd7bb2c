#pragma once
// Stateless text, number and date functions. Texts are UTF-8; lengths,
// positions and cuts count characters, never bytes. Trim removes blanks
// (U+0020) at both ends only.
#include <cstdint>
#include <string>
#include <string_view>

#include "ado/value.h"

namespace corrisel {

// Character-level text operations
std::string Trim(std::string_view s);
long Len(std::string_view s);                                  // characters
std::string Left(std::string_view s, long n);                  // first n characters
std::string Right(std::string_view s, long n);                 // last n characters
std::string Mid(std::string_view s, long start, long n = -1);  // from 1-based start, n or all
long InStr(std::string_view s, std::string_view what);         // 1-based, 0 when absent
std::string Replace(std::string_view s, std::string_view what, std::string_view with);

// Values
std::string Pad2(std::int32_t n);
std::string Pad3(std::int32_t n);
std::string CleanText(std::string_view s);
std::int16_t ToInteger(const ado::Value& v);
std::string RemoveBlanks(const ado::Value& v);
std::string StripSeparators(std::string_view s);
std::string TrimToFirstDigit(const ado::Value& v);
std::string CleanFieldText(const ado::Value& v);

// Thai sort keys
std::string MakeThaiSortKey(const ado::Value& v);
std::string MakeThaiSortKeyByVowel(const ado::Value& v);

// Dates
struct CalendarDate {
  int Year = 0;   // Gregorian
  int Month = 0;  // 1..12
  int Day = 0;    // 1..31
};
CalendarDate Today();
std::int16_t DayOfDateText(std::string_view t);
std::int16_t MonthOfDateText(std::string_view t);
std::int16_t YearOfDateText(std::string_view t);
std::string ThaiDateText(const CalendarDate& d);
std::int32_t DateTextToNumber(std::string_view t);
// DateTextToNumber(ThaiDateText(Today())).
std::int32_t TodayThaiDateNumber();

// Part keys and model text
std::string MakeFPartKey_Plain(std::string_view partNo);
std::string MakeFPartKey_Isuzu(std::string_view partNo);
std::string MakeFPartKey_NissanUD(std::string_view partNo);
std::string MakeSearchKey(std::string_view s);
// The FPartNO of a part of the "P.66 (Bar)" and "P.68 (Bar)" tables: the search
// key of the cleaned part number directly followed by the cleaned kind (the
// number alone when the kind is blank).
std::string MakePartKindSearchKey(std::string_view partNo, std::string_view kind);
// The part-and-kind key under which those tables keep a part whose number
// leaves no search key (separators only): the number as written, trimmed,
// then "-" and the trimmed kind when the kind is not blank. Such a part is
// found by PartNO holding this key, never by its empty search key, which
// every other part without a key shares.
std::string MakeKeylessPartKindKey(std::string_view partNo, std::string_view kind);
std::string MakeModelText(std::string_view m1, std::string_view m2, std::string_view m3,
                          std::string_view m4, std::string_view m5, std::string_view m6,
                          std::string_view m7, std::string_view m8, std::string_view m9,
                          std::string_view m10, std::string_view m11, std::string_view m12);

}  // namespace corrisel

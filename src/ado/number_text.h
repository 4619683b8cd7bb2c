#pragma once
// Locale-free reading and writing of plain decimal numbers, shared by the
// value conversions and the SQL literal writers.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ado::detail {

// A text of the form [blanks][sign]digits[.digits][blanks] (at least one digit,
// on either side of the point). Blanks are spaces and tabs.
struct PlainDecimal {
  bool negative = false;
  std::string intDigits;   // digits before the point, may be empty
  std::string fracDigits;  // digits after the point, may be empty
};
std::optional<PlainDecimal> ParsePlainDecimal(std::string_view text);

// The value of a plain decimal text as a double (correctly rounded).
double PlainDecimalToDouble(const PlainDecimal& d);

// The value scaled by 10,000 and rounded half to even; nullopt when it does
// not fit in 64 bits.
std::optional<std::int64_t> PlainDecimalToScaled4(const PlainDecimal& d);

// Rounds half to even to a whole number; nullopt for NaN or infinity.
std::optional<double> RoundHalfEven(double v);

// Shortest text that reads back as the same double, written without exponent.
// Throws ado::Error for NaN and infinity.
std::string FormatDouble(double v);

// Plain decimal text of a value scaled by 10,000, without trailing zeros.
std::string FormatScaled4(std::int64_t raw);

}  // namespace ado::detail

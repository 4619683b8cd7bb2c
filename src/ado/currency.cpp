#include "ado/error.h"
#include "ado/number_text.h"
#include "ado/value.h"

namespace ado {

Currency Currency::FromLong(std::int64_t v) {
  constexpr std::int64_t limit = INT64_MAX / 10000;
  if (v > limit || v < -limit) ThrowOverflow();
  return Currency{v * 10000};
}

// Scaled in floating point and rounded half to even, as the original runtime
// converted a floating number to currency.
Currency Currency::FromDouble(double v) {
  auto r = detail::RoundHalfEven(v * 10000.0);
  // 2^63 is the first double past the 64-bit range.
  if (!r || *r >= 9223372036854775808.0 || *r < -9223372036854775808.0) ThrowOverflow();
  return Currency{static_cast<std::int64_t>(*r)};
}

std::string Currency::ToText() const { return detail::FormatScaled4(raw); }

}  // namespace ado

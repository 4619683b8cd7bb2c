#include "ado/value.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include "ado/error.h"
#include "ado/number_text.h"
#include "ado/sql_literal.h"

namespace ado {

namespace {

// Must list the alternatives in the same order as Value's variant (monostate, NullTag, int64,
// double, Currency, string, bool). kind() also casts the index straight to Kind, which keeps that
// order.
enum Index { kEmpty, kNull, kLong, kDouble, kCurrency, kText, kBool };

// A text read as a number, or a Type mismatch.
detail::PlainDecimal NumberOf(const std::string& text) {
  auto d = detail::ParsePlainDecimal(text);
  if (!d) ThrowTypeMismatch();
  return *d;
}

// Rounds half to even and checks the range of a whole-number target.
template <class Int>
Int RoundToInt(double v) {
  // The limits are compared as doubles, which is exact for 16- and 32-bit targets. An empty result
  // from RoundHalfEven is reported as Overflow as well.
  auto r = detail::RoundHalfEven(v);
  if (!r || *r < static_cast<double>(std::numeric_limits<Int>::min()) ||
      *r > static_cast<double>(std::numeric_limits<Int>::max()))
    ThrowOverflow();
  return static_cast<Int>(*r);
}

template <class Int>
Int CurrencyToInt(Currency c) {
  // Integer division truncates toward zero, so rem has the sign of raw. For raw 25000 (2.5): q=2,
  // rem=5000, q is even and stays 2. For 35000, q=3 is odd and becomes 4. For -35000, q=-3 becomes
  // -4.
  std::int64_t q = c.raw / 10000, rem = c.raw % 10000;
  // Half to even on the exact scaled value.
  if (rem > 5000 || (rem == 5000 && (q % 2 != 0))) ++q;
  else if (rem < -5000 || (rem == -5000 && (q % 2 != 0))) --q;
  if (q < std::numeric_limits<Int>::min() || q > std::numeric_limits<Int>::max()) ThrowOverflow();
  return static_cast<Int>(q);
}

template <class Int>
Int ToWhole(const Value& v, const auto& storage) {
  switch (storage.index()) {
    case kEmpty: return 0;
    case kNull: ThrowInvalidUseOfNull();
    case kLong: {
      auto x = std::get<kLong>(storage);
      if (x < std::numeric_limits<Int>::min() || x > std::numeric_limits<Int>::max()) ThrowOverflow();
      return static_cast<Int>(x);
    }
    case kDouble: return RoundToInt<Int>(std::get<kDouble>(storage));
    case kCurrency: return CurrencyToInt<Int>(std::get<kCurrency>(storage));
    case kText: return RoundToInt<Int>(v.ToDouble());
    default: return std::get<kBool>(storage) ? -1 : 0;
  }
}

}  // namespace

Value::Kind Value::kind() const { return static_cast<Kind>(v_.index()); }

bool Value::IsNumeric() const {
  switch (v_.index()) {
    case kNull: return false;
    case kText: return detail::ParsePlainDecimal(std::get<kText>(v_)).has_value();
    default: return true;  // Empty counts as 0, True as -1
  }
}

std::string Value::ToText() const {
  switch (v_.index()) {
    case kEmpty: return "";
    case kNull: ThrowInvalidUseOfNull();
    case kLong: return SqlNumber(std::get<kLong>(v_));
    case kDouble: return SqlNumber(std::get<kDouble>(v_));
    case kCurrency: return std::get<kCurrency>(v_).ToText();
    case kText: return std::get<kText>(v_);
    default: return std::get<kBool>(v_) ? "True" : "False";
  }
}

std::int16_t Value::ToInteger() const { return ToWhole<std::int16_t>(*this, v_); }

std::int32_t Value::ToLong() const { return ToWhole<std::int32_t>(*this, v_); }

double Value::ToDouble() const {
  switch (v_.index()) {
    case kEmpty: return 0;
    case kNull: ThrowInvalidUseOfNull();
    case kLong: return static_cast<double>(std::get<kLong>(v_));
    case kDouble: return std::get<kDouble>(v_);
    case kCurrency: return std::get<kCurrency>(v_).ToDouble();
    case kText: {
      // A decimal too large for a double comes back as ±infinity and is reported as Overflow
      // rather than returned.
      double d = detail::PlainDecimalToDouble(NumberOf(std::get<kText>(v_)));
      if (d == std::numeric_limits<double>::infinity() || d == -std::numeric_limits<double>::infinity())
        ThrowOverflow();
      return d;
    }
    default: return std::get<kBool>(v_) ? -1 : 0;
  }
}

Currency Value::ToCurrency() const {
  switch (v_.index()) {
    case kEmpty: return Currency{};
    case kNull: ThrowInvalidUseOfNull();
    case kLong: return Currency::FromLong(std::get<kLong>(v_));
    case kDouble: return Currency::FromDouble(std::get<kDouble>(v_));
    case kCurrency: return std::get<kCurrency>(v_);
    case kText: {
      // Decimal text is rounded exactly, digit by digit.
      auto raw = detail::PlainDecimalToScaled4(NumberOf(std::get<kText>(v_)));
      if (!raw) ThrowOverflow();
      return Currency{*raw};
    }
    default: return Currency::FromLong(std::get<kBool>(v_) ? -1 : 0);
  }
}

bool Value::ToBool() const {
  switch (v_.index()) {
    case kEmpty: return false;
    case kNull: ThrowInvalidUseOfNull();
    case kLong: return std::get<kLong>(v_) != 0;
    case kDouble: return std::get<kDouble>(v_) != 0;
    case kCurrency: return std::get<kCurrency>(v_).raw != 0;
    case kText: {
      std::string t = std::get<kText>(v_);
      t.erase(0, t.find_first_not_of(' '));
      t.erase(t.find_last_not_of(' ') + 1);
      std::transform(t.begin(), t.end(), t.begin(),
                     [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
      if (t == "true") return true;
      if (t == "false") return false;
      return ToDouble() != 0;
    }
    default: return std::get<kBool>(v_);
  }
}

// The marks keep kinds apart in messages: Text is quoted, Currency ends in "@", Double in "#".
// Long and Bool print bare, and Empty gives "Empty" rather than ToText's "".
std::string Value::Describe() const {
  switch (v_.index()) {
    case kEmpty: return "Empty";
    case kNull: return "Null";
    case kText: return "\"" + std::get<kText>(v_) + "\"";
    case kCurrency: return std::get<kCurrency>(v_).ToText() + "@";
    case kDouble: {
      // An Error that ToText raises for a double is caught here, so Describe does not throw for
      // any double.
      try {
        return ToText() + "#";
      } catch (const Error&) {
        return "non-finite#";
      }
    }
    default: return ToText();
  }
}

}  // namespace ado

#pragma once
// The variant value read from and written to the databases.
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace ado {

// Money: a 64-bit integer scaled by 10,000 (four decimals).
struct Currency {
  std::int64_t raw = 0;  // value * 10000

  static Currency FromRaw(std::int64_t r) { return Currency{r}; }
  static Currency FromLong(std::int64_t v);
  // Rounds half to even at four decimals; out of range is an Overflow error.
  static Currency FromDouble(double v);
  double ToDouble() const { return static_cast<double>(raw) / 10000.0; }
  // Plain decimal text: 12.5, 300, -4.25 (no grouping, no exponent, no trailing zeros).
  std::string ToText() const;

  friend bool operator==(Currency a, Currency b) { return a.raw == b.raw; }
  friend bool operator!=(Currency a, Currency b) { return a.raw != b.raw; }
  friend bool operator<(Currency a, Currency b) { return a.raw < b.raw; }
};

class Value {
 public:
  enum class Kind { Empty, Null, Long, Double, Currency, Text, Bool };

  Value() = default;  // Empty
  // Whole numbers of every width (std::int64_t is one of these).
  Value(int v) : v_(static_cast<std::int64_t>(v)) {}
  Value(long v) : v_(static_cast<std::int64_t>(v)) {}
  Value(long long v) : v_(static_cast<std::int64_t>(v)) {}
  Value(short v) : v_(static_cast<std::int64_t>(v)) {}
  Value(unsigned v) : v_(static_cast<std::int64_t>(v)) {}
  Value(unsigned long v) : v_(static_cast<std::int64_t>(v)) {}  // e.g. a size
  Value(double v) : v_(v) {}
  Value(Currency v) : v_(v) {}
  Value(std::string v) : v_(std::move(v)) {}
  Value(const char* v) : v_(std::string(v)) {}
  Value(std::string_view v) : v_(std::string(v)) {}
  Value(bool v) : v_(v) {}
  static Value Null() { Value x; x.v_ = NullTag{}; return x; }

  Kind kind() const;
  bool IsNull() const { return kind() == Kind::Null; }
  bool IsEmpty() const { return kind() == Kind::Empty; }
  bool IsText() const { return kind() == Kind::Text; }
  // A number, or a text that reads as a plain decimal number (sign, point, blanks around).
  bool IsNumeric() const;

  // Conversions as the original language made them. Null is "Invalid use of Null";
  // a text that is no number is "Type mismatch"; out of range is "Overflow".
  std::string ToText() const;           // Empty gives ""; numbers in plain decimal
  std::int16_t ToInteger() const;       // rounds half to even
  std::int32_t ToLong() const;          // rounds half to even
  double ToDouble() const;
  Currency ToCurrency() const;          // rounds half to even at four decimals
  bool ToBool() const;

  // Text for logs and test messages; never an error ("Null" for Null).
  std::string Describe() const;

  friend bool operator==(const Value& a, const Value& b) { return a.v_ == b.v_; }

 private:
  struct NullTag { friend bool operator==(NullTag, NullTag) { return true; } };
  std::variant<std::monostate, NullTag, std::int64_t, double, Currency, std::string, bool> v_;
};

}  // namespace ado

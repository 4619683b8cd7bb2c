// Conversions of database values, the plain decimal writers and Quote.
#include <gtest/gtest.h>

#include <limits>
#include <locale>
#include <optional>
#include <string>

#include "ado/ado.h"

namespace {

using ado::Currency;
using ado::Value;

// The error text a call raises, or nullopt when it raises none.
template <class F>
std::optional<std::string> ErrorOf(F&& f) {
  try {
    // Only ado::Error is caught; any other exception escapes and fails the test on its own.
    f();
  } catch (const ado::Error& e) {
    return std::string(e.what());
  }
  return std::nullopt;
}

// Parses decimal text through Value, so currency cases start from exact decimals rather than from
// doubles that may already be off.
Currency Cur(const char* text) { return Value(text).ToCurrency(); }

// Shared by the ToInteger and ToLong tables; error is read only when expected is nullopt.
struct WholeCase {
  Value in;
  std::optional<std::int32_t> expected;  // nullopt: the error below
  std::string error;
};

// ToInteger rounds half to even and checks the 16-bit range after rounding. 32766.5 rounds to the
// even 32766 and fits, while 32767.5 rounds to 32768 and overflows. True reads as -1 and Empty as
// 0, but Null and non-numeric text, including "", raise errors.
TEST(AdoValue, ToIntegerRoundsHalfToEvenAndChecksRange) {
  const WholeCase cases[] = {
      {Value(2.5), 2, ""},
      {Value(3.5), 4, ""},
      {Value(-2.5), -2, ""},
      {Value(-3.5), -4, ""},
      {Value(0.5), 0, ""},
      {Value(1.5), 2, ""},
      {Value(2.4999), 2, ""},
      {Value(2.5001), 3, ""},
      {Value("2.5"), 2, ""},
      {Value(" 7 "), 7, ""},
      {Value("-3.5"), -4, ""},
      {Value(Cur("2.5")), 2, ""},
      {Value(Cur("3.5")), 4, ""},
      {Value(Cur("-2.5")), -2, ""},
      {Value(Cur("2.5001")), 3, ""},
      {Value(32767), 32767, ""},
      {Value(-32768), -32768, ""},
      {Value(32766.5), 32766, ""},
      {Value(true), -1, ""},
      {Value(), 0, ""},
      {Value(32768), std::nullopt, "Overflow"},
      {Value(-32769), std::nullopt, "Overflow"},
      {Value(32767.5), std::nullopt, "Overflow"},
      {Value("40000"), std::nullopt, "Overflow"},
      {Value(Cur("32767.5")), std::nullopt, "Overflow"},
      {Value::Null(), std::nullopt, "Invalid use of Null"},
      {Value("abc"), std::nullopt, "Type mismatch"},
      {Value(""), std::nullopt, "Type mismatch"},
      {Value("12a"), std::nullopt, "Type mismatch"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in.Describe());
    if (c.expected) {
      EXPECT_EQ(c.in.ToInteger(), *c.expected);
    } else {
      // The lambda captures the case by reference and drops the result; only the error text is
      // compared.
      EXPECT_EQ(ErrorOf([&] { c.in.ToInteger(); }), c.error);
    }
  }
}

// The 32-bit range is also checked after rounding: -2147483648.5 rounds to the even INT32_MIN and
// fits, but 2147483647.5 rounds up past INT32_MAX. Grouped text like "1,000" is not a number.
TEST(AdoValue, ToLongRoundsHalfToEvenAndChecksRange) {
  const WholeCase cases[] = {
      {Value(2147483646.5), 2147483646, ""},
      {Value(-2147483648.5), INT32_MIN, ""},
      {Value(std::int64_t{2147483647}), 2147483647, ""},
      {Value(40000), 40000, ""},
      {Value(" -12.5 "), -12, ""},
      {Value(Cur("123456.5")), 123456, ""},
      {Value(Cur("123457.5")), 123458, ""},
      {Value(2147483647.5), std::nullopt, "Overflow"},
      {Value(std::int64_t{2147483648}), std::nullopt, "Overflow"},
      {Value(1e300), std::nullopt, "Overflow"},
      {Value::Null(), std::nullopt, "Invalid use of Null"},
      {Value("1,000"), std::nullopt, "Type mismatch"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in.Describe());
    if (c.expected) {
      EXPECT_EQ(c.in.ToLong(), *c.expected);
    } else {
      EXPECT_EQ(ErrorOf([&] { c.in.ToLong(); }), c.error);
    }
  }
}

// The raw field holds the amount times 10000. For 0.03125, 312.5 rounds to the even 312, and for
// 0.09375, 937.5 rounds to 938. Text "1.00005" is an exact half that gives 10000, while
// "1.000050001" is just above half and gives 10001. The whole number 1e15 overflows because times
// 10000 it exceeds INT64_MAX.
TEST(AdoValue, ToCurrencyRoundsHalfToEvenAtFourDecimals) {
  struct Case {
    Value in;
    std::optional<std::int64_t> raw;
    std::string error;
  };
  const Case cases[] = {
      // Binary-exact halves at the fifth decimal.
      {Value(0.03125), 312, ""},
      {Value(0.09375), 938, ""},
      {Value(-0.03125), -312, ""},
      {Value(12.5), 125000, ""},
      {Value(0.1), 1000, ""},
      // Decimal text is rounded digit by digit.
      {Value("1.00005"), 10000, ""},
      {Value("1.00015"), 10002, ""},
      {Value("1.000050001"), 10001, ""},
      {Value("-1.00025"), -10002, ""},
      {Value(" 12.5 "), 125000, ""},
      {Value("922337203685477.5807"), INT64_MAX, ""},
      {Value("-922337203685477.5808"), INT64_MIN, ""},
      {Value(300), 3000000, ""},
      {Value(), 0, ""},
      {Value("922337203685477.5808"), std::nullopt, "Overflow"},
      {Value(1e300), std::nullopt, "Overflow"},
      {Value(std::int64_t{1000000000000000}), std::nullopt, "Overflow"},
      {Value::Null(), std::nullopt, "Invalid use of Null"},
      {Value("x"), std::nullopt, "Type mismatch"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in.Describe());
    if (c.raw) {
      EXPECT_EQ(c.in.ToCurrency().raw, *c.raw);
    } else {
      EXPECT_EQ(ErrorOf([&] { c.in.ToCurrency(); }), c.error);
    }
  }
}

// Output never uses an exponent, trims trailing zeros and prints -0.0 as "0". Booleans read as
// True or False, Empty as "", and text comes back untouched, spaces included.
TEST(AdoValue, ToTextWritesPlainDecimal) {
  const std::pair<Value, std::string> cases[] = {
      {Value(300), "300"},
      {Value(-7), "-7"},
      {Value(12.5), "12.5"},
      {Value(-4.25), "-4.25"},
      {Value(300.0), "300"},
      {Value(0.1), "0.1"},
      {Value(0.0001), "0.0001"},
      {Value(1e20), "100000000000000000000"},
      {Value(1.5e-7), "0.00000015"},
      {Value(-0.0), "0"},
      {Value(123456789.125), "123456789.125"},
      {Value(Currency::FromRaw(1)), "0.0001"},
      {Value(Currency::FromRaw(-42500)), "-4.25"},
      {Value(Currency::FromRaw(3000000)), "300"},
      {Value(Currency::FromRaw(INT64_MIN)), "-922337203685477.5808"},
      {Value(true), "True"},
      {Value(false), "False"},
      {Value(), ""},
      {Value("  as is  "), "  as is  "},
  };
  for (const auto& [in, text] : cases) {
    SCOPED_TRACE(in.Describe());
    EXPECT_EQ(in.ToText(), text);
  }
  // Null has no text form, unlike Empty.
  EXPECT_EQ(ErrorOf([] { Value::Null().ToText(); }), "Invalid use of Null");
}

// Surrounding spaces, a leading plus and a point with digits on only one side are accepted; a
// decimal comma is not.
TEST(AdoValue, ToDoubleReadsPlainDecimalText) {
  EXPECT_EQ(Value(" 12.5 ").ToDouble(), 12.5);
  EXPECT_EQ(Value("+3").ToDouble(), 3.0);
  EXPECT_EQ(Value(".5").ToDouble(), 0.5);
  EXPECT_EQ(Value("5.").ToDouble(), 5.0);
  EXPECT_EQ(Value(Currency::FromRaw(125)).ToDouble(), 0.0125);
  EXPECT_EQ(Value().ToDouble(), 0.0);
  EXPECT_EQ(ErrorOf([] { Value("1,5").ToDouble(); }), "Type mismatch");
  EXPECT_EQ(ErrorOf([] { Value::Null().ToDouble(); }), "Invalid use of Null");
}

// A lone sign or point, a second point, inner spaces, grouping and hex prefixes are all rejected,
// as is blank text, even though an Empty value passes.
TEST(AdoValue, IsNumeric) {
  for (const char* yes : {"12.5", " -3 ", "+0", ".5", "5.", "007"}) EXPECT_TRUE(Value(yes).IsNumeric()) << yes;
  for (const char* no : {"", " ", ".", "-", "1.2.3", "12a", "1 2", "1,000", "0x10"})
    EXPECT_FALSE(Value(no).IsNumeric()) << no;
  EXPECT_TRUE(Value(3).IsNumeric());
  EXPECT_TRUE(Value(2.5).IsNumeric());
  EXPECT_TRUE(Value(Currency::FromRaw(5)).IsNumeric());
  EXPECT_TRUE(Value().IsNumeric());  // Empty reads as 0
  EXPECT_FALSE(Value::Null().IsNumeric());
}

// Numbers are true when nonzero, and numeric text such as "2" reads the same way. True and false
// words are accepted with surrounding spaces, but any other word is a mismatch.
TEST(AdoValue, ToBool) {
  EXPECT_TRUE(Value(-1).ToBool());
  EXPECT_FALSE(Value(0.0).ToBool());
  EXPECT_TRUE(Value("True").ToBool());
  EXPECT_FALSE(Value(" false ").ToBool());
  EXPECT_TRUE(Value("2").ToBool());
  EXPECT_EQ(ErrorOf([] { Value("yes").ToBool(); }), "Type mismatch");
  EXPECT_EQ(ErrorOf([] { Value::Null().ToBool(); }), "Invalid use of Null");
}

// Every integer type makes a Long, so 5 and int64 5 are equal. Equality also compares the kind,
// which makes Long 5 differ from Double 5.0.
TEST(AdoValue, KindsFromConstructors) {
  EXPECT_EQ(Value().kind(), Value::Kind::Empty);
  EXPECT_EQ(Value::Null().kind(), Value::Kind::Null);
  EXPECT_EQ(Value(std::int64_t{5}).kind(), Value::Kind::Long);
  EXPECT_EQ(Value(5).kind(), Value::Kind::Long);
  EXPECT_EQ(Value(std::size_t{5}).kind(), Value::Kind::Long);
  EXPECT_EQ(Value(5.0).kind(), Value::Kind::Double);
  EXPECT_EQ(Value(Currency::FromRaw(5)).kind(), Value::Kind::Currency);
  EXPECT_EQ(Value("x").kind(), Value::Kind::Text);
  EXPECT_EQ(Value(true).kind(), Value::Kind::Bool);
  EXPECT_EQ(Value(5), Value(std::int64_t{5}));
  EXPECT_FALSE(Value(5) == Value(5.0));
}

// Doubles get the shortest digits that read back as the same value, with no exponent for very
// small or very large magnitudes; infinity has no SQL form and throws.
TEST(AdoSqlNumber, PlainDecimalWithoutTrailingZeros) {
  EXPECT_EQ(ado::SqlNumber(std::int64_t{300}), "300");
  EXPECT_EQ(ado::SqlNumber(std::int64_t{-9}), "-9");
  EXPECT_EQ(ado::SqlNumber(12.5), "12.5");
  EXPECT_EQ(ado::SqlNumber(-4.25), "-4.25");
  EXPECT_EQ(ado::SqlNumber(1234567.0), "1234567");
  EXPECT_EQ(ado::SqlNumber(0.0001), "0.0001");
  EXPECT_EQ(ado::SqlNumber(2e-10), "0.0000000002");
  EXPECT_EQ(ado::SqlNumber(1.25e21), "1250000000000000000000");
  EXPECT_EQ(ado::SqlNumber(0.1 + 0.2), "0.30000000000000004");  // reads back as the same double
  EXPECT_EQ(ado::SqlNumber(Cur("12.50")), "12.5");
  EXPECT_EQ(ado::SqlNumber(Cur("-0.0100")), "-0.01");
  EXPECT_EQ(ado::SqlNumber(Cur("1000000")), "1000000");
  // Currency text keeps all four decimals when none is zero.
  EXPECT_EQ(Cur("1234.5678").ToText(), "1234.5678");
  EXPECT_THROW(ado::SqlNumber(std::numeric_limits<double>::infinity()), ado::Error);
}

// A program-wide locale with a decimal comma and grouping must not leak into SQL.
TEST(AdoSqlNumber, IgnoresTheGlobalLocale) {
  // Decimal comma, dot grouping every three digits: the opposite of what SQL expects.
  struct CommaPunct : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
  };
  // The results are taken while the comma locale is global and checked only after it is restored,
  // so the locale does not outlast these calls.
  auto previous = std::locale::global(std::locale(std::locale::classic(), new CommaPunct));
  std::string d = ado::SqlNumber(1234567.5), c = ado::SqlNumber(Cur("1234567.25"));
  std::string t = Value(0.75).ToText();
  double back = Value("1234.5").ToDouble();
  std::locale::global(previous);
  EXPECT_EQ(d, "1234567.5");
  EXPECT_EQ(c, "1234567.25");
  EXPECT_EQ(t, "0.75");
  EXPECT_EQ(back, 1234.5);
}

// Only single quotes are doubled; double quotes and Thai bytes pass through unchanged.
TEST(AdoQuote, DoublesEverySingleQuote) {
  const std::pair<std::string, std::string> cases[] = {
      {"O'Neil", "O''Neil"}, {"''", "''''"}, {"", ""}, {"no quote", "no quote"},
      {"'a'b'", "''a''b''"}, {"ก'ข", "ก''ข"}, {"\"double\"", "\"double\""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(ado::Quote(in), out) << in;
}

// Null and Empty both give NULL. Booleans give 1 and 0, unlike the -1 that ToInteger gives for
// true, and text is wrapped in quotes with its own quotes doubled.
TEST(AdoSqlLiteral, ValuesAsLiterals) {
  EXPECT_EQ(ado::SqlLiteral(Value::Null()), "NULL");
  EXPECT_EQ(ado::SqlLiteral(Value()), "NULL");
  EXPECT_EQ(ado::SqlLiteral(Value("it's")), "'it''s'");
  EXPECT_EQ(ado::SqlLiteral(Value(Cur("12.5"))), "12.5");
  EXPECT_EQ(ado::SqlLiteral(Value(-3)), "-3");
  EXPECT_EQ(ado::SqlLiteral(Value(0.5)), "0.5");
  EXPECT_EQ(ado::SqlLiteral(Value(true)), "1");
  EXPECT_EQ(ado::SqlLiteral(Value(false)), "0");
}

}  // namespace

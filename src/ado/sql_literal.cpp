/*
 * Turns values into SQL literal text. Quote doubles single quotes, SqlNumber writes locale-free
 * decimals, and SqlLiteral picks NULL, 1/0, a quoted text or a number by the value's kind.
 */
#include "ado/sql_literal.h"

#include <charconv>

#include "ado/number_text.h"

namespace ado {

std::string Quote(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    out += c;
    // Each quote is doubled, so O'Neil becomes O''Neil.
    if (c == '\'') out += '\'';
  }
  return out;
}

std::string SqlNumber(std::int64_t v) {
  // The longest int64, -9223372036854775808, takes 20 characters, so 24 always fits.
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

std::string SqlNumber(double v) { return detail::FormatDouble(v); }

std::string SqlNumber(Currency v) { return v.ToText(); }

std::string SqlLiteral(const Value& v) {
  switch (v.kind()) {
    case Value::Kind::Empty:
    case Value::Kind::Null: return "NULL";
    // Booleans go out as 1 or 0.
    case Value::Kind::Bool: return v.ToBool() ? "1" : "0";
    case Value::Kind::Text: return "'" + Quote(v.ToText()) + "'";
    default: return v.ToText();  // numbers in plain decimal
  }
}

}  // namespace ado

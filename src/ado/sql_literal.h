#pragma once
// Values spliced into SQL text. Texts between single quotes go through Quote,
// numbers through the locale-free decimal writers.
#include <cstdint>
#include <string>
#include <string_view>

#include "ado/value.h"

namespace ado {

// Doubles every single quote, so the text can stand between single quotes.
std::string Quote(std::string_view text);

// Plain decimal: a point before any decimals, no grouping, no exponent, no trailing zeros.
std::string SqlNumber(std::int64_t v);
std::string SqlNumber(double v);
std::string SqlNumber(Currency v);

// A value as an SQL literal: NULL, a number, or a quoted text.
std::string SqlLiteral(const Value& v);

}  // namespace ado

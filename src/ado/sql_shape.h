#pragma once
// The shape of a statement: its text with the literals taken out as
// parameters, so that statements that differ only in their values share one
// compiled statement. Only what is safe to bind comes out; everything else
// stays in the text exactly as written.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ado::detail {

struct ShapeLiteral {
  enum class Kind { Text, Integer, Decimal };
  Kind kind;
  std::string text;          // Text: the value (quotes undone); Decimal: the digits as written
  std::int64_t integer = 0;  // Integer: the value, sign included
  bool negative = false;     // Decimal: written with a unary minus
};

struct SqlShape {
  std::string text;                    // "?" in place of each literal taken out
  std::vector<ShapeLiteral> literals;  // in the order of the "?"
  // A select, insert, update or delete: worth keeping compiled for reuse.
  bool cacheable = false;
};

// Takes the literals out of a select, insert, update or delete:
// - texts between single quotes, but not an alias after "As" nor a blob (x'..');
// - whole numbers that fit in 64 bits and plain decimals (digits with one
//   point, no exponent), a unary minus before them included;
// - in a select, only after its first top-level From, so that the names of
//   result columns stay as written; and nowhere after a top-level Order By,
//   Group By or Having (a number there may name a column).
// Any other statement, or one that holds parameters of its own, keeps its
// text and gets no literals.
SqlShape ShapeOf(std::string_view sql);
// The same, written into `out`, whose buffers are reused from call to call.
void ShapeInto(std::string_view sql, SqlShape& out);

}  // namespace ado::detail

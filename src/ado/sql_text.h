#pragma once
// Light reading of SQL text: enough to tell a single statement and the table
// of a simple single-table select, without rewriting anything.
#include <string>
#include <string_view>
#include <vector>

namespace ado::detail {

// True when the text holds one statement: after its end only blanks and at
// most one ";" follow (quotes, brackets and comments are respected).
bool IsSingleStatement(std::string_view sql);

// The table of a select over exactly one table (no join, grouping, distinct,
// union or subquery), as written in the text; empty otherwise.
std::string SingleTableOf(std::string_view sql);

// The part after the last "." of a possibly qualified name, without brackets
// or double quotes around it.
std::string LastNamePart(std::string_view name);

// Equal but for the case of ASCII letters.
inline bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x == y) continue;
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
    if (x != y) return false;
  }
  return true;
}

// True when no two of the names are equal, case aside.
bool NamesUnique(const std::vector<std::string>& names);

// ASCII lower case.
std::string Lower(std::string_view s);

}  // namespace ado::detail

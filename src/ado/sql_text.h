#pragma once
// Light reading of SQL text: enough to tell a single statement and the table
// of a simple single-table select, without rewriting anything.
#include <string>
#include <string_view>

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
bool EqualsIgnoringCase(std::string_view a, std::string_view b);

// ASCII lower case.
std::string Lower(std::string_view s);

}  // namespace ado::detail

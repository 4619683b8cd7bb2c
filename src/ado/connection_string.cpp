/*
 * Writes a value into connection-string form and parses a connection string back into key/value
 * pairs, undoing the brace wrapping that ConnectionStringValue adds. The parser walks the text
 * piece by piece, taking each key up to "=" and its value up to the next ";" outside braces. Keys
 * are trimmed and lower-cased, and Get looks one up the same way.
 */
#include "ado/engines.h"
#include "ado/sql_text.h"

namespace ado {

std::string ConnectionStringValue(const std::string& value) {
  // Only a value holding ";" or starting with "{" is wrapped: "{x" becomes "{{x}", and "a;b}"
  // becomes "{a;b}}}".
  if (value.find(';') == std::string::npos && (value.empty() || value.front() != '{')) return value;
  std::string out = "{";
  for (char c : value) {
    out += c;
    if (c == '}') out += '}';
  }
  return out + "}";
}

}  // namespace ado

namespace ado::detail {

namespace {
std::string TrimBlanks(std::string_view s) {
  auto b = s.find_first_not_of(" \t");
  if (b == std::string_view::npos) return "";
  auto e = s.find_last_not_of(" \t");
  return std::string(s.substr(b, e - b + 1));
}
}  // namespace

ConnectionStringParts::ConnectionStringParts(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    auto eq = s.find('=', i);
    auto semi = s.find(';', i);
    // A piece whose ";" comes before any "=" is skipped, as is trailing text with no "=".
    if (eq == std::string_view::npos || (semi != std::string_view::npos && semi < eq)) {
      // A piece without "=": skipped.
      if (semi == std::string_view::npos) break;
      i = semi + 1;
      continue;
    }
    std::string key = Lower(TrimBlanks(s.substr(i, eq - i)));
    std::size_t v = eq + 1;
    while (v < s.size() && (s[v] == ' ' || s[v] == '\t')) ++v;
    std::string value;
    // Inside braces "}}" gives one "}" and a lone "}" closes the value, so "{a}}b}" reads "a}b".
    // Text between the closing brace and the next ";" is dropped, and an unclosed brace takes the
    // rest of the string.
    if (v < s.size() && s[v] == '{') {
      std::size_t j = v + 1;
      for (; j < s.size(); ++j) {
        if (s[j] == '}') {
          if (j + 1 < s.size() && s[j + 1] == '}') {
            value += '}';
            ++j;
            continue;
          }
          break;
        }
        value += s[j];
      }
      semi = s.find(';', j);
    } else {
      semi = s.find(';', v);
      // An unbraced value keeps any blanks before its ";" (only leading blanks were skipped).
      value = std::string(s.substr(v, semi == std::string_view::npos ? std::string_view::npos : semi - v));
    }
    // An empty key is dropped; a repeated key is kept, but Get returns only its first value.
    if (!key.empty()) pairs_.emplace_back(std::move(key), std::move(value));
    if (semi == std::string_view::npos) break;
    i = semi + 1;
  }
}

std::optional<std::string> ConnectionStringParts::Get(std::string_view key) const {
  auto k = Lower(key);
  for (const auto& [name, value] : pairs_)
    if (name == k) return value;
  return std::nullopt;
}

}  // namespace ado::detail

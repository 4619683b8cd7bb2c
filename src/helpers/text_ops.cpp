// Character-level text operations on UTF-8 texts. Positions and lengths count
// characters, never bytes.
#include <algorithm>

#include "helpers/helpers.h"
#include "helpers/utf8_chars.h"

namespace corrisel {

std::string Trim(std::string_view s) {
  // U+0020 is one byte and never part of a longer UTF-8 sequence, so trimming
  // bytes is trimming characters.
  const auto first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(' ');
  return std::string(s.substr(first, last - first + 1));
}

long Len(std::string_view s) { return static_cast<long>(utf8::Decode(s).size()); }

std::string Left(std::string_view s, long n) {
  if (n <= 0) return {};
  const std::u32string c = utf8::Decode(s);
  const auto take = std::min(c.size(), static_cast<std::size_t>(n));
  return utf8::Encode(std::u32string_view(c).substr(0, take));
}

std::string Right(std::string_view s, long n) {
  if (n <= 0) return {};
  const std::u32string c = utf8::Decode(s);
  const auto take = std::min(c.size(), static_cast<std::size_t>(n));
  return utf8::Encode(std::u32string_view(c).substr(c.size() - take));
}

// A start below 1 counts from the first character; a negative n takes the rest.
std::string Mid(std::string_view s, long start, long n) {
  if (start < 1) start = 1;
  const std::u32string c = utf8::Decode(s);
  const auto from = static_cast<std::size_t>(start - 1);
  if (from >= c.size()) return {};
  const std::u32string_view rest = std::u32string_view(c).substr(from);
  if (n < 0) return utf8::Encode(rest);
  return utf8::Encode(rest.substr(0, static_cast<std::size_t>(n)));
}

// An empty search text is found at position 1 of any non-empty text.
long InStr(std::string_view s, std::string_view what) {
  const std::u32string c = utf8::Decode(s);
  if (c.empty()) return 0;
  if (what.empty()) return 1;
  const auto pos = c.find(utf8::Decode(what));
  return pos == std::u32string::npos ? 0 : static_cast<long>(pos) + 1;
}

// Replaces every occurrence, left to right, without rescanning inserted text.
// An empty search text leaves the text as it is.
std::string Replace(std::string_view s, std::string_view what, std::string_view with) {
  if (what.empty()) return std::string(s);
  const std::u32string c = utf8::Decode(s);
  const std::u32string w = utf8::Decode(what);
  const std::u32string r = utf8::Decode(with);
  std::u32string out;
  out.reserve(c.size());
  std::size_t from = 0;
  for (auto pos = c.find(w); pos != std::u32string::npos; pos = c.find(w, from)) {
    out.append(c, from, pos - from);
    out.append(r);
    from = pos + w.size();
  }
  out.append(c, from, std::u32string::npos);
  return utf8::Encode(out);
}

}  // namespace corrisel

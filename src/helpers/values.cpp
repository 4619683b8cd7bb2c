// Stateless functions on single values: padding, the cleaning of texts before
// they are spliced into statements or keys, and the small conversions that the
// date helpers and the price-list tools rely on.
#include <algorithm>

#include "ado/error.h"
#include "helpers/helpers.h"
#include "helpers/utf8_chars.h"

namespace corrisel {
namespace {

// Positions in the cleaning passes are 16-bit, so longer texts overflow.
constexpr std::size_t kMaxCleanLength = 32766;

// Codes 0..20 and 127. Codes 21..31 are deliberately not treated as control
// characters; every character outside ASCII (Thai included) is kept.
bool IsControl(char32_t c) { return c <= 20 || c == 127; }

bool IsDigit(char32_t c) { return c >= U'0' && c <= U'9'; }

void CheckCleanLength(const std::u32string& t) {
  if (t.size() > kMaxCleanLength) ado::ThrowOverflow();
}

// Removes control characters in one left-to-right scan. After a removal the
// character that closes up into the freed position is passed over unexamined,
// so of two adjacent control characters only the first goes. The last
// character is then checked once more.
void RemoveControls(std::u32string& t) {
  std::u32string out;
  out.reserve(t.size());
  for (std::size_t r = 0; r < t.size(); ++r) {
    if (IsControl(t[r])) {
      if (++r < t.size()) out.push_back(t[r]);
    } else {
      out.push_back(t[r]);
    }
  }
  if (!out.empty() && IsControl(out.back())) out.pop_back();
  t = std::move(out);
}

// Apostrophes and commas become blanks; "*" is removed, and the character that
// closes up behind a removed "*" is passed over unexamined.
void ReplaceQuotesAndStars(std::u32string& t) {
  std::u32string out;
  out.reserve(t.size());
  for (std::size_t r = 0; r < t.size(); ++r) {
    const char32_t c = t[r];
    if (c == U'\'' || c == U',') {
      out.push_back(U' ');
    } else if (c == U'*') {
      if (++r < t.size()) out.push_back(t[r]);
    } else {
      out.push_back(c);
    }
  }
  t = std::move(out);
}

std::string TextOfNotNull(const ado::Value& v) {
  if (v.IsNull()) ado::ThrowInvalidUseOfNull();
  return v.ToText();
}

}  // namespace

std::string Pad2(std::int32_t n) {
  if (n < 10) return "0" + std::to_string(n);
  if (n < 100) return std::to_string(n);
  return {};
}

std::string Pad3(std::int32_t n) {
  if (n < 10) return "00" + std::to_string(n);
  if (n < 100) return "0" + std::to_string(n);
  if (n < 1000) return std::to_string(n);
  return {};
}

std::string CleanText(std::string_view s) {
  std::u32string t = utf8::Decode(s);
  CheckCleanLength(t);
  if (utf8::TrimBlanks(t).empty()) return {};
  RemoveControls(t);
  ReplaceQuotesAndStars(t);
  return utf8::Encode(utf8::TrimBlanks(t));
}

std::int16_t ToInteger(const ado::Value& v) {
  if (!v.IsNumeric()) return 0;
  return v.ToInteger();
}

std::string RemoveBlanks(const ado::Value& v) {
  std::string t = TextOfNotNull(v);
  std::erase(t, ' ');
  return t;
}

std::string StripSeparators(std::string_view s) {
  // Blanks, "/" and "-" are single bytes that never occur inside a longer
  // UTF-8 sequence, so they can be removed byte by byte.
  std::string t(s);
  std::erase(t, ' ');
  std::erase(t, '/');
  std::erase(t, '-');
  return t;
}

std::string TrimToFirstDigit(const ado::Value& v) {
  const std::u32string all = utf8::Decode(TextOfNotNull(v));
  std::u32string_view t = all;
  // Drop leading characters up to the first digit. A last remaining character
  // that is no digit is dropped as well; a text of blanks only is left alone.
  while (!utf8::TrimBlanks(t).empty()) {
    if (t.size() == 1) {
      if (!IsDigit(t[0])) t = {};
      break;
    }
    if (IsDigit(t[0])) break;
    t.remove_prefix(1);
  }
  // Runs of blanks become single blanks.
  std::u32string out;
  out.reserve(t.size());
  for (char32_t c : t) {
    if (c == U' ' && !out.empty() && out.back() == U' ') continue;
    out.push_back(c);
  }
  return utf8::Encode(utf8::TrimBlanks(out));
}

std::string CleanFieldText(const ado::Value& v) {
  if (v.IsNull()) return {};
  std::u32string t = utf8::Decode(v.ToText());
  CheckCleanLength(t);
  if (utf8::TrimBlanks(t).empty()) return {};
  if (t.back() == U'*') {
    t.pop_back();
    t = std::u32string(utf8::TrimBlanks(t));
  }
  if (!utf8::TrimBlanks(t).empty()) {
    RemoveControls(t);
    ReplaceQuotesAndStars(t);
  }
  std::u32string_view r = utf8::TrimBlanks(t);
  // One trailing mark of each kind, tested in this order.
  for (char32_t mark : {U'-', U'*', U'.'}) {
    if (!r.empty() && r.back() == mark) r.remove_suffix(1);
  }
  return utf8::Encode(utf8::TrimBlanks(r));
}

}  // namespace corrisel

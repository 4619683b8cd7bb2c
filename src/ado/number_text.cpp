/*
 * Reads plain decimal text into a PlainDecimal of sign and digit strings, then turns that into a
 * double or a count of ten-thousandths. It also rounds doubles half to even, and writes doubles
 * and ten-thousandth counts back as plain decimal text without an exponent. The converters work on
 * the parsed digit strings only: blanks and the sign are settled by ParsePlainDecimal.
 */
#include "ado/number_text.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "ado/error.h"

namespace ado::detail {

namespace {
bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

std::optional<PlainDecimal> ParsePlainDecimal(std::string_view s) {
  std::size_t i = 0, n = s.size();
  while (i < n && IsBlank(s[i])) ++i;
  while (n > i && IsBlank(s[n - 1])) --n;
  PlainDecimal d;
  if (i < n && (s[i] == '+' || s[i] == '-')) {
    d.negative = s[i] == '-';
    ++i;
  }
  while (i < n && IsDigit(s[i])) d.intDigits += s[i++];
  if (i < n && s[i] == '.') {
    ++i;
    while (i < n && IsDigit(s[i])) d.fracDigits += s[i++];
  }
  // Fails on any leftover character and on a text with no digit at all, such as "+", "." or an
  // empty text.
  if (i != n || (d.intDigits.empty() && d.fracDigits.empty())) return std::nullopt;
  return d;
}

double PlainDecimalToDouble(const PlainDecimal& d) {
  // Empty integer digits become "0", so ".5" is read as "0.5"; the sign is applied after
  // from_chars.
  std::string t = d.intDigits.empty() ? "0" : d.intDigits;
  if (!d.fracDigits.empty()) t += "." + d.fracDigits;
  double v = 0;
  auto r = std::from_chars(t.data(), t.data() + t.size(), v);
  if (r.ec == std::errc::result_out_of_range) v = std::numeric_limits<double>::infinity();
  return d.negative ? -v : v;
}

std::optional<std::int64_t> PlainDecimalToScaled4(const PlainDecimal& d) {
  std::string frac = d.fracDigits;
  std::string rest;  // digits beyond the fourth decimal
  if (frac.size() > 4) {
    rest = frac.substr(4);
    frac.resize(4);
  }
  while (frac.size() < 4) frac += '0';
  std::string digits = d.intDigits + frac;
  std::size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) digits = "0";
  else digits.erase(0, first);
  std::uint64_t m = 0;
  for (char c : digits) {
    auto digit = static_cast<std::uint64_t>(c - '0');
    // Stops before m * 10 + digit could pass UINT64_MAX.
    if (m > (UINT64_MAX - digit) / 10) return std::nullopt;
    m = m * 10 + digit;
  }
  // A negative value may reach one more than INT64_MAX, which is INT64_MIN.
  const std::uint64_t limit = static_cast<std::uint64_t>(INT64_MAX) + (d.negative ? 1 : 0);
  if (m > limit) return std::nullopt;
  if (!rest.empty()) {
    // Example: m 12345 with rest "5" is a tie and odd, giving 12346; rest "51" is above half and
    // always rounds up.
    bool above = rest[0] > '5' || (rest[0] == '5' && rest.find_first_not_of('0', 1) != std::string::npos);
    bool half = rest[0] == '5' && !above;
    if (above || (half && (m % 2 == 1))) ++m;
  }
  if (m > limit) return std::nullopt;
  // The unsigned subtraction wraps, so m = 2^63 gives INT64_MIN without signed overflow.
  if (d.negative) return static_cast<std::int64_t>(0 - m);
  return static_cast<std::int64_t>(m);
}

std::optional<double> RoundHalfEven(double v) {
  if (!std::isfinite(v)) return std::nullopt;
  double fl = std::floor(v);
  double diff = v - fl;
  if (diff > 0.5) return fl + 1;
  if (diff < 0.5) return fl;
  // A tie goes to the even neighbour: 2.5 gives 2, 3.5 gives 4, and -2.5 has floor -3, which is
  // odd, so it gives -2.
  return std::fmod(fl, 2.0) == 0 ? fl : fl + 1;
}

std::string FormatDouble(double v) {
  if (!std::isfinite(v)) throw Error("Overflow");
  if (v == 0) return "0";  // also -0
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  std::string s(buf, r.ptr);
  bool negative = false;
  if (!s.empty() && s[0] == '-') {
    negative = true;
    s.erase(0, 1);
  }
  int exponent = 0;
  if (auto e = s.find('e'); e != std::string::npos) {
    // to_chars may answer in exponent form, such as "1.5e-07".
    exponent = std::stoi(s.substr(e + 1));
    s.resize(e);
  }
  // Digits with the point at position `point` (counted from the left).
  std::string digits;
  int point;
  if (auto p = s.find('.'); p != std::string::npos) {
    digits = s.substr(0, p) + s.substr(p + 1);
    point = static_cast<int>(p);
  } else {
    digits = s;
    point = static_cast<int>(s.size());
  }
  // For "1.5e-07" the digits are "15" and the point moves from 1 to -6; six zeros are prepended,
  // giving "0.00000015".
  point += exponent;
  if (point <= 0) {
    digits.insert(0, static_cast<std::size_t>(-point), '0');
    point = 0;
  } else if (point > static_cast<int>(digits.size())) {
    // For "1e+20" the point lands at 21, so 20 zeros are appended.
    digits.append(static_cast<std::size_t>(point) - digits.size(), '0');
  }
  std::string intPart = digits.substr(0, static_cast<std::size_t>(point));
  std::string fracPart = digits.substr(static_cast<std::size_t>(point));
  while (!fracPart.empty() && fracPart.back() == '0') fracPart.pop_back();
  std::size_t nz = intPart.find_first_not_of('0');
  intPart = nz == std::string::npos ? "0" : intPart.substr(nz);
  std::string out = negative ? "-" : "";
  out += intPart;
  if (!fracPart.empty()) out += "." + fracPart;
  return out;
}

std::string FormatScaled4(std::int64_t raw) {
  bool negative = raw < 0;
  // The negation is done unsigned, so INT64_MIN does not overflow.
  std::uint64_t m = negative ? static_cast<std::uint64_t>(0) - static_cast<std::uint64_t>(raw)
                             : static_cast<std::uint64_t>(raw);
  // Example: raw -12500 gives whole 1 and frac 2500, trimmed to "25", so the text is "-1.25".
  std::uint64_t whole = m / 10000, frac = m % 10000;
  std::string out = negative ? "-" : "";
  out += std::to_string(whole);
  if (frac != 0) {
    std::string f = std::to_string(frac);
    // Pads to four places: frac 5 becomes "0005", so raw 5 writes "0.0005".
    f.insert(0, 4 - f.size(), '0');
    while (f.back() == '0') f.pop_back();
    out += "." + f;
  }
  return out;
}

}  // namespace ado::detail

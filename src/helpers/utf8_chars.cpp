/*
 * Decode turns UTF-8 bytes into one code point per character, and Encode turns code points back
 * into bytes. Any byte that does not begin a well-formed sequence is carried through as a code in
 * the low-surrogate range, so Encode restores it exactly. TrimBlanks returns a view into the text
 * it is given, so that text must outlive the view.
 */
#include "helpers/utf8_chars.h"

#include <cstdint>

namespace corrisel::utf8 {
namespace {

constexpr char32_t kRawByteBase = 0xDC00;  // stray byte b is kept as U+DC00 + b

bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

}  // namespace

std::u32string Decode(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
      out.push_back(b0);
      ++i;
      continue;
    }
    // The lead byte sets the sequence length, its own payload bits and the smallest code that
    // length may carry; for example, E0 80 80 decodes to 0, below 0x800, so it is rejected as
    // overlong.
    std::size_t len = 0;
    char32_t cp = 0;
    char32_t min = 0;
    if ((b0 & 0xE0) == 0xC0) {
      len = 2, cp = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
      len = 3, cp = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
      len = 4, cp = b0 & 0x07, min = 0x10000;
    }
    // Continuation bytes (0x80..0xBF) and 0xF8..0xFF match no lead pattern and leave len at 0, as
    // does a sequence cut off at the end of the text.
    bool ok = len != 0 && i + len <= s.size();
    for (std::size_t k = 1; ok && k < len; ++k) {
      const auto b = static_cast<unsigned char>(s[i + k]);
      if (!IsContinuation(b)) {
        ok = false;
      } else {
        // Each continuation byte adds six bits: E0 B8 81 gives 0x0, then 0x38, then 0xE01
        // (U+0E01).
        cp = (cp << 6) | (b & 0x3F);
      }
    }
    // Overlong forms, surrogates and codes beyond U+10FFFF are not well-formed.
    if (ok && (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
    if (ok) {
      out.push_back(cp);
      i += len;
    } else {
      // Only the lead byte becomes a raw character; the scan moves on by one byte, so each
      // following byte is judged on its own.
      out.push_back(kRawByteBase + b0);
      ++i;
    }
  }
  return out;
}

std::string Encode(std::u32string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char32_t c : s) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c >= kRawByteBase + 0x80 && c <= kRawByteBase + 0xFF) {
      out.push_back(static_cast<char>(c - kRawByteBase));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

std::u32string_view TrimBlanks(std::u32string_view s) {
  const auto first = s.find_first_not_of(U' ');
  if (first == std::u32string_view::npos) return {};
  const auto last = s.find_last_not_of(U' ');
  return s.substr(first, last - first + 1);
}

}  // namespace corrisel::utf8

// Thai sort keys: each of the five leading vowels is moved behind the
// character that follows it, so that texts sort by their first consonant.
#include <array>
#include <utility>

#include "ado/error.h"
#include "helpers/helpers.h"
#include "helpers/utf8_chars.h"

namespace corrisel {
namespace {

// เ แ โ ใ ไ, in the order the keys test them.
constexpr std::array<char32_t, 5> kLeadingVowels = {U'\u0E40', U'\u0E41', U'\u0E42', U'\u0E43',
                                                    U'\u0E44'};

// MakeThaiSortKey counts positions in 16 bits.
constexpr std::size_t kMaxSortKeyLength = 32766;

bool IsLeadingVowel(char32_t c) {
  for (char32_t v : kLeadingVowels) {
    if (c == v) return true;
  }
  return false;
}

}  // namespace

std::string MakeThaiSortKey(const ado::Value& v) {
  if (!v.IsText()) return {};
  std::u32string s(utf8::TrimBlanks(utf8::Decode(v.ToText())));
  if (s.size() > kMaxSortKeyLength) ado::ThrowOverflow();
  // One scan; a moved vowel is passed over, and a vowel in the last position
  // stays where it is.
  for (std::size_t i = 0; i + 1 < s.size(); ++i) {
    if (IsLeadingVowel(s[i])) {
      std::swap(s[i], s[i + 1]);
      ++i;
    }
  }
  return utf8::Encode(s);
}

std::string MakeThaiSortKeyByVowel(const ado::Value& v) {
  if (!v.IsText()) return {};
  std::u32string s = utf8::Decode(v.ToText());
  if (utf8::TrimBlanks(s).empty()) return {};
  // One pass per vowel over the untrimmed text; within a pass a moved vowel is
  // passed over.
  for (char32_t vowel : kLeadingVowels) {
    for (std::size_t i = 0; i + 1 < s.size(); ++i) {
      if (s[i] == vowel) {
        std::swap(s[i], s[i + 1]);
        ++i;
      }
    }
  }
  return utf8::Encode(s);
}

}  // namespace corrisel

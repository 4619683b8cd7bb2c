// UTF-8 to UTF-16 for the ODBC calls: invalid sequences become U+FFFD and
// nothing after them is lost.
#include <gtest/gtest.h>

#include <string>

#include "ado/utf16.h"

namespace {

using ado::detail::Utf16ToUtf8;
using ado::detail::Utf8ToUtf16;

// Each truncated sequence collapses into one U+FFFD, while an overlong form, an encoded surrogate
// or a code point above U+10FFFF gives one U+FFFD per byte. In every case the next valid
// character, even a closing quote, is kept.
TEST(Utf8ToUtf16, InvalidSequencesBecomeReplacementsAndTheRestStays) {
  struct Case {
    const char* name;
    std::string in;
    std::u16string out;
  };
  // When a lead byte is followed by another lead, only the first becomes U+FFFD and the second
  // starts a fresh character; the names say what each input is.
  const Case cases[] = {
      {"plain", "Select 'x'", u"Select 'x'"},
      {"thai", "\xE0\xB8\x81\xE0\xB8\x82", u"\u0E01\u0E02"},
      {"outside the basic plane", "\xF0\x9F\x98\x80", u"\U0001F600"},
      {"cut at the very end", "ab\xE0\xB8", u"ab\uFFFD"},
      {"cut before the closing quote", "'\xE0' )", u"'\uFFFD' )"},
      {"cut two bytes before the end", "'\xE0\xB8' )", u"'\uFFFD' )"},
      {"four-byte cut before the quote", "'\xF0\x9F\x98'", u"'\uFFFD'"},
      {"stray continuation byte", "a\x80z", u"a\uFFFDz"},
      {"lead byte that never starts one", "a\xFFz", u"a\uFFFDz"},
      {"overlong form", "\xC0\xAF", u"\uFFFD\uFFFD"},
      {"encoded surrogate", "\xED\xA0\x80x", u"\uFFFD\uFFFD\uFFFDx"},
      {"above U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"lead followed by a lead", "\xE0\xE0\xB8\x81", u"\uFFFD\u0E01"},
  };
  for (const auto& c : cases) {
    // Names the failing case in the gtest output, because the loop shares one line for all
    // assertions.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Utf8ToUtf16(c.in), c.out);
  }
}

TEST(Utf8ToUtf16, ValidTextRoundTrips) {
  // Mixes Thai, quotes and the four-byte character from the table, so the round trip covers one-,
  // three- and four-byte forms together.
  const std::string text = "ผ้าเบรก 'A-1' \xF0\x9F\x98\x80 ~";
  EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16(text)), text);
}

}  // namespace

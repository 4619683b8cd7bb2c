// Character-level text operations: counts and cuts are in characters, so Thai
// text (three bytes a character in UTF-8) must come out whole.
#include <gtest/gtest.h>

#include <string>

#include "helpers/helpers.h"
#include "helpers/utf8_chars.h"

namespace corrisel {
namespace {

TEST(HelpersTextOps, TrimRemovesOnlyBlanksAtBothEnds) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"", ""},
      {"   ", ""},
      {"  x  ", "x"},
      {"a b", "a b"},
      {"\tx\t", "\tx\t"},          // tabs are not blanks
      {" \nx\r ", "\nx\r"},       // nor are line breaks
      {"\xC2\xA0x", "\xC2\xA0x"},  // nor the no-break space
      {" ไทย ", "ไทย"},
  };
  for (const auto& c : cases) EXPECT_EQ(Trim(c.in), c.out) << "[" << c.in << "]";
}

TEST(HelpersTextOps, LenCountsCharacters) {
  struct Case {
    std::string in;
    long len;
  } cases[] = {
      {"", 0}, {"abc", 3}, {"ไทย", 3}, {"ก a", 3}, {std::string("a\0b", 3), 3},
  };
  for (const auto& c : cases) EXPECT_EQ(Len(c.in), c.len) << c.in;
}

TEST(HelpersTextOps, LeftRightMidCutWholeCharacters) {
  const std::string t = "กขคงจ";  // five Thai letters, 15 bytes
  EXPECT_EQ(Left(t, 2), "กข");
  EXPECT_EQ(Left(t, 0), "");
  EXPECT_EQ(Left(t, -1), "");
  EXPECT_EQ(Left(t, 99), t);
  EXPECT_EQ(Right(t, 2), "งจ");
  EXPECT_EQ(Right(t, 0), "");
  EXPECT_EQ(Right(t, 99), t);
  EXPECT_EQ(Mid(t, 2, 2), "ขค");
  EXPECT_EQ(Mid(t, 2), "ขคงจ");
  EXPECT_EQ(Mid(t, 5), "จ");
  EXPECT_EQ(Mid(t, 6), "");
  EXPECT_EQ(Mid(t, 4, 99), "งจ");
  EXPECT_EQ(Mid(t, 3, 0), "");
  EXPECT_EQ(Mid("abc", 0), "abc");  // a start below 1 counts from the first character
  EXPECT_EQ(Mid("", 1), "");
}

TEST(HelpersTextOps, InStrGivesCharacterPositions) {
  struct Case {
    std::string s, what;
    long pos;
  } cases[] = {
      {"1/7/2567", "/", 2},
      {"abc", "x", 0},
      {"", "x", 0},
      {"abc", "", 1},
      {"", "", 0},
      {"กข/ค", "/", 3},      // not the byte offset 7
      {"กขค", "ขค", 2},
      {"aXbX", "X", 2},       // the first occurrence
      {"abc", "abcd", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(InStr(c.s, c.what), c.pos) << c.s << " / " << c.what;
}

TEST(HelpersTextOps, ReplaceEveryOccurrenceOnce) {
  struct Case {
    std::string s, what, with, out;
  } cases[] = {
      {"a-b-c", "-", "", "abc"},
      {"aaa", "a", "aa", "aaaaaa"},  // inserted text is not scanned again
      {"aaaa", "aa", "b", "bb"},
      {"abc", "", "x", "abc"},       // nothing to look for
      {"abc", "x", "y", "abc"},
      {"เก เก", "เก", "กเ", "กเ กเ"},
      {"", "a", "b", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Replace(c.s, c.what, c.with), c.out) << c.s;
}

TEST(HelpersTextOps, MalformedBytesCountAsOneCharacterAndSurviveUnchanged) {
  // A stray continuation byte, a cut-off Thai letter, an overlong "/", and an
  // encoded surrogate: none of them is well-formed UTF-8.
  const std::string bad[] = {"\x80", "\xE0\xB8", "\xC0\xAF", "\xED\xA0\x80", "\xFF"};
  for (const std::string& b : bad) {
    const std::string t = "a" + b + "z";
    EXPECT_EQ(utf8::Encode(utf8::Decode(t)), t);
    EXPECT_EQ(Len(t), static_cast<long>(b.size()) + 2);
    EXPECT_EQ(Left(t, 1), "a");
    EXPECT_EQ(Right(t, 1), "z");
    EXPECT_EQ(Mid(t, 2, static_cast<long>(b.size())), b);
    EXPECT_EQ(InStr(t, "/"), 0);  // the overlong form is no "/"
  }
}

TEST(HelpersTextOps, WellFormedTextRoundTrips) {
  const std::string t = "a\x7F\xC2\x80ไทย\xEF\xBF\xBF\xF0\x9F\x98\x80";
  EXPECT_EQ(utf8::Decode(t), std::u32string(U"a\x7F\x80ไทย\xFFFF\U0001F600"));
  EXPECT_EQ(utf8::Encode(utf8::Decode(t)), t);
}

}  // namespace
}  // namespace corrisel

// Padding, text cleaning and the small conversions on single values.
#include <gtest/gtest.h>

#include <string>

#include "ado/error.h"
#include "ado/value.h"
#include "helpers/helpers.h"

namespace corrisel {
namespace {

const std::string TAB = "\t", CR = "\r", LF = "\n";

std::string ErrorOf(auto&& f) {
  try {
    f();
  } catch (const ado::Error& e) {
    return e.what();
  }
  return "(no error)";
}

TEST(HelpersValues, PadToTwoAndThreeDigits) {
  struct Case {
    std::int32_t n;
    std::string two, three;
  } cases[] = {
      {0, "00", "000"},   {9, "09", "009"},    {10, "10", "010"}, {99, "99", "099"},
      {100, "", "100"},   {999, "", "999"},    {1000, "", ""},    {-5, "0-5", "00-5"},
      {-10, "0-10", "00-10"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Pad2(c.n), c.two) << c.n;
    EXPECT_EQ(Pad3(c.n), c.three) << c.n;
  }
}

TEST(HelpersValues, CleanText) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"", ""},
      {"    ", ""},
      {"  x  ", "x"},
      {"A'B,C*", "A B C"},
      {"A" + CR + LF, "A"},               // CR in the scan, LF by the last-character check
      {TAB + TAB + "A", TAB + "A"},       // the second TAB closes up unexamined
      {"A" + TAB + TAB + " ", "A" + TAB}, // the last-character check sees the blank
      {TAB, ""},
      {TAB + TAB, ""},                    // second TAB skipped, then caught as last
      {TAB + TAB + TAB, ""},              // first and third in the scan, none left to check
      {TAB + TAB + TAB + "A", TAB + "A"},
      {"A**B", "A*B"},
      {"A***", "A*"},
      {"A*,B", "A,B"},                    // the comma behind a removed "*" is not examined
      {"A*'B", "A'B"},
      {"A" + TAB + TAB + "B", "A" + TAB + "B"},
      {"'x'", "x"},                       // apostrophes become blanks, then trimmed
      {std::string("A\0B", 3), "AB"},
      {"A\x14" "B", "AB"},                // DC4 (20) is a control character
      {"A\x15\x1F" "B", "A\x15\x1F" "B"}, // 21 to 31 are not
      {"A\x7F" "B", "AB"},                // DEL
      {"ไทย แม่", "ไทย แม่"},
      {"ราคา, 'ดี'*", "ราคา   ดี"},
      {"A\xE2\x80\x99" "B", "A\xE2\x80\x99" "B"},  // a typographic apostrophe stays
  };
  for (const auto& c : cases) EXPECT_EQ(CleanText(c.in), c.out) << "[" << c.in << "]";
}

TEST(HelpersValues, CleanTextOverflowsBeyond32766Characters) {
  const std::string fits(32766, 'a');
  EXPECT_EQ(CleanText(fits), fits);
  EXPECT_EQ(ErrorOf([] { CleanText(std::string(32767, 'a')); }), "Overflow");
  // Characters are counted, not bytes: 20,000 Thai letters are 60,000 bytes.
  std::string thai;
  for (int i = 0; i < 20000; ++i) thai += "ก";
  EXPECT_EQ(CleanText(thai), thai);
}

TEST(HelpersValues, ToIntegerOfNumbersAndTexts) {
  struct Case {
    ado::Value v;
    std::int16_t n;
  } cases[] = {
      {ado::Value("12"), 12},
      {ado::Value("abc"), 0},
      {ado::Value("2.5"), 2},   // halves go to the even neighbour
      {ado::Value("3.5"), 4},
      {ado::Value("-2.5"), -2},
      {ado::Value(" 7 "), 7},
      {ado::Value(""), 0},
      {ado::Value("2567 10:30"), 0},
      {ado::Value("32767"), 32767},
      {ado::Value("-32768"), -32768},
      {ado::Value(41), 41},
      {ado::Value(1.5), 2},
      {ado::Value::Null(), 0},
      {ado::Value(), 0},
  };
  for (const auto& c : cases) EXPECT_EQ(ToInteger(c.v), c.n) << c.v.Describe();
}

TEST(HelpersValues, ToIntegerOverflowsOutside16Bits) {
  for (const ado::Value& v : {ado::Value("32768"), ado::Value("-32769"), ado::Value(70000),
                              ado::Value(32767.5)}) {
    EXPECT_EQ(ErrorOf([&] { ToInteger(v); }), "Overflow") << v.Describe();
  }
}

TEST(HelpersValues, RemoveBlanks) {
  EXPECT_EQ(RemoveBlanks(ado::Value(" A B  C ")), "ABC");
  EXPECT_EQ(RemoveBlanks(ado::Value("   ")), "");
  EXPECT_EQ(RemoveBlanks(ado::Value("A" + TAB + "B")), "A" + TAB + "B");
  EXPECT_EQ(RemoveBlanks(ado::Value("ก ข")), "กข");
  EXPECT_EQ(RemoveBlanks(ado::Value(1234)), "1234");
  EXPECT_EQ(RemoveBlanks(ado::Value()), "");
  EXPECT_EQ(ErrorOf([] { RemoveBlanks(ado::Value::Null()); }), "Invalid use of Null");
}

TEST(HelpersValues, StripSeparators) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {" 12-34/5 6 ", "123456"},
      {"--", ""},
      {"//--  /", ""},
      {"A--B//C", "ABC"},  // adjacent separators all go
      {"ก-ข/ค", "กขค"},
      {"A_B.C", "A_B.C"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(StripSeparators(c.in), c.out) << c.in;
}

TEST(HelpersValues, TrimToFirstDigit) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"No. 12  A", "12 A"},
      {"ABC", ""},
      {"X", ""},
      {"7", "7"},
      {"   ", ""},
      {"", ""},
      {"  3   4  ", "3 4"},
      {"AB ", ""},           // the letters go, the blank that remains is trimmed
      {"ราคา 150 บาท", "150 บาท"},
      {"A" + TAB + "5", "5"},
      {"5" + TAB + TAB + "6", "5" + TAB + TAB + "6"},  // only blanks are folded
  };
  for (const auto& c : cases) EXPECT_EQ(TrimToFirstDigit(ado::Value(c.in)), c.out) << c.in;
  EXPECT_EQ(TrimToFirstDigit(ado::Value(250)), "250");
  EXPECT_EQ(ErrorOf([] { TrimToFirstDigit(ado::Value::Null()); }), "Invalid use of Null");
}

TEST(HelpersValues, CleanFieldText) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"", ""},
      {"   ", ""},
      {"ABC*", "ABC"},
      {"ABC.-", "ABC"},   // "-" cut, then "."
      {"AB-.", "AB-"},    // "-" is tested first, so only the "." goes
      {"AB*-", "AB"},     // the character pass removes the "*", then the "-" is cut
      {"AB**-", "AB"},    // the second "*" closes up unexamined: "-" cut, then "*"
      {"AB-*", "AB"},     // the trailing "*" goes first, then the "-"
      {"AB--", "AB-"},    // one "-" only
      {"X,Y", "X Y"},
      {" A'B ", "A B"},
      {"A" + CR + LF, "A"},
      {"*", ""},
      {"**", ""},         // one "*" cut first, the other removed by the character pass
      {"- ", ""},
      {"AB *", "AB"},
      {"ราคา.", "ราคา"},
  };
  for (const auto& c : cases) EXPECT_EQ(CleanFieldText(ado::Value(c.in)), c.out) << c.in;
  EXPECT_EQ(CleanFieldText(ado::Value::Null()), "");
  EXPECT_EQ(CleanFieldText(ado::Value(12.5)), "12.5");
  EXPECT_EQ(ErrorOf([] { CleanFieldText(ado::Value(std::string(32767, 'a'))); }), "Overflow");
}

}  // namespace
}  // namespace corrisel

// The brand shapers of part numbers: dashed (NISSAN, TOYOTA, UD), dashed
// with "V" (UD_VOLVO) and plain (the new ISUZU list).
#include <gtest/gtest.h>

#include "prep/prep.h"

using corrisel::FormatPartNoDashed;
using corrisel::FormatPartNoDashedV;
using corrisel::FormatPartNoPlain;

namespace {

struct ShapeCase {
  const char* input;
  const char* dashed;
};

const ShapeCase kDashedCases[] = {
    {"ABCDE FGHIJ", "ABCDE-FGHIJ"},          // inner blank removed, length 10
    {"ABCDEFGHIJ", "ABCDE-FGHIJ"},
    {"ABCDE FGH IJ", "ABCDE-FGHIJ"},
    {"  ABCDEFGHIJ  ", "ABCDE-FGHIJ"},
    {"ABCDEFGHIJKL", "ABCDE-FGHIJ KL"},      // 12, no "-" at 6
    {"ABCDEFGHIJK", "ABCDE-FGHIJ K"},        // exactly 11
    {"ABCDE-FGHIJ", "ABCDE-FGHIJ"},          // "-" at 6, 11 long
    {"ABCDE-FGHIJ KL", "ABCDE-FGHIJ KL"},    // "-" at 6, 13 once joined; shaping again is stable
    {"ABCDE-FGHIJK", "ABCDE-FGHIJ K"},       // "-" at 6, 12
    {"ABCDE-", "ABCDE-"},                    // "-" at 6, 6 long
    {"ABCDEF", "ABCDE-F"},                   // 6 long
    {"ABCDEFGH.I", "ABCDEFGH.I"},            // a point anywhere
    {"ABCDEFG(H)", "ABCDEFG(H)"},            // a bracket anywhere
    {"ABCDEFGHIJKLMN.", "ABCDEFGHIJKLMN."},  // long, still not shaped
    {"ABCDE-GH.IJKLM", "ABCDE-GH.IJ KLM"},   // "-" at 6 wins over the point
    {"AB-CD", "AB-CD"},                      // five characters
    {"A", "A"},
    {"ABCD-EFGHI", "ABCD--EFGHI"},           // only the sixth character is tested
    {"กขคงจฉชซฌญฎ", "กขคงจ-ฉชซฌญ ฎ"},        // counted in characters, not bytes
};

TEST(FormatPartNoDashed, ShapesByLengthAndTheSixthCharacter) {
  for (const auto& c : kDashedCases) {
    EXPECT_EQ(FormatPartNoDashed(ado::Value(c.input)), c.dashed) << c.input;
    EXPECT_EQ(FormatPartNoDashedV(ado::Value(c.input)), std::string("V") + c.dashed) << c.input;
  }
}

TEST(FormatPartNoDashed, ShapingItsOwnResultChangesNothing) {
  for (const auto& c : kDashedCases) {
    const std::string once = FormatPartNoDashed(ado::Value(c.input));
    // A shaped number with a blank loses it to RemoveBlanks, then gets it back.
    EXPECT_EQ(FormatPartNoDashed(ado::Value(once)), once) << c.input;
  }
}

TEST(PartNoShapers, NullEmptyAndBlankGiveTheEmptyText) {
  for (const ado::Value& v : {ado::Value::Null(), ado::Value(""), ado::Value("   ")}) {
    EXPECT_EQ(FormatPartNoDashed(v), "") << v.Describe();
    EXPECT_EQ(FormatPartNoDashedV(v), "") << v.Describe();  // never a lone "V"
    EXPECT_EQ(FormatPartNoPlain(v), "") << v.Describe();
  }
}

TEST(FormatPartNoPlain, IsTheSearchKeyOfTheJoinedNumber) {
  const struct {
    const char* input;
    const char* plain;
  } cases[] = {
      {"8-97123 456-0", "8971234560"},
      {" 8/9712/3456 ", "897123456"},
      {"8--97", "897"},
      {"AB'CD", "ABCD"},    // the apostrophe becomes a blank, then goes
      {"AB,CD*", "ABCD"},
      {"5-8", "58"},
      {"-", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatPartNoPlain(ado::Value(c.input)), c.plain) << c.input;
}

}  // namespace

// Part keys, search keys and the joined model text.
#include <gtest/gtest.h>

#include <string>

#include "helpers/helpers.h"

namespace corrisel {
namespace {

TEST(HelpersPartKeys, PlainKeyDropsBlanksSlashesAndDashes) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {" 12-34/5 6 ", "123456"}, {"--", ""}, {"", ""}, {"AB--CD//EF", "ABCDEF"}, {"a.b", "a.b"},
  };
  for (const auto& c : cases) EXPECT_EQ(MakeFPartKey_Plain(c.in), c.out) << c.in;
}

TEST(HelpersPartKeys, IsuzuKey) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"8-KLMNPQRS-0", "KLMNPQRS-"},
      {"8KLMNPQRS0AB", "8KLMNPQRS"},
      {"-", ""},            // a lone "-" counts as the second character
      {"", ""},
      {"8", "8"},
      {"8-12", "12"},
      {"8-1234567890", "123456789"},
      {"AB-CD", "AB-CD"},   // a "-" elsewhere than second is kept
      {"--ABC", "-ABC"},    // the text after the first "-"
      {" 8-ABC", " 8-ABC"}, // not trimmed: the second character is "8"
      {"ก-ขคงจฉชซฌญฎ", "ขคงจฉชซฌญ"},
  };
  for (const auto& c : cases) EXPECT_EQ(MakeFPartKey_Isuzu(c.in), c.out) << "[" << c.in << "]";
}

TEST(HelpersPartKeys, NissanUDKey) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"ABCDE-FGHJK", "ABCDE-FGH"},
      {"ABCDEFGHJKL", "ABCDEFGHJKL"},  // no cut without the "-" in sixth place
      {"ABCD-FGHJKL", "ABCD-FGHJKL"},
      {"AB-", "AB-"},                  // short: the last character is looked at, nothing cut
      {"", ""},
      {"กขคงจ-ฉชซฌญ", "กขคงจ-ฉชซ"},
  };
  for (const auto& c : cases) EXPECT_EQ(MakeFPartKey_NissanUD(c.in), c.out) << c.in;
}

TEST(HelpersPartKeys, SearchKey) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {" AB-12/3 x ", "AB123x"},
      {"A'B", "AB"},
      {"   ", ""},
      {"*", ""},
      {"'", ""},
      {"A,B*C", "ABC"},
      {"ab\tcd", "abcd"},
      {"ab\t\tcd", "ab\tcd"},  // the control pass passes over the second tab
      {"ไส้กรอง - น้ำมัน", "ไส้กรองน้ำมัน"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(MakeSearchKey(c.in), c.out) << "[" << c.in << "]";
}

TEST(HelpersPartKeys, ModelText) {
  auto model = [](std::string m1, std::string m2 = "", std::string m3 = "",
                  std::string m12 = "") {
    return MakeModelText(m1, m2, m3, "", " ", "", "", "", "", "", "  ", m12);
  };
  EXPECT_EQ(model(" X "), "X");
  EXPECT_EQ(model("X", " ", "Y"), "X, Y");
  EXPECT_EQ(model(" ", "Y"), ", Y");
  EXPECT_EQ(model(""), "");
  EXPECT_EQ(model("A", "", "", "L"), "A, L");
  EXPECT_EQ(MakeModelText("1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"),
            "1, 2, 3, 4, 5, 6, 7, 8, 9, 10,");  // cut right after the comma
  // Exactly 30 characters stay whole, 31 are cut in the middle of a model.
  const std::string a28(28, 'a');
  EXPECT_EQ(model(a28, "b"), a28 + ", ");
  EXPECT_EQ(model(std::string(27, 'a'), "b"), std::string(27, 'a') + ", b");
  EXPECT_EQ(model(std::string(26, 'a'), "bcd"), std::string(26, 'a') + ", bc");
  // Thai models are cut at 30 characters, not 30 bytes.
  std::string thai;
  for (int i = 0; i < 40; ++i) thai += "ก";
  std::string thai30;
  for (int i = 0; i < 30; ++i) thai30 += "ก";
  EXPECT_EQ(model(thai), thai30);
}

}  // namespace
}  // namespace corrisel

namespace {

// The key of the newest schemas' parts: number and kind cleaned and joined
// without a "-", blanks and separators dropped; a blank kind adds nothing.
TEST(HelpersPartKeys, PartKindSearchKey) {
  const struct {
    const char* partNo;
    const char* kind;
    const char* key;
  } cases[] = {
      {"12-34", "G", "1234G"},  {"12 /34", "", "1234"},   {"12-34", "   ", "1234"},
      {"AB'12", " x*", "AB12x"}, {"", "", ""},             {"A,B", "-", "AB"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(corrisel::MakePartKindSearchKey(c.partNo, c.kind), c.key) << c.partNo << "|" << c.kind;
}

}  // namespace

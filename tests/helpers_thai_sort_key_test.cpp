// Thai sort keys: leading vowels move behind the following character.
#include <gtest/gtest.h>

#include <string>

#include "ado/error.h"
#include "ado/value.h"
#include "helpers/helpers.h"

namespace corrisel {
namespace {

TEST(HelpersThaiSortKey, ValuesThatAreNotTextGiveTheEmptyText) {
  for (const ado::Value& v : {ado::Value::Null(), ado::Value(), ado::Value(12), ado::Value(1.5),
                              ado::Value(true), ado::Value(ado::Currency::FromRaw(10000))}) {
    EXPECT_EQ(MakeThaiSortKey(v), "") << v.Describe();
    EXPECT_EQ(MakeThaiSortKeyByVowel(v), "") << v.Describe();
  }
}

TEST(HelpersThaiSortKey, BothKeys) {
  struct Case {
    std::string in, key, byVowel;
  } cases[] = {
      {"เก", "กเ", "กเ"},
      {"ไทย", "ทไย", "ทไย"},
      {"แม่", "มแ่", "มแ่"},          // the tone mark stays where it was
      {"โต๊ะ", "ตโ๊ะ", "ตโ๊ะ"},
      {"ใจ", "จใ", "จใ"},
      {"กเ", "กเ", "กเ"},              // a vowel in the last position stays
      {"เ", "เ", "เ"},
      {"เเก", "เเก", "เเก"},
      {"เแก", "แเก", "เแก"},           // one scan against one pass per vowel
      {"ไเก", "เไก", "กไเ"},           // the "เ" pass runs first, then the "ไ" pass
      {" เก ", "กเ", " กเ "},          // blanks trimmed, or kept
      {"เ ก", " เก", " เก"},            // a blank is a character like any other
      {"   ", "", ""},
      {"", "", ""},
      {"ABC", "ABC", "ABC"},
      {" ABC ", "ABC", " ABC "},
      {"เกเข แมว", "กเขเ มแว", "กเขเ มแว"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MakeThaiSortKey(ado::Value(c.in)), c.key) << "[" << c.in << "]";
    EXPECT_EQ(MakeThaiSortKeyByVowel(ado::Value(c.in)), c.byVowel) << "[" << c.in << "]";
  }
}

TEST(HelpersThaiSortKey, OnlyMakeThaiSortKeyHasALengthLimit) {
  std::string fits;
  for (int i = 0; i < 32766; ++i) fits += "ก";
  EXPECT_EQ(MakeThaiSortKey(ado::Value(fits)), fits);
  // Blanks around the text do not count.
  EXPECT_EQ(MakeThaiSortKey(ado::Value("  " + fits + "  ")), fits);

  const std::string tooLong = fits + "ก";
  try {
    MakeThaiSortKey(ado::Value(tooLong));
    ADD_FAILURE() << "no overflow";
  } catch (const ado::Error& e) {
    EXPECT_STREQ(e.what(), "Overflow");
  }
  EXPECT_EQ(MakeThaiSortKeyByVowel(ado::Value("เ" + tooLong)), "ก" + std::string("เ") + fits);
}

}  // namespace
}  // namespace corrisel

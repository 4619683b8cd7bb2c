// Alternate lists of the PriceNew_<n> tables: a comma-separated AltNO_1
// spread over the five columns, and AltNO_1 as its search key.
#include <gtest/gtest.h>

#include "fixtures/prep_fixture.h"
#include "fixtures/prep_support.h"
#include "prep/prep.h"

namespace {

using fixtures::InsertValues;
using fixtures::PrepFixture;
using fixtures::RowTexts;
using Items = std::array<std::string, 5>;

// Each case gives a list and the five items it must spread into. Items are trimmed, empty items
// are dropped without leaving a gap, and unused slots stay empty. Once four items are placed, the
// rest of the list goes whole into the fifth, trimmed and without trailing empty items:
// "A,B,C,D,E,F, " gives "E,F".
TEST(SplitAlternateItems, SpreadsTheListWithoutLosingACharacterOrAnItem) {
  const struct {
    const char* list;
    Items items;
  } cases[] = {
      {"A, B", {"A", "B", "", "", ""}},
      {"A,B", {"A", "B", "", "", ""}},                       // the character after a comma stays
      {"AB1,CD2,EF3", {"AB1", "CD2", "EF3", "", ""}},
      {" A , B ", {"A", "B", "", "", ""}},
      {"A,,C", {"A", "C", "", "", ""}},                      // an empty item leaves no gap
      {",A", {"A", "", "", "", ""}},
      {"A,", {"A", "", "", "", ""}},
      {"A, B, C, D, E", {"A", "B", "C", "D", "E"}},
      {"A, B, C, D, E, F", {"A", "B", "C", "D", "E, F"}},    // the fifth item is kept
      {"A,B,C,D,E,F,G", {"A", "B", "C", "D", "E,F,G"}},
      {"A, B, C, D,, E", {"A", "B", "C", "D", "E"}},
      {"A, B, C, D,,", {"A", "B", "C", "D", ""}},
      {"A, B, C, D, E,", {"A", "B", "C", "D", "E"}},         // a trailing comma adds no item
      {"A, B, C, D, E, ,", {"A", "B", "C", "D", "E"}},
      {"A,B,C,D,E,F, ", {"A", "B", "C", "D", "E,F"}},
      {"A,B,C,D,E,,F", {"A", "B", "C", "D", "E,,F"}},        // after the fifth, kept as written
      {"ก-1,ข-2", {"ก-1", "ข-2", "", "", ""}},
  };
  // The list is printed after a failed comparison, so the failing case is named.
  for (const auto& c : cases) EXPECT_EQ(corrisel::SplitAlternateItems(c.list), c.items) << c.list;
}

TEST(SplitAlternateList, SplitsListsClearsAlternateKindsAndLeavesSingleNumbers) {
  // Both PriceNew_1 and PriceNew_2 are listed, so the split visits each of them.
  PrepFixture fx({.priceNew = {1, 2}});
  {
    auto db = fx.Db();
    // P1 holds a list with a quote inside one item, plus old values in AltNO_3 and AltNO_5 that
    // the split must clear.
    InsertValues(*db, "PriceNew_1", {{"PartNO", "P1"}, {"AKind_1", "G"}, {"AltNO_1", "X1,Y'2"},
                                     {"AltNO_3", "OLD3"}, {"AKind_5", "H"}, {"AltNO_5", "OLD5"}});
    InsertValues(*db, "PriceNew_1", {{"PartNO", "P2"}, {"AKind_2", "K"}, {"AltNO_1", "SINGLE"}, {"AltNO_2", "S2"}});
    InsertValues(*db, "PriceNew_2", {{"PartNO", "P3"}, {"AKind_1", "G"}});  // AltNO_1 Null
  }

  corrisel::SplitAlternateList(*fx.form);

  auto db = fx.Db();
  // P1's two items land in AltNO_1 and AltNO_2, and every AKind and the old alternates are
  // emptied. P2 keeps SINGLE and S2, but AKind_2 is cleared.
  EXPECT_EQ(RowTexts(*db, "Select AKind_1, AltNO_1, AKind_2, AltNO_2, AltNO_3, AltNO_4, AKind_5, AltNO_5 "
                          "From PriceNew_1 Order By ID"),
            (std::vector<std::string>{"|X1||Y'2||||", "|SINGLE||S2||||"}));
  // A Null AltNO_1 still has its kind cleared, and its columns are written as empty texts rather
  // than Null.
  EXPECT_EQ(RowTexts(*db, "Select AKind_1, AltNO_1, AltNO_5 From PriceNew_2"), (std::vector<std::string>{"||"}));
  EXPECT_TRUE(fx.host.progress.empty());  // no progress
  // The form's table numbers hold the two listed tables followed by a 0.
  EXPECT_EQ(fx.form->arrTableNumbers, (std::vector<std::int16_t>{1, 2, 0}));

  // Splitting the already split rows again must change no column of any row.
  const auto once = RowTexts(*db, "Select * From PriceNew_1 Order By ID");
  corrisel::SplitAlternateList(*fx.form);
  EXPECT_EQ(RowTexts(*db, "Select * From PriceNew_1 Order By ID"), once);
}

TEST(NormalizeFirstAlternate, RewritesTheFirstAlternateAsItsSearchKey) {
  PrepFixture fx;
  {
    auto db = fx.Db();
    // " A-1 /2 " must become "A12" once blanks, hyphens and slashes are gone, while AltNO_2 is
    // left untouched.
    InsertValues(*db, "PriceNew_1", {{"PartNO", "P1"}, {"AltNO_1", " A-1 /2 "}, {"AltNO_2", "B-2"}});
    InsertValues(*db, "PriceNew_1", {{"PartNO", "P2"}, {"AltNO_1", "X, Y"}});  // a list runs together
    InsertValues(*db, "PriceNew_1", {{"PartNO", "P3"}});                      // Null becomes empty
  }
  corrisel::NormalizeFirstAlternate(*fx.form);
  auto db = fx.Db();
  // Rows come in ID order, and <Null> marks an AltNO_2 that the rewrite never touches.
  EXPECT_EQ(RowTexts(*db, "Select AltNO_1, AltNO_2 From PriceNew_1 Order By ID"),
            (std::vector<std::string>{"A12|B-2", "XY|<Null>", "|<Null>"}));

  // A second rewrite of an already rewritten table must leave every row as it was.
  const auto once = RowTexts(*db, "Select * From PriceNew_1 Order By ID");
  corrisel::NormalizeFirstAlternate(*fx.form);
  EXPECT_EQ(RowTexts(*db, "Select * From PriceNew_1 Order By ID"), once);
}

}  // namespace

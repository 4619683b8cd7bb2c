// FORD: PriceLast_<n> cleaned and merged into PriceNew_1 by the part number
// without separators; new rows by named columns, existing ones updated by
// the values that are not blank.
#include <gtest/gtest.h>

#include "fixtures/prep_fixture.h"
#include "fixtures/prep_support.h"
#include "prep/prep.h"

namespace {

using fixtures::InsertValues;
using fixtures::PrepFixture;
using fixtures::RowTexts;
using fixtures::RowValues;

// Every raw column starts as an empty text so that no column is Null unless a test makes it so.
RowValues Raw(const std::string& partNo, double price, double sale, const std::string& tName = "") {
  RowValues v;
  for (const auto& c : fixtures::RawColumnNames()) v[c] = std::string();
  v["PartNO"] = partNo;
  v["Price"] = price;
  v["Sale"] = sale;
  v["TName"] = tName;
  return v;
}

// "AB-12" meets the known "AB12" once separators are dropped. It updates the known row with its
// non-blank texts and its prices, but never with its kind or description. "C/D 3" is new and
// becomes "CD3", inserted by named columns.
TEST(MergePriceLastToPriceNew_Ford, InsertsNewPartsByNamedColumnsAndUpdatesKnownOnes) {
  PrepFixture fx({.priceLast = {1}});
  {
    auto db = fx.Db();
    RowValues known = Raw("AB12", 1, 1, "เดิม");
    known["Kind"] = std::string("G");
    known["EName"] = std::string("OLD");
    known["Model_1"] = std::string("KEEP");
    known["AltNO_1"] = std::string("X1");
    known["Description"] = std::string("DESC");
    InsertValues(*db, "PriceNew_1", known);

    RowValues upd = Raw("AB-12", 5, 0, "  ");
    // The expected row keeps "G".
    upd["Kind"] = std::string("Z");          // never carried to a known part
    // The trailing asterisk is gone from the expected EName.
    upd["EName"] = std::string("NEW NAME*");
    upd["Model_1"] = std::string("-");       // cleaned away before the read
    upd["Model_2"] = std::string("M2");
    // A blank-only alternate does not overwrite the known "X1".
    upd["AltNO_1"] = std::string("   ");
    // Separators and blanks are stripped from alternate numbers too, so the expected AltNO_2 is
    // "Y23".
    upd["AltNO_2"] = std::string("Y-2 /3");
    upd["Import"] = std::string("IMP");
    upd["DisSale"] = std::string("ds");
    upd["Description"] = std::string("NOT CARRIED");
    InsertValues(*db, "PriceLast_1", upd);
    // The Null sale is cleaned to 0 in PriceLast_1, and that 0 is written over the known sale of
    // 1.
    db->Exec("UPDATE PriceLast_1 SET Sale = NULL");

    // The TName "  " of the update row is blank, so the known "เดิม" stays.
    RowValues fresh = Raw("C/D 3", 7.5, 8, "ใหม่");
    fresh["Kind"] = std::string("H");
    fresh["AKind_1"] = std::string("K");
    fresh["AltNO_1"] = std::string("E-4");
    fresh["EName"] = std::string("FRESH");
    fresh["Import"] = std::string("JP");
    fresh["Model_1"] = std::string("M1");
    fresh["Model_12"] = std::string("M12");
    fresh["DisPrice"] = std::string("dp");
    fresh["DisSale"] = std::string("ds2");
    // The insert names its columns without Description, so the new row's Description comes back
    // Null.
    fresh["Description"] = std::string("NOT CARRIED");
    InsertValues(*db, "PriceLast_1", fresh);
    // With an empty part number this row is deleted during the cleanup and never merged.
    InsertValues(*db, "PriceLast_1", Raw("", 9, 9));  // deleted before the merge
  }

  corrisel::MergePriceLastToPriceNew_Ford(*fx.form);

  auto db = fx.Db();
  EXPECT_EQ(RowTexts(*db, "Select Kind, PartNO, AKind_1, AltNO_1, AltNO_2, EName, TName, Import, Model_1, Model_2, "
                          "Model_12, Description, Price, DisPrice, Sale, DisSale From PriceNew_1 Order By ID"),
            (std::vector<std::string>{"G|AB12||X1|Y23|NEW NAME|เดิม|IMP|KEEP|M2||DESC|5||0|ds",
                                      "H|CD3|K|E4||FRESH|ใหม่|JP|M1||M12|<Null>|7.5|dp|8|ds2"}));
  // The PriceLast table keeps its own numbers, loses its row without one and its "-" models.
  EXPECT_EQ(RowTexts(*db, "Select PartNO, Model_1, Sale From PriceLast_1 Order By ID"),
            (std::vector<std::string>{"AB-12||0", "C/D 3|M1|8"}));
  // The listed numbers are kept, ended by 0.
  EXPECT_EQ(fx.form->arrPriceLastNumbers, (std::vector<std::int16_t>{1, 0}));
  EXPECT_EQ(fx.form->rsList->State(), 0);
  EXPECT_EQ(fx.form->rsCheck->State(), 0);
}

// With no rows, every cleanup statement still runs, and then the read ordered by PartNO. No
// progress is shown because no row is read.
TEST(MergePriceLastToPriceNew_Ford, CleansATableWithoutRowsAndReadsItInPartNumberOrder) {
  PrepFixture fx({.priceLast = {4}});
  fx.WatchStatements();
  corrisel::MergePriceLastToPriceNew_Ford(*fx.form);
  std::vector<std::string> expected = {"Select Count From PriceLast_Count Order By Count",
                                       "Create Index PriceNew_1_PartNO On PriceNew_1 (PartNO)"};
  for (const auto& c : fixtures::RawColumnNames()) {
    // Price and Sale get 0 for Null, every other raw column ''.
    const char* empty = c == "Price" || c == "Sale" ? "0" : "''";
    expected.push_back("Update PriceLast_4 Set " + c + " = " + empty + " Where " + c + " Is Null");
  }
  // The delete of empty part numbers runs after the Null cleanup, so Null numbers go too.
  expected.push_back("Delete From PriceLast_4 Where PartNO = ''");
  for (int k = 1; k <= 12; ++k) {
    const std::string m = "Model_" + std::to_string(k);
    expected.push_back("Update PriceLast_4 Set " + m + " = '' Where " + m + " = '-'");
  }
  expected.push_back(
      "Select Kind, PartNO, AKind_1, AltNO_1, AKind_2, AltNO_2, AKind_3, AltNO_3, AKind_4, AltNO_4, AKind_5, "
      "AltNO_5, EName, TName, Model_1, Model_2, Model_3, Model_4, Model_5, Model_6, Model_7, Model_8, Model_9, "
      "Model_10, Model_11, Model_12, Description, Import, Price, DisPrice, Sale, DisSale From PriceLast_4 Order By "
      "PartNO");
  EXPECT_EQ(fx.statements, expected);
  EXPECT_TRUE(fx.host.progress.empty());
}

// Count {2,1} is read ascending, so table 1 merges before table 2. In table 1, "P 1" sorts before
// "P-1" (a blank comes before '-'), so it inserts P1 and "P-1" then updates it. Table 2 sorts
// "O'1" before "P/1", so O'1 is inserted second. "P/1" then sets P1 to 3 with TName สาม.
TEST(MergePriceLastToPriceNew_Ford, TablesInCountOrderTheLastRowOfAPartDecides) {
  PrepFixture fx({.priceLast = {2, 1}});
  {
    auto db = fx.Db();
    InsertValues(*db, "PriceLast_1", Raw("P-1", 1, 1, "หนึ่ง"));
    InsertValues(*db, "PriceLast_1", Raw("P 1", 2, 2));
    InsertValues(*db, "PriceLast_2", Raw("P/1", 3, 3, "สาม"));
    InsertValues(*db, "PriceLast_2", Raw("O'1", 4, 4));
  }
  corrisel::MergePriceLastToPriceNew_Ford(*fx.form);
  auto db = fx.Db();
  EXPECT_EQ(RowTexts(*db, "Select PartNO, TName, Price, Sale From PriceNew_1 Order By ID"),
            (std::vector<std::string>{"P1|สาม|3|3", "O'1||4|4"}));
}

// Progress is shown per row: table 1's four rows count down from 3 left at 25 %, and table 2
// starts again at its own single row.
TEST(MergePriceLastToPriceNew_Ford, ShowsEachTablesRowsLeftAndPercent) {
  PrepFixture fx({.priceLast = {1, 2}});
  {
    auto db = fx.Db();
    for (const char* p : {"A", "B", "C", "D"}) InsertValues(*db, "PriceLast_1", Raw(p, 1, 1, "ชื่อ"));
    InsertValues(*db, "PriceLast_2", Raw("E-5", 1, 1));
  }
  corrisel::MergePriceLastToPriceNew_Ford(*fx.form);
  ASSERT_EQ(fx.host.progress.size(), 5u);
  EXPECT_EQ(fx.host.progress[0].qty, "กำลังรวมข้อมูล FORD (3)  25 %");
  EXPECT_EQ(fx.host.progress[0].partNo, "A - ชื่อ");
  EXPECT_EQ(fx.host.progress[3].qty, "กำลังรวมข้อมูล FORD (0)  100 %");
  EXPECT_EQ(fx.host.progress[4].qty, "กำลังรวมข้อมูล FORD (0)  100 %");
  // The shown number is the cleaned one, followed by an empty TName.
  EXPECT_EQ(fx.host.progress[4].partNo, "E5 - ");
}

// Only the count table is read. Numbers stored by an earlier run are left as they were.
TEST(MergePriceLastToPriceNew_Ford, AnEmptyCountTableChangesNothing) {
  PrepFixture fx({.priceLast = {}});
  fx.form->arrPriceLastNumbers = {9, 0};
  fx.form->lngPriceLastNumberCount = 1;
  fx.WatchStatements();
  corrisel::MergePriceLastToPriceNew_Ford(*fx.form);
  EXPECT_EQ(fx.statements, (std::vector<std::string>{"Select Count From PriceLast_Count Order By Count"}));
  EXPECT_EQ(fx.form->arrPriceLastNumbers, (std::vector<std::int16_t>{9, 0}));
}

// The count table lists 1 and 5, and PriceLast_5 does not exist. Table 1 is merged before the run
// stops.
TEST(MergePriceLastToPriceNew_Ford, AListedTableThatIsMissingStopsTheRunAfterTheTablesBeforeIt) {
  PrepFixture fx({.priceLast = {1}});
  {
    auto db = fx.Db();
    db->Exec("INSERT INTO PriceLast_Count (Count) VALUES (5)");
    InsertValues(*db, "PriceLast_1", Raw("A", 1, 1));
  }
  EXPECT_THROW(corrisel::MergePriceLastToPriceNew_Ford(*fx.form), ado::Error);
  auto db = fx.Db();
  EXPECT_EQ(db->Count("PriceNew_1"), 1);
  EXPECT_EQ(fx.form->rsList->State(), 0);
}

// A rerun reads the same cleaned rows. It only rewrites values equal to what is already there and
// adds no row.
TEST(MergePriceLastToPriceNew_Ford, ASecondRunChangesNothingMore) {
  PrepFixture fx({.priceLast = {1}});
  {
    auto db = fx.Db();
    RowValues r = Raw("A-1", 2, 3, "ชื่อ");
    r["Model_3"] = std::string("-");
    InsertValues(*db, "PriceLast_1", r);
    InsertValues(*db, "PriceLast_1", Raw("B 2", 4, 5));
    InsertValues(*db, "PriceLast_1", Raw("", 1, 1));
  }
  corrisel::MergePriceLastToPriceNew_Ford(*fx.form);
  auto db = fx.Db();
  const auto priceNew = RowTexts(*db, "Select * From PriceNew_1 Order By ID");
  const auto priceLast = RowTexts(*db, "Select * From PriceLast_1 Order By ID");
  ASSERT_EQ(priceNew.size(), 2u);
  corrisel::MergePriceLastToPriceNew_Ford(*fx.form);
  EXPECT_EQ(RowTexts(*db, "Select * From PriceNew_1 Order By ID"), priceNew);
  EXPECT_EQ(RowTexts(*db, "Select * From PriceLast_1 Order By ID"), priceLast);
}

}  // namespace

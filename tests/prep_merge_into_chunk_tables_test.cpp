// PriceList_New merged into the numbered tables: prices of the first table
// that holds a part, new parts into the highest-numbered table.
#include <gtest/gtest.h>

#include "fixtures/prep_fixture.h"
#include "fixtures/prep_support.h"
#include "prep/prep.h"

namespace {

using fixtures::InsertPriceRow;
using fixtures::PrepFixture;
using fixtures::PriceRow;
using fixtures::RowTexts;

// EName is derived from the part number, so the tests can show that a merge leaves the stored name
// alone.
PriceRow Row(const std::string& kind, const std::string& partNo, const std::string& fPartNew, double price,
             double sale = 0) {
  PriceRow r;
  r.Kind = kind;
  r.PartNO = partNo;
  r.FPartNew = fPartNew;
  r.Price = price;
  r.Sale = sale;
  r.EName = "NAME " + partNo;
  return r;
}

// Rows come back in insert order, with columns joined by "|".
std::vector<std::string> Rows(PrepFixture& fx, int n) {
  auto db = fx.Db();
  return RowTexts(*db, "Select Kind, PartNO, FPartNew, EName, Price, DisPrice, Sale From PriceList_" +
                           std::to_string(n) + " Order By rowid");
}

// Tables 1, 2, 3 and 10 are listed out of order. A-1 sits in tables 2 and 3, and only table 2, the
// first in ascending order, gets the new prices. Kind and FPartNew are matched after trimming. A
// blank kind updates every kind of B1. The new C'1 goes to table 10, and a row without a part
// number is skipped.
TEST(MergePriceListNewToChunkTables, UpdatesTheFirstTableThatHoldsAPartAndAddsNewOnesToTheLast) {
  PrepFixture fx({.chunksListed = {10, 1, 3, 2}});
  {
    auto db = fx.Db();
    InsertPriceRow(*db, "PriceList_2", Row("G", "A-1", "A1", 5));
    InsertPriceRow(*db, "PriceList_3", Row("G", "A-1", "A1", 5));
    InsertPriceRow(*db, "PriceList_1", Row("H", "B-1", "B1", 6));
    InsertPriceRow(*db, "PriceList_1", Row("K", "B-1", "B1", 6));
    PriceRow a = Row(" G ", "A-1", " A1 ", 7, 8);
    a.DisPrice = "seven";
    // EName is not carried, so the expected row keeps "NAME A-1".
    a.EName = "IGNORED";
    InsertPriceRow(*db, "PriceList_New", a);
    InsertPriceRow(*db, "PriceList_New", Row("", "B-1", "B1", 9));        // blank kind: every kind
    InsertPriceRow(*db, "PriceList_New", Row("G", "C'1", "C1", 11, 12));  // new part
    InsertPriceRow(*db, "PriceList_New", Row("G", "", "D1", 13));         // no part number
  }
  fx.WatchStatements();

  corrisel::MergePriceListNewToChunkTables(*fx.form);

  EXPECT_EQ(Rows(fx, 2), (std::vector<std::string>{"G|A-1|A1|NAME A-1|7|seven|8"}));
  EXPECT_EQ(Rows(fx, 3), (std::vector<std::string>{"G|A-1|A1|NAME A-1|5||0"}));
  EXPECT_EQ(Rows(fx, 1), (std::vector<std::string>{"H|B-1|B1|NAME B-1|9||0", "K|B-1|B1|NAME B-1|9||0"}));
  EXPECT_EQ(Rows(fx, 10), (std::vector<std::string>{"G|C'1|C1|NAME C'1|11||12"}));
  // The listed numbers are stored ascending and ended by 0.
  EXPECT_EQ(fx.form->arrTableNumbers, (std::vector<std::int16_t>{1, 2, 3, 10, 0}));

  // The new part is probed in every listed table in order, then inserted once.
  std::vector<std::string> forC;
  // Statements that mention C1 are collected, and each is cut at " Where" to leave the statement
  // kind and table.
  for (const auto& s : fx.statements)
    if (s.find("C1") != std::string::npos) forC.push_back(s.substr(0, s.find(" Where")));
  // The insert is positional, with quotes doubled, and places Price 11 and Sale 12 near the end of
  // the values.
  EXPECT_EQ(forC, (std::vector<std::string>{"Select PartNO From PriceList_1", "Select PartNO From PriceList_2",
                                            "Select PartNO From PriceList_3", "Select PartNO From PriceList_10",
                                            "Insert Into PriceList_10 Values( 'G', 'C''1', '', 'C1', '', '', '', "
                                            "'', '', '', '', '', '', '', 'NAME C''1', '', '', '', '', '', '', '', "
                                            "'', '', '', '', '', '', '', '', 11, '', 12, '' )"}));
  // The row without a part number never reaches any statement.
  for (const auto& s : fx.statements) EXPECT_EQ(s.find("D1"), std::string::npos) << s;
  std::vector<std::string> updates;
  for (const auto& s : fx.statements)
    if (s.rfind("Update", 0) == 0) updates.push_back(s);
  // Only two updates run, and the match without a kind leaves out the Kind condition.
  EXPECT_EQ(updates, (std::vector<std::string>{
                         "Update PriceList_2 Set Price = 7, DisPrice = 'seven', Sale = 8, DisSale = '' "
                         "Where Kind = 'G' And FPartNew = 'A1'",
                         "Update PriceList_1 Set Price = 9, DisPrice = '', Sale = 0, DisSale = '' "
                         "Where FPartNew = 'B1'"}));
  // The last progress text is left in the quantity box: nothing left, 100 %.
  EXPECT_EQ(fx.form->txtQTY.Text, "กำลังแก้ไขราคา  (0)  100 %");
  EXPECT_EQ(fx.form->rsList->State(), 0);
  EXPECT_EQ(fx.form->rsCheck->State(), 0);
}

// N-1 and N1 share FPartNew N1. The first inserts a row, and the second finds that row and sets
// its price to 2. The stored PartNO stays "N-1".
TEST(MergePriceListNewToChunkTables, TwoNewRowsOfOneKeyAddOneRowWithTheLastPrices) {
  PrepFixture fx({.chunksListed = {1}});
  {
    auto db = fx.Db();
    InsertPriceRow(*db, "PriceList_New", Row("G", "N-1", "N1", 1));
    InsertPriceRow(*db, "PriceList_New", Row("G", "N1", "N1", 2));
  }
  corrisel::MergePriceListNewToChunkTables(*fx.form);
  EXPECT_EQ(Rows(fx, 1), (std::vector<std::string>{"G|N-1|N1|NAME N-1|2||0"}));
}

// With no table numbers listed, stored numbers stay, no progress is shown and PriceList_1 to
// PriceList_51 all stay empty.
TEST(MergePriceListNewToChunkTables, AnEmptyCountTableChangesNothing) {
  PrepFixture fx({.chunksListed = {}});
  {
    auto db = fx.Db();
    InsertPriceRow(*db, "PriceList_New", Row("G", "A", "A", 1));
  }
  fx.form->arrTableNumbers = {4, 0};
  fx.form->lngTableNumberCount = 1;
  corrisel::MergePriceListNewToChunkTables(*fx.form);
  EXPECT_EQ(fx.form->arrTableNumbers, (std::vector<std::int16_t>{4, 0}));
  EXPECT_TRUE(fx.host.progress.empty());
  auto db = fx.Db();
  for (int n = 1; n <= 51; ++n) EXPECT_EQ(db->Count("PriceList_" + std::to_string(n)), 0);
}

// A list filled in by hand often leaves PartNew and FPartNew Null: the load
// stops before any table changes, with an error naming the table, the column
// and the part number, so the row can be found.
struct NullCase {
  // The test name shown for the case.
  const char* name;
  // The PriceList_New column set to Null in the second row.
  const char* column;
  // Text the error must contain.
  const char* message;
};

// Shown by name when a case fails.
void PrintTo(const NullCase& c, std::ostream* os) { *os << c.name; }

// Runs once per entry of the instantiation below.
class NullInPriceListNewTest : public ::testing::TestWithParam<NullCase> {};

// The first row is valid, yet it is not merged either, because the Null in the second row stops
// the load before any table is written.
TEST_P(NullInPriceListNewTest, StopsBeforeAnyTableChangesNamingTheRow) {
  PrepFixture fx({.chunksListed = {1}});
  {
    auto db = fx.Db();
    InsertPriceRow(*db, "PriceList_New", Row("G", "A", "A", 1));
    InsertPriceRow(*db, "PriceList_New", Row("G", "B-7", "B7", 1));
    // Only the row of part number B-7 gets the Null.
    db->Exec(std::string("UPDATE PriceList_New SET ") + GetParam().column + " = NULL WHERE PartNO = 'B-7'");
  }
  try {
    corrisel::MergePriceListNewToChunkTables(*fx.form);
    FAIL() << "no error";
  } catch (const ado::Error& e) {
    // Only a substring is checked, so the error may carry more detail.
    EXPECT_NE(std::string(e.what()).find(GetParam().message), std::string::npos) << e.what();
  }
  // PriceList_1 is still empty, so the valid row "A" was not written.
  EXPECT_TRUE(Rows(fx, 1).empty());
  EXPECT_EQ(fx.form->rsList->State(), 0);  // closed although the load failed
}

// When PartNO itself is Null the row has no number to name, so the message falls back to the row's
// kind.
INSTANTIATE_TEST_SUITE_P(
    Columns, NullInPriceListNewTest,
    ::testing::Values(NullCase{"PartNew", "PartNew", "PriceList_New: PartNew is Null in the row of part number B-7"},
                      NullCase{"FPartNew", "FPartNew", "PriceList_New: FPartNew is Null in the row of part number B-7"},
                      NullCase{"TName", "TName", "PriceList_New: TName is Null in the row of part number B-7"},
                      NullCase{"PartNO", "PartNO", "PriceList_New: PartNO is Null in a row without part number (Kind 'G'"}),
    [](const auto& i) { return std::string(i.param.name); });

// On the first run, A updates table 1 and the new B goes to table 2, the highest listed. On the
// second run B is found in table 2 and A in table 1, so both are rewritten with the values they
// already hold.
TEST(MergePriceListNewToChunkTables, ASecondRunChangesNothingMore) {
  PrepFixture fx({.chunksListed = {1, 2}});
  {
    auto db = fx.Db();
    InsertPriceRow(*db, "PriceList_1", Row("G", "A", "A", 1));
    InsertPriceRow(*db, "PriceList_New", Row("G", "A", "A", 3));
    InsertPriceRow(*db, "PriceList_New", Row("", "B", "B", 4));
  }
  corrisel::MergePriceListNewToChunkTables(*fx.form);
  const auto one = Rows(fx, 1), two = Rows(fx, 2);
  EXPECT_EQ(two, (std::vector<std::string>{"|B|B|NAME B|4||0"}));
  corrisel::MergePriceListNewToChunkTables(*fx.form);
  EXPECT_EQ(Rows(fx, 1), one);
  EXPECT_EQ(Rows(fx, 2), two);
}

}  // namespace

// The steps the preparation tools share: table-number lists, Null clean-up,
// inserts that must read back, the progress line, and clearing the numbered
// tables.
#include <gtest/gtest.h>

#include "fixtures/prep_fixture.h"
#include "prep/prep.h"

namespace {

using fixtures::PrepFixture;
using fixtures::PrepPriceListOptions;

// The count table holds 3, 1, 2, 3 and is read with Order By Count, so the list comes out as 1, 2,
// 3, 3 with the repeat kept. The list holds one more element than the count, and that last element
// is 0. The recordset is closed again afterwards (State 0).
TEST(ReadTableNumbers, FillsTheListInAscendingOrderAndKeepsRepeats) {
  PrepFixture fx({.priceNew = {3, 1, 2, 3}});
  auto& f = *fx.form;
  ASSERT_TRUE(corrisel::ReadTableNumbers(f, "PriceNew_Count", f.arrPriceNewNumbers, f.lngPriceNewNumberCount));
  EXPECT_EQ(f.lngPriceNewNumberCount, 4);
  EXPECT_EQ(f.arrPriceNewNumbers, (std::vector<std::int16_t>{1, 2, 3, 3, 0}));
  EXPECT_EQ(f.strSQL, "Select Count From PriceNew_Count Order By Count");
  EXPECT_EQ(f.rsList->State(), 0);
}

// With no rows to read, the function returns false and neither the list nor its count is touched,
// so an earlier list of 7, 8 survives. The recordset is still closed.
TEST(ReadTableNumbers, AnEmptyCountTableLeavesTheListAsItWas) {
  PrepFixture fx({.priceNew = {}});
  auto& f = *fx.form;
  f.arrTableNumbers = {7, 8, 0};
  f.lngTableNumberCount = 2;
  EXPECT_FALSE(corrisel::ReadTableNumbers(f, "PriceList_Count", f.arrTableNumbers, f.lngTableNumberCount));
  EXPECT_EQ(f.arrTableNumbers, (std::vector<std::int16_t>{7, 8, 0}));
  EXPECT_EQ(f.lngTableNumberCount, 2);
  EXPECT_EQ(f.rsList->State(), 0);
}

// Nulls in text columns become '' and Nulls in Price and Sale become 0, while values already
// present are kept: row A1 keeps Price 12.5 and row A2 keeps Kind X and Sale 3.
TEST(NullCleanup, EmptiesTextsZeroesAmountsAndLeavesValuesAlone) {
  PrepFixture fx;
  {
    auto db = fx.Db();
    fixtures::InsertValues(*db, "PriceNew_1", {{"PartNO", "A1"}, {"Price", 12.5}});  // the rest Null
    fixtures::InsertValues(*db, "PriceNew_1", {{"Kind", "X"}, {"PartNO", "A2"}, {"Sale", 3}});
  }
  fx.WatchStatements();
  corrisel::NullCleanup(*fx.form, "PriceNew_1", corrisel::RawPriceColumns());
  // The updates run in the order of RawPriceColumns: Kind comes first, Price is the 29th statement
  // and Sale the 31st.
  ASSERT_EQ(fx.statements.size(), 32u);
  EXPECT_EQ(fx.statements[0], "Update PriceNew_1 Set Kind = '' Where Kind Is Null");
  EXPECT_EQ(fx.statements[28], "Update PriceNew_1 Set Price = 0 Where Price Is Null");
  EXPECT_EQ(fx.statements[30], "Update PriceNew_1 Set Sale = 0 Where Sale Is Null");
  auto db = fx.Db();
  EXPECT_EQ(db->Count("PriceNew_1", "Kind Is Null Or EName Is Null Or Model_12 Is Null Or DisSale Is Null"), 0);
  auto rows = db->Rows("Select Kind, Price, Sale, TName From PriceNew_1 Order By PartNO");
  EXPECT_EQ(rows[0][0].ToText(), "");
  EXPECT_EQ(rows[0][1].ToDouble(), 12.5);
  EXPECT_EQ(rows[0][2].ToDouble(), 0);
  EXPECT_EQ(rows[1][0].ToText(), "X");
  EXPECT_EQ(rows[1][1].ToDouble(), 0);
  EXPECT_EQ(rows[1][2].ToDouble(), 3);
  // The columns stay unchanged (the FPartNO column is not in the list).
  EXPECT_EQ(db->Count("PriceNew_1", "FPartNO Is Null"), 2);
}

// A case where insertedPartNo differs from the part number read back makes the read-back fail
// every time.
struct InsertCase {
  const char* name;
  std::string kind;
  std::string insertedPartNo;  // what the insert really writes
  std::string expectedReadBack;
  // One row for each insert that ran: 1 when the first read-back succeeds, 3 when all attempts
  // fail.
  int expectedRows;            // rows in PriceList afterwards
  bool fails;
};

class ConfirmedInsertTest : public ::testing::TestWithParam<InsertCase> {};

// The part number is passed as " AB-1 " with blanks, but both the read-back and the error text use
// AB-1. The read-back is the second watched statement, after the insert.
TEST_P(ConfirmedInsertTest, ReadsBackOrStopsAfterThreeAttempts) {
  const InsertCase& c = GetParam();
  PrepFixture fx;
  fx.WatchStatements();
  auto& f = *fx.form;
  const std::string insert = "Insert Into PriceList (Kind, PartNO) Values( '" + c.kind + "', '" +
                             c.insertedPartNo + "' )";
  if (c.fails) {
    try {
      corrisel::ConfirmedInsert(f, insert, "PriceList", c.kind, " AB-1 ");
      FAIL() << "no error";
    } catch (const ado::Error& e) {
      const std::string what = e.what();
      EXPECT_NE(what.find("PriceList"), std::string::npos) << what;
      EXPECT_NE(what.find("AB-1"), std::string::npos) << what;
    }
  } else {
    corrisel::ConfirmedInsert(f, insert, "PriceList", c.kind, " AB-1 ");
  }
  EXPECT_EQ(f.rsCheck->State(), 0);
  EXPECT_EQ(fx.statements.at(1), c.expectedReadBack);
  EXPECT_EQ(fx.Db()->Count("PriceList"), c.expectedRows);
}

// A kind of only a blank drops the Kind condition from the read-back. NeverReadBack writes OTHER
// while reading back AB-1, so each of the three attempts leaves a row behind.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConfirmedInsertTest,
    ::testing::Values(
        InsertCase{"WithKind", "K", "AB-1", "Select PartNO From PriceList Where Kind = 'K' And PartNO = 'AB-1'", 1,
                   false},
        InsertCase{"BlankKindByPartNoAlone", " ", "AB-1", "Select PartNO From PriceList Where PartNO = 'AB-1'", 1,
                   false},
        InsertCase{"NeverReadBack", "K", "OTHER", "Select PartNO From PriceList Where Kind = 'K' And PartNO = 'AB-1'",
                   3, true}),
    [](const auto& i) { return std::string(i.param.name); });

// Both values are written into the read-back with their quotes doubled: K' becomes 'K''' and
// O'NEIL becomes 'O''NEIL'.
TEST(ConfirmedInsert, QuotesInTheReadBackAreDoubled) {
  PrepFixture fx;
  corrisel::ConfirmedInsert(*fx.form, "Insert Into PriceList (Kind, PartNO) Values( 'K''', 'O''NEIL' )",
                            "PriceList", "K'", "O'NEIL");
  EXPECT_EQ(fx.form->strSQL, "Select PartNO From PriceList Where Kind = 'K''' And PartNO = 'O''NEIL'");
  EXPECT_EQ(fx.Db()->Count("PriceList"), 1);
}

// The first call finds nothing and inserts, so it returns true. The second finds A1 and writes
// nothing, so it returns false. The third checks for B1 but inserts B2, so the read-back never
// matches and the call throws after kConfirmAttempts copies of B2.
TEST(CheckedInsert, WritesOnlyWhileTheCheckFindsNothing) {
  PrepFixture fx;
  auto& f = *fx.form;
  const std::string check = "Select PartNO From PriceList Where PartNO = 'A1'";
  EXPECT_TRUE(corrisel::CheckedInsert(f, check, "Insert Into PriceList (PartNO) Values( 'A1' )", "PriceList", "A1"));
  EXPECT_FALSE(corrisel::CheckedInsert(f, check, "Insert Into PriceList (PartNO) Values( 'A1' )", "PriceList", "A1"));
  EXPECT_EQ(fx.Db()->Count("PriceList"), 1);
  EXPECT_THROW(corrisel::CheckedInsert(f, "Select PartNO From PriceList Where PartNO = 'B1'",
                                       "Insert Into PriceList (PartNO) Values( 'B2' )", "PriceList", "B1"),
               ado::Error);
  EXPECT_EQ(fx.Db()->Count("PriceList", "PartNO = 'B2'"), corrisel::kConfirmAttempts);
  EXPECT_EQ(f.rsCheck->State(), 0);
}

// done is raised before the line is built. The remainder is total minus done, and the percent is
// done*100/total with the fraction dropped: 1 gives 33, 2 gives 66, 3 gives 100.
TEST(ProgressLine, CountsTheRowBeforeShowingIt) {
  PrepFixture fx;
  auto& f = *fx.form;
  std::int32_t done = 0;
  for (int i = 0; i < 3; ++i) corrisel::ProgressLine(f, "กำลังแยกรายการสินค้า", 3, done, "item" + std::to_string(i));
  EXPECT_EQ(done, 3);
  ASSERT_EQ(fx.host.progress.size(), 3u);
  EXPECT_EQ(fx.host.progress[0].qty, "กำลังแยกรายการสินค้า  (2)  33 %");
  EXPECT_EQ(fx.host.progress[1].qty, "กำลังแยกรายการสินค้า  (1)  66 %");
  EXPECT_EQ(fx.host.progress[2].qty, "กำลังแยกรายการสินค้า  (0)  100 %");
  EXPECT_EQ(fx.host.progress[2].partNo, "item2");
}

// Text fields are quoted with doubled quotes, and unset texts are written as ''. Price and Sale
// are written bare, as 1234.5 and 7.
TEST(PriceRowValues, QuotesEveryTextAndWritesAmountsBare) {
  corrisel::PriceRow r;
  r.Kind = "1";
  r.PartNO = "O'B";
  r.Price = ado::Currency::FromDouble(1234.5);
  r.Sale = ado::Currency::FromLong(7);
  r.DisSale = "x";
  const std::string v = corrisel::PriceRowValues(r);
  EXPECT_EQ(v.rfind("'1', 'O''B', '', ''", 0), 0u) << v;
  EXPECT_NE(v.find(", 1234.5, '', 7, 'x'"), std::string::npos) << v;
  // The amounts and DisSale close the value list: nothing follows 'x'.
  EXPECT_EQ(v.size() - v.find(", 1234.5"), std::string(", 1234.5, '', 7, 'x'").size());
}

// One table per 10,000 positions, counted from 1: 9999 gives 1, 10000 gives 2, 499999 gives 50.
// From 500000 on, every position goes to table 51.
TEST(ChunkNumber, TenThousandRowsATableAndTheLastTakesTheRest) {
  const std::pair<std::int32_t, std::int16_t> cases[] = {
      {0, 1}, {9999, 1}, {10000, 2}, {25000, 3}, {499999, 50}, {500000, 51}, {750000, 51}};
  for (const auto& [position, table] : cases) EXPECT_EQ(corrisel::ChunkNumber(position), table) << position;
}

// The count table lists 2 and 1. They are read in ascending order, so 1 and 2 are emptied, and
// PriceList_3, which is not listed, keeps its row.
TEST(ClearChunkTables, EmptiesOnlyTheListedTables) {
  PrepFixture fx({.chunksListed = {2, 1}});
  {
    auto db = fx.Db();
    for (int n : {1, 2, 3}) fixtures::InsertValues(*db, "PriceList_" + std::to_string(n), {{"PartNO", "A"}});
  }
  corrisel::ClearChunkTables(*fx.form);
  auto db = fx.Db();
  EXPECT_EQ(db->Count("PriceList_1"), 0);
  EXPECT_EQ(db->Count("PriceList_2"), 0);
  EXPECT_EQ(db->Count("PriceList_3"), 1);
  EXPECT_EQ(fx.form->arrTableNumbers, (std::vector<std::int16_t>{1, 2, 0}));
}

// Apart from the read of the count table, no statement runs.
TEST(ClearChunkTables, AnEmptyCountTableChangesNothing) {
  PrepFixture fx({.chunksListed = {}});
  fixtures::InsertValues(*fx.Db(), "PriceList_1", {{"PartNO", "A"}});
  fx.WatchStatements();
  corrisel::ClearChunkTables(*fx.form);
  EXPECT_EQ(fx.statements, (std::vector<std::string>{"Select Count From PriceList_Count Order By Count"}));
  EXPECT_EQ(fx.Db()->Count("PriceList_1"), 1);
}

// Tables 1 and 2 are emptied before the delete on the missing PriceList_60 throws. strSQL keeps
// that failing statement, and rsList is closed.
TEST(ClearChunkTables, AListedTableThatDoesNotExistStopsThereWithTheEarlierOnesEmptied) {
  PrepFixture fx({.chunksListed = {2, 60, 1}});  // read as 1, 2, 60
  {
    auto db = fx.Db();
    fixtures::InsertValues(*db, "PriceList_1", {{"PartNO", "A"}});
    fixtures::InsertValues(*db, "PriceList_2", {{"PartNO", "A"}});
  }
  EXPECT_THROW(corrisel::ClearChunkTables(*fx.form), ado::Error);
  EXPECT_EQ(fx.Db()->Count("PriceList_1"), 0);
  EXPECT_EQ(fx.Db()->Count("PriceList_2"), 0);
  EXPECT_EQ(fx.form->strSQL, "Delete From PriceList_60");
  EXPECT_EQ(fx.form->rsList->State(), 0);
}

// When left by an exception, the guard closes both rsList and rsCheck.
TEST(ToolRecordsets, AFailingToolLeavesNoRecordsetOpen) {
  PrepFixture fx;
  auto& f = *fx.form;
  try {
    corrisel::ToolRecordsets guard(f);
    f.rsList->Open("Select Count From PriceNew_Count", *f.cnADO1);
    f.rsCheck->Open("Select Count From PriceNew_Count", *f.cnADO1);
    throw ado::Error("stop");
  } catch (const ado::Error&) {
  }
  EXPECT_EQ(f.rsList->State(), 0);
  EXPECT_EQ(f.rsCheck->State(), 0);
  // A run that ends normally closes nothing of its own accord.
  {
    corrisel::ToolRecordsets guard(f);
    f.rsList->Open("Select Count From PriceNew_Count", *f.cnADO1);
  }
  // After a normal exit rsList is still open, so the test closes it itself.
  EXPECT_EQ(f.rsList->State(), 1);
  f.rsList->Close();
}

}  // namespace

// The final price check: the rows it lists in msgDetail, laid out column by
// column, the growth of the grid, and what it shows while it runs.
#include <gtest/gtest.h>

#include "fixtures/transfer_fixture.h"
#include "fixtures/transfer_parts.h"
#include "frame/frame.h"
#include "staging/staging.h"

using namespace fixtures;
using corrisel::ShowPriceDifferences;

namespace {

// Adds models A1 and " B2 ": the grid shows "A1, B2", skipping the empty second model and trimming
// the third.
PriceRow Row(const std::string& kind, const std::string& partNo, double price, double sale) {
  PriceRow r = NamedPriceRow(kind, partNo, price, sale);
  r.Model[0] = "A1";
  r.Model[2] = " B2 ";
  return r;
}

using Cells = std::vector<std::string>;

// Reads the texts of columns 1 to 7 of grid row r; column 0 is not read.
Cells GridRow(const corrisel::frmBrisvale& f, int r) {
  Cells out;
  for (int c = 1; c <= 7; ++c) out.push_back(f.msgDetail.TextMatrix(r, c));
  return out;
}

Cells Headers(const corrisel::frmBrisvale& f) { return GridRow(f, 0); }

// Found parts show as "kind-part" with old and new value. Row 10 has part price 100 and new 120;
// row 20 has part sale 95 and new 90. A row without a part shows "New", the key "G - 30" and an
// empty old value. Rows 50, 60 and 70 are left out.
TEST(ShowPriceDifferences, ListsNewPriceAndSaleRowsAsTheGridLaysThemOut) {
  TransferFixture t;
  BuildPriceList(t.priceListPath,
                 {{1,
                   {Row("G", "10", 120, 0),     // price row
                    Row("G", "20", 100, 90),    // sale row
                    Row("G", "30", 0, 40),      // no part: New, with its price 0
                    Row("", "40", 55.5, 0),     // no part, no kind
                    Row("G", "50", 100, 0),     // equal price, no sale: nothing
                    Row("G", "60", 0, 70),      // zero price against a priced part: nothing
                    Row("G", "70", 0, 0)}}});   // unpriced: never looked up
  AddParts(*t.Parvex(), t.options,
           {{1, "G", "10", 100, 80}, {2, "G", "20", 100, 95}, {5, "G", "50", 100, 99}, {6, "G", "60", 10, 1}});
  t.OpenConnections();
  const Cells headers = Headers(*t.form);

  ShowPriceDifferences(*t.form);

  // The listing writes only below the header row.
  EXPECT_EQ(Headers(*t.form), headers);
  EXPECT_EQ(GridRow(*t.form, 1), (Cells{"1", "", "G-10", "ชื่อ 10", "A1, B2", "100", "120"}));
  EXPECT_EQ(GridRow(*t.form, 2), (Cells{"2", "", "G-20", "ชื่อ 20", "A1, B2", "95", "90"}));
  EXPECT_EQ(GridRow(*t.form, 3), (Cells{"3", "New", "G - 30", "ชื่อ 30", "A1, B2", "", "0"}));
  EXPECT_EQ(GridRow(*t.form, 4), (Cells{"4", "New", "40", "ชื่อ 40", "A1, B2", "", "55.5"}));
  EXPECT_EQ(GridRow(*t.form, 5), Cells(7, ""));
  // Four listed rows leave the grid at 30 rows.
  EXPECT_EQ(t.form->msgDetail.Rows(), 30);
}

// An empty Thai name gives an empty name cell, while txtPartNO shows the English name and models.
TEST(ShowPriceDifferences, ShowsTheThaiNameEvenWhenEmpty) {
  TransferFixture t;
  PriceRow r = Row("G", "1", 10, 0);
  r.TName = "";
  BuildPriceList(t.priceListPath, {{1, {r}}});
  t.OpenConnections();

  ShowPriceDifferences(*t.form);

  EXPECT_EQ(t.form->msgDetail.TextMatrix(1, 4), "");
  EXPECT_EQ(t.form->txtPartNO.Text, "G-1 - NAME 1   A1, B2");
}

// Twenty rows in table 1 and ten in table 2: numbering runs on, so B100 is row 21.
TEST(ShowPriceDifferences, CountsOnAcrossTablesAndAddsRowsWhenTheGridIsFull) {
  TransferFixture t;
  std::vector<PriceRow> first, second;
  for (int i = 0; i < 20; ++i) first.push_back(Row("G", "A" + std::to_string(100 + i), 10, 0));
  for (int i = 0; i < 10; ++i) second.push_back(Row("G", "B" + std::to_string(100 + i), 10, 0));
  BuildPriceList(t.priceListPath, {{1, first}, {2, second}});
  t.OpenConnections();

  ShowPriceDifferences(*t.form);

  EXPECT_EQ(t.form->msgDetail.TextMatrix(20, 3), "G - A119");
  EXPECT_EQ(t.form->msgDetail.TextMatrix(21, 1), "21");
  EXPECT_EQ(t.form->msgDetail.TextMatrix(21, 3), "G - B100");
  EXPECT_EQ(t.form->msgDetail.TextMatrix(28, 1), "28");
  EXPECT_EQ(t.form->msgDetail.TextMatrix(29, 1), "29");
  EXPECT_EQ(t.form->msgDetail.TextMatrix(30, 1), "30");
  // Rows 1 to 28 fit; row 29 needs a 31st grid row, row 30 a 32nd.
  EXPECT_EQ(t.form->msgDetail.Rows(), 32);
  EXPECT_EQ(t.form->msgDetail.TextMatrix(31, 1), "");
}

// The click clears the grid's body before its transfer; the next listing
// then starts at row one with no older row below it.
TEST(ShowPriceDifferences, ASecondListingStartsAtRowOneWithNoOlderRowsBelow) {
  TransferFixture t;
  BuildPriceList(t.priceListPath, {{1, {Row("G", "1", 10, 0), Row("G", "2", 10, 0), Row("G", "3", 10, 0)}}});
  t.OpenConnections();
  ShowPriceDifferences(*t.form);
  ASSERT_EQ(GridRow(*t.form, 3)[2], "G - 3");
  // Parts for 1 and 2 now exist with equal prices, so the second listing holds only G/3.
  AddParts(*t.Parvex(), t.options, {{1, "G", "1", 10, 0}, {2, "G", "2", 10, 0}});

  corrisel::ClearDetailGridBody(*t.form);
  ShowPriceDifferences(*t.form);

  // G/3 moves up to row 1, renumbered 1, and rows 2 and 3 are blank.
  EXPECT_EQ(GridRow(*t.form, 1)[2], "G - 3");
  EXPECT_EQ(GridRow(*t.form, 1)[0], "1");
  EXPECT_EQ(GridRow(*t.form, 2)[2], "");
  EXPECT_EQ(GridRow(*t.form, 3)[2], "");
}

// The hook is set after the first opening, so it counts only the openings made during the listing:
// one per table.
TEST(ShowPriceDifferences, ReopensTheParvexConnectionForEveryTable) {
  TransferFixture t;
  BuildPriceList(t.priceListPath, {{1, {Row("G", "1", 10, 0)}}, {2, {Row("G", "2", 10, 0)}}});
  t.OpenConnections();
  std::vector<std::string> opened;
  t.form->connectionHooks->onOpen = [&](const std::string& cs) { opened.push_back(cs); };
  int reopenedBeforeSecondTable = -1;
  // Records how many openings had happened when table 2 first shows in the progress; 2 means it
  // was reopened before its rows.
  t.host.onEvents = [&](corrisel::frmBrisvale& f) {
    if (f.txtQTY.Text.find("SUBARU_2") != std::string::npos && reopenedBeforeSecondTable < 0)
      reopenedBeforeSecondTable = static_cast<int>(opened.size());
  };

  ShowPriceDifferences(*t.form);

  ASSERT_EQ(opened.size(), 2u);
  EXPECT_NE(opened[0].find(t.parvexPath), std::string::npos);
  EXPECT_EQ(reopenedBeforeSecondTable, 2);
  EXPECT_EQ(t.form->cnADO2->State(), 1);
}

// Table 4's two rows equal their parts, so nothing is listed, yet each row reports progress: 1
// left of 2 is 50 %.
TEST(ShowPriceDifferences, ShowsProgressAndAnEmptyTableListOnlyItsStartAndEnd) {
  TransferFixture t;
  BuildPriceList(t.priceListPath, {{4, {Row("G", "1", 10, 0), Row("G", "2", 10, 10)}}});
  AddParts(*t.Parvex(), t.options, {{1, "G", "1", 10, 0}, {2, "G", "2", 10, 10}});
  t.OpenConnections();
  t.host.progress.clear();

  ShowPriceDifferences(*t.form);

  std::vector<std::string> qty;
  for (const auto& p : t.host.progress) qty.push_back(p.qty);
  EXPECT_EQ(qty, (std::vector<std::string>{"กำลังครวจสอบข้อมูล  SUBARU", "กำลังตรวจสอบข้อมูล  SUBARU_4  (1)  50 %",
                                           "กำลังตรวจสอบข้อมูล  SUBARU_4  (0)  100 %",
                                           "กำลังตรวจสอบข้อมูล  SUBARU_4  (0)  100 %"}));
  EXPECT_EQ(t.form->txtQTY.Text, "กำลังตรวจสอบข้อมูล  SUBARU  100 %");

  // A second fixture with no tables yields only the start and end events and an empty grid.
  TransferFixture empty;
  BuildPriceList(empty.priceListPath, {});
  empty.OpenConnections();
  empty.host.progress.clear();
  ShowPriceDifferences(*empty.form);
  ASSERT_EQ(empty.host.progress.size(), 2u);
  EXPECT_EQ(empty.host.progress[0].qty, "กำลังครวจสอบข้อมูล  SUBARU");
  EXPECT_EQ(empty.form->txtQTY.Text, "กำลังตรวจสอบข้อมูล  SUBARU  100 %");
  EXPECT_EQ(empty.form->msgDetail.TextMatrix(1, 1), "");
}

// O'1 equals its part and is not listed; X'Y has no part and is listed as "' - X'Y", so row 2
// stays empty.
TEST(ShowPriceDifferences, LooksUpPartsWithQuotesInTheirNumbers) {
  TransferFixture t;
  BuildPriceList(t.priceListPath, {{1, {Row("G", "O'1", 10, 0), Row("'", "X'Y", 20, 0)}}});
  AddParts(*t.Parvex(), t.options, {{1, "G", "O'1", 10, 0}});
  t.OpenConnections();

  ShowPriceDifferences(*t.form);

  EXPECT_EQ(GridRow(*t.form, 1)[2], "' - X'Y");
  EXPECT_EQ(GridRow(*t.form, 2)[0], "");
}

// "12-34" finds the part stored as 1234 and lists it with the stored price 9 and the new 10, shown
// under the row's own number. "56 78" equals its part and is not listed.
TEST(ShowPriceDifferences, P66FamilyMatchesByTheKeyOfPartNumberAndKind) {
  for (const char* label : {"P.66 (Bar)", "P.68 (Bar)"}) {
    ParvexOptions o;
    o.label = label;
    TransferFixture t(o);
    BuildPriceList(t.priceListPath, {{1, {Row("G", "12-34", 10, 0), Row("", "56 78", 30, 0)}}});
    AddParts(*t.Parvex(), t.options, {{1, "G", "1234", 9, 0}, {2, "", "5678", 30, 0}});
    t.OpenConnections();

    ShowPriceDifferences(*t.form);

    EXPECT_EQ(GridRow(*t.form, 1), (Cells{"1", "", "G-12-34", "ชื่อ 12-34", "A1, B2", "9", "10"})) << label;
    EXPECT_EQ(GridRow(*t.form, 2)[0], "") << label;
  }
}

// Only G/1 lacks a part, so it alone is listed.
TEST(ShowPriceDifferences, ProcessesEventsAfterEachListedRowAndClosesItsRecordsets) {
  TransferFixture t;
  BuildPriceList(t.priceListPath, {{1, {Row("G", "1", 10, 0), Row("G", "2", 10, 0)}}});
  AddParts(*t.Parvex(), t.options, {{2, "G", "2", 10, 0}});
  t.OpenConnections();
  t.host.progress.clear();
  std::vector<std::string> cellAtEvents;
  t.host.onEvents = [&](corrisel::frmBrisvale& f) { cellAtEvents.push_back(f.msgDetail.TextMatrix(1, 7)); };

  ShowPriceDifferences(*t.form);

  // Start, row 1, its listing, row 2, end.
  ASSERT_EQ(t.host.progress.size(), 5u);
  EXPECT_EQ(t.host.progress[2].qty, "กำลังตรวจสอบข้อมูล  SUBARU_1  (1)  50 %");
  // Column 7 is still empty at row 1's own event and holds 10 from the next event on, so events
  // are processed after the grid row is written.
  EXPECT_EQ(cellAtEvents, (std::vector<std::string>{"", "", "10", "10", "10"}));
  EXPECT_EQ(t.form->rsList->State(), 0);
  EXPECT_EQ(t.form->rsFind->State(), 0);
}

// Part 2 differs only in Sale1 (95.25 against 90), so it is listed as a sale row showing 95.25 and
// 90.
TEST(ShowPriceDifferences, UnderP45ComparesAndShowsPrice1AndSale1) {
  ParvexOptions o;
  o.label = "P.45 (Bar)";
  TransferFixture t(o);
  BuildPriceList(t.priceListPath, {{1, {Row("G", "1", 100, 90), Row("G", "2", 100, 90)}}});
  AddParts(*t.Parvex(), t.options, {{1, "G", "1", 100, 90}, {2, "G", "2", 100, 90}});
  t.Parvex()->Exec("UPDATE Pta7 SET Sale1 = 95.25 WHERE PartID = 2");
  t.OpenConnections();

  ShowPriceDifferences(*t.form);

  EXPECT_EQ(GridRow(*t.form, 1), (Cells{"1", "", "G-2", "ชื่อ 2", "A1, B2", "95.25", "90"}));
  EXPECT_EQ(GridRow(*t.form, 2)[0], "");
}

}  // namespace

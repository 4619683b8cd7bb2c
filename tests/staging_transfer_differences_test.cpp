// The second pass over PriceListAll: each row re-applied once without
// alternates, by the pass's own choice of update routine, and one insertion
// of new parts at the end.
#include <gtest/gtest.h>

#include "fixtures/transfer_fixture.h"
#include "fixtures/transfer_parts.h"
#include "frame/update_row.h"
#include "staging/staging.h"
#include "transfer/transfer.h"

using namespace fixtures;
using corrisel::TransferPriceDifferences;

namespace {

// Builds a PriceRow through NamedPriceRow and fixes EName and the first two models. That is why
// progress texts end in "M1, M2" and the staged insert for a new part carries 'NAME'.
PriceRow Row(const std::string& kind, const std::string& partNo, double price, double sale) {
  PriceRow r = NamedPriceRow(kind, partNo, price, sale);
  r.EName = "NAME";
  r.Model[0] = "M1";
  r.Model[1] = "M2";
  return r;
}

// Records the statements the form sends to Parvex. In these tests it is made after
// OpenConnections, so the first statement it holds is the pass's own staging Delete.
struct ParvexLog : ParvexStatements {
  explicit ParvexLog(TransferFixture& t) : ParvexStatements(*t.form, t.parvexPath) {}
};

TEST(TransferPriceDifferences, ReappliesEveryRowOnceWithoutAlternates) {
  TransferFixture t;
  PriceRow known = Row("G", "123", 150, 0);
  known.AltNO[0] = "NEVER";  // alternates of PriceListAll are not read
  // PartNew is set only to show that the second pass never reads it.
  known.PartNew = "IGNORED";
  BuildPriceList(t.priceListPath, {}, {known, Row("", "NEW-1", 20, 25)});
  // Part 1 starts at price 100 and sale 90. The known row must replace both with 150, because its
  // zero sale falls back to the price.
  AddParts(*t.Parvex(), t.options, {{1, "G", "123", 100, 90}});
  fixtures::SetCounter(*t.Parvex(), "Pta7", ado::Value(1));  // the counter knows part 1
  t.OpenConnections();
  ParvexLog log(t);

  TransferPriceDifferences(*t.form);

  const auto part = t.Parvex()->Rows("SELECT Price, Sale FROM Pta7 WHERE PartID = 1");
  EXPECT_EQ(part[0][0].ToCurrency(), ado::Currency::FromLong(150));
  EXPECT_EQ(part[0][1].ToCurrency(), ado::Currency::FromLong(150));  // a zero sale takes the price
  const auto queued = log.StartingWith("Insert Into PriceList Values(");
  ASSERT_EQ(queued.size(), 1u);
  // The new part is staged once under brand 7 with its own number. Its empty kind shows as ''
  // right after the number.
  EXPECT_EQ(queued[0].rfind("Insert Into PriceList Values( 7, 'NEW-1', '', '', '', '', '', '', '', '', '', '', '', 'NAME'", 0), 0u)
      << queued[0];
  // No lookup by the alternate number means AltNO[0] was never consulted.
  EXPECT_TRUE(log.StartingWith("Select UpRec, PartID From Pta7 Where PartNO = 'NEVER'").empty());
  // The staging rows are cleared once, the new parts inserted once.
  EXPECT_EQ(log.statements.front(), "Delete From PriceList Where BrandID = 7");
  // The insertion step runs this AltG7 delete exactly once per pass.
  EXPECT_EQ(log.StartingWith("Delete From AltG7 Where PartID = 0").size(), 1u);
  EXPECT_EQ(t.Parvex()->Count("Pta7", "PartNO = 'NEW-1'"), 1);
  // The last progress text is the insertion's, at 100 %, so insertion runs after every row has
  // been re-applied.
  EXPECT_EQ(t.form->txtQTY.Text, "กำลังเพิ่มข้อมูลใหม่  SUBARU  100 %");
}

TEST(TransferPriceDifferences, ShowsItsProgressForPriceListAll) {
  TransferFixture t;
  BuildPriceList(t.priceListPath, {},
                 {Row("G", "1", 10, 0), Row("G", "123", 10, 0), Row("", "3", 10, 0), Row("G", "4", 10, 0)});
  t.OpenConnections();
  t.host.progress.clear();

  TransferPriceDifferences(*t.form);

  std::vector<Progress> rows;
  for (const auto& p : t.host.progress)
    if (p.qty.rfind("กำลังเปลี่ยนราคา", 0) == 0 && (rows.empty() || rows.back().qty != p.qty)) rows.push_back(p);
  EXPECT_EQ(t.host.progress[0].qty, "กำลังย้ายข้อมูล  SUBARU");
  ASSERT_EQ(rows.size(), 4u);
  // The bracketed count is the number of rows left. After 2 of 4 rows it reads (2) and 50 %; after
  // all 4 it reads (0) and 100 %.
  EXPECT_EQ(rows[1].qty, "กำลังเปลี่ยนราคา  SUBARU_All  (2)  50 %");
  // A row with a kind shows "kind-number". Row 3 has an empty kind and shows the bare number.
  EXPECT_EQ(rows[1].partNo, "G-123 - ชื่อ 123   M1, M2");
  EXPECT_EQ(rows[2].partNo, "3 - ชื่อ 3   M1, M2");
  EXPECT_EQ(rows[3].qty, "กำลังเปลี่ยนราคา  SUBARU_All  (0)  100 %");
}

TEST(TransferPriceDifferences, BenzRowsKeepTheirPartNumber) {
  ParvexOptions o;
  o.brandName = "BENZ";
  TransferFixture t(o);
  PriceRow r = Row("", "BZ1", 10, 0);
  // PartNew is set to another number; the staged insert must still use BZ1.
  r.PartNew = "OTHER";
  BuildPriceList(t.priceListPath, {}, {r});
  t.OpenConnections();
  ParvexLog log(t);

  TransferPriceDifferences(*t.form);

  ASSERT_EQ(log.StartingWith("Insert Into PriceList Values( 7, 'BZ1'").size(), 1u);
}

TEST(TransferPriceDifferences, AnEmptyPriceListAllStillClearsAndInserts) {
  TransferFixture t;
  // With no rows at all, the clearing and the insertion step still run once each.
  BuildPriceList(t.priceListPath, {});
  t.OpenConnections();
  ParvexLog log(t);

  TransferPriceDifferences(*t.form);

  EXPECT_EQ(log.statements.front(), "Delete From PriceList Where BrandID = 7");
  EXPECT_EQ(log.StartingWith("Delete From AltG7 Where PartID = 0").size(), 1u);
  EXPECT_EQ(t.form->txtQTY.Text, "กำลังเพิ่มข้อมูลใหม่  SUBARU  100 %");
}

TEST(TransferPriceDifferences, OpensPriceListAllWithItsOwnStatement) {
  TransferFixture t;
  BuildPriceList(t.priceListPath, {}, {Row("G", "1", 10, 0)});
  t.OpenConnections();
  std::vector<std::string> priceList;
  // Collects only the statements whose connection string names the price-list file. This separates
  // the PriceListAll read from Parvex traffic.
  t.form->connectionHooks->onStatement = [&](const std::string& cs, const std::string& sql) {
    if (cs.find(t.priceListPath) != std::string::npos) priceList.push_back(sql);
  };

  TransferPriceDifferences(*t.form);

  EXPECT_EQ(priceList, (std::vector<std::string>{
                           "Select Kind, PartNO, EName, TName, Model_1, Model_2, Model_3, Model_4, Model_5, "
                           "Model_6, Model_7, Model_8, Model_9, Model_10, Model_11, Model_12, Description, "
                           "Import, Price, DisPrice, Sale, DisSale From PriceListAll"}));
  // After the pass, rsList is left closed.
  EXPECT_EQ(t.form->rsList->State(), 0);
}

// The pass's own dispatch, seen by how the chosen routine finds the part:
// the FPartNO labels by the stripped number, the others by PartNO. P.61 (Bar)
// has no entry of its own and goes to the default routine.
struct DispatchCase {
  const char* label;
  // The first Parvex statement expected from the chosen routine: its lookup of the part.
  const char* lookup;
};

// Makes gtest print the label instead of raw struct bytes.
void PrintTo(const DispatchCase& c, std::ostream* os) { *os << c.label; }

class SecondPassDispatch : public ::testing::TestWithParam<DispatchCase> {};

TEST_P(SecondPassDispatch, PicksTheRoutineOfTheLabel) {
  ParvexOptions o;
  o.label = GetParam().label;
  TransferFixture t(o);
  // The part number contains a dash. The FPartNO routines look it up as '1234', the others as
  // '12-34'.
  AddParts(*t.Parvex(), t.options, {{1, "G", "12-34", 5, 5}});
  t.OpenConnections();
  ParvexLog log(t);
  corrisel::UpdateRow row;
  row.Kind = "G";
  row.PartNO = "12-34";
  row.Price = ado::Currency::FromLong(10);
  row.Sale = ado::Currency::FromLong(10);

  // Calls the per-row routine directly with one row, bypassing the price-list read.
  corrisel::UpdatePriceDifferenceRow(*t.form, row);

  ASSERT_FALSE(log.statements.empty());
  EXPECT_EQ(log.statements.front(), GetParam().lookup);
  // The P.45 (Bar) routine writes the new price to Price1; every other label writes it to Price.
  const char* priceColumn = std::string(GetParam().label) == "P.45 (Bar)" ? "Price1" : "Price";
  EXPECT_EQ(t.Parvex()->Scalar(std::string("SELECT ") + priceColumn + " FROM Pta7 WHERE PartID = 1").ToCurrency(),
            ado::Currency::FromLong(10));
}

// Test names come from LabelTestName applied to each label.
INSTANTIATE_TEST_SUITE_P(
    Labels, SecondPassDispatch,
    ::testing::Values(
        DispatchCase{"V.31", "Select UpRec, PartID From Pta7 Where Kind = 'G' And PartNO = '12-34'"},
        DispatchCase{"P.61 (Bar)", "Select UpRec, PartID From Pta7 Where Kind = 'G' And PartNO = '12-34'"},
        DispatchCase{"P.45 (Bar)", "Select UpRec, PartID From Pta7 Where Kind = 'G' And FPartNO = '1234'"},
        DispatchCase{"P.48 (Bar)", "Select UpRec, PartID From Pta7 Where Kind = 'G' And FPartNO = '1234'"},
        DispatchCase{"P.49 (Bar)", "Select UpRec, PartID From Pta7 Where Kind = 'G' And FPartNO = '1234'"}),
    [](const ::testing::TestParamInfo<DispatchCase>& info) { return LabelTestName("", info.param.label); });

}  // namespace

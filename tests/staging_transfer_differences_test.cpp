// The second pass over PriceListAll: each row re-applied once without
// alternates, by the pass's own choice of update routine, and one insertion
// of new parts at the end.
#include <gtest/gtest.h>

#include "fixtures/transfer_fixture.h"
#include "fixtures/transfer_parts.h"
#include "frame/update_row.h"
#include "staging/staging.h"

using namespace fixtures;
using corrisel::TransferPriceDifferences;

namespace {

PriceRow Row(const std::string& kind, const std::string& partNo, double price, double sale) {
  PriceRow r;
  r.Kind = kind;
  r.PartNO = partNo;
  r.EName = "NAME";
  r.TName = "ชื่อ " + partNo;
  r.Model[0] = "M1";
  r.Model[1] = "M2";
  r.Price = price;
  r.Sale = sale;
  return r;
}

struct ParvexLog {
  explicit ParvexLog(TransferFixture& t) : path(t.parvexPath) {
    t.form->connectionHooks->onStatement = [this](const std::string& cs, const std::string& sql) {
      if (cs.find(path) != std::string::npos) statements.push_back(sql);
    };
  }
  std::vector<std::string> StartingWith(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const auto& s : statements)
      if (s.rfind(prefix, 0) == 0) out.push_back(s);
    return out;
  }
  std::string path;
  std::vector<std::string> statements;
};

TEST(TransferPriceDifferences, ReappliesEveryRowOnceWithoutAlternates) {
  TransferFixture t;
  PriceRow known = Row("G", "123", 150, 0);
  known.AltNO[0] = "NEVER";  // alternates of PriceListAll are not read
  known.PartNew = "IGNORED";
  BuildPriceList(t.priceListPath, {}, {known, Row("", "NEW-1", 20, 25)});
  AddParts(*t.Parvex(), t.options, {{1, "G", "123", 100, 90}});
  t.OpenConnections();
  ParvexLog log(t);

  TransferPriceDifferences(*t.form);

  const auto part = t.Parvex()->Rows("SELECT Price, Sale FROM Pta7 WHERE PartID = 1");
  EXPECT_EQ(part[0][0].ToCurrency(), ado::Currency::FromLong(150));
  EXPECT_EQ(part[0][1].ToCurrency(), ado::Currency::FromLong(150));  // a zero sale takes the price
  const auto queued = log.StartingWith("Insert Into PriceList Values(");
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_EQ(queued[0].rfind("Insert Into PriceList Values( 7, 'NEW-1', '', '', '', '', '', '', '', '', '', '', '', 'NAME'", 0), 0u)
      << queued[0];
  EXPECT_TRUE(log.StartingWith("Select UpRec, PartID From Pta7 Where PartNO = 'NEVER'").empty());
  // The staging rows are cleared once, the new parts inserted once.
  EXPECT_EQ(log.statements.front(), "Delete From PriceList Where BrandID = 7");
  EXPECT_EQ(log.StartingWith("Delete From AltG7 Where PartID = 0").size(), 1u);
  EXPECT_EQ(t.Parvex()->Count("Pta7", "PartNO = 'NEW-1'"), 1);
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
  EXPECT_EQ(rows[1].qty, "กำลังเปลี่ยนราคา  SUBARU_All  (2)  50 %");
  EXPECT_EQ(rows[1].partNo, "G-123 - ชื่อ 123   M1, M2");
  EXPECT_EQ(rows[2].partNo, "3 - ชื่อ 3   M1, M2");
  EXPECT_EQ(rows[3].qty, "กำลังเปลี่ยนราคา  SUBARU_All  (0)  100 %");
}

TEST(TransferPriceDifferences, BenzRowsKeepTheirPartNumber) {
  ParvexOptions o;
  o.brandName = "BENZ";
  TransferFixture t(o);
  PriceRow r = Row("", "BZ1", 10, 0);
  r.PartNew = "OTHER";
  BuildPriceList(t.priceListPath, {}, {r});
  t.OpenConnections();
  ParvexLog log(t);

  TransferPriceDifferences(*t.form);

  ASSERT_EQ(log.StartingWith("Insert Into PriceList Values( 7, 'BZ1'").size(), 1u);
}

TEST(TransferPriceDifferences, AnEmptyPriceListAllStillClearsAndInserts) {
  TransferFixture t;
  BuildPriceList(t.priceListPath, {});
  t.OpenConnections();
  ParvexLog log(t);

  TransferPriceDifferences(*t.form);

  EXPECT_EQ(log.statements.front(), "Delete From PriceList Where BrandID = 7");
  EXPECT_EQ(log.StartingWith("Delete From AltG7 Where PartID = 0").size(), 1u);
  EXPECT_EQ(t.form->txtQTY.Text, "กำลังเพิ่มข้อมูลใหม่  SUBARU  100 %");
}

// Labels whose update routine this build lacks end the pass with an error
// that names the label; P.61 (Bar) has no entry of its own here at all.
TEST(UpdatePriceDifferenceRow, LabelsWithoutARoutineNameTheLabel) {
  for (const char* label : {"P.64 (Bar)", "P.65 (Bar)", "P.66 (Bar)", "P.68 (Bar)"}) {
    corrisel::frmBrisvale f;
    f.strSchemaLabel = label;
    corrisel::UpdateRow row;
    try {
      corrisel::UpdatePriceDifferenceRow(f, row);
      ADD_FAILURE() << label;
    } catch (const ado::Error& e) {
      EXPECT_NE(std::string(e.what()).find(label), std::string::npos) << e.what();
    }
  }
}

TEST(UpdatePriceDifferenceRow, P61RowsAreAppliedByPartNumber) {
  ParvexOptions o;
  o.label = "P.61 (Bar)";
  TransferFixture t(o);
  AddParts(*t.Parvex(), t.options, {{1, "G", "12-34", 5, 5}});
  t.OpenConnections();
  corrisel::UpdateRow row;
  row.Kind = "G";
  row.PartNO = "12-34";
  row.Price = ado::Currency::FromLong(10);
  row.Sale = ado::Currency::FromLong(10);

  corrisel::UpdatePriceDifferenceRow(*t.form, row);

  EXPECT_EQ(t.Parvex()->Scalar("SELECT Price FROM Pta7 WHERE PartID = 1").ToCurrency(), ado::Currency::FromLong(10));
}

}  // namespace

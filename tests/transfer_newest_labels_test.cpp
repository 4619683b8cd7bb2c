// A whole transfer through the button on a "P.66 (Bar)" or "P.68 (Bar)"
// database: the existing part updated with its names' ids and model links,
// rows that match nothing queued and inserted by the same click with their
// alternates and groups, the second pass, and one transfer through the SQL
// Server connection string.
#include <gtest/gtest.h>

#include "fixtures/odbc_driver.h"
#include "fixtures/transfer_fixture.h"
#include "fixtures/transfer_parts.h"
#include "frame/frame.h"
#include "transfer/transfer.h"

using namespace fixtures;

namespace {

struct LabelCase {
  const char* label;
  const char* suffix;
  bool links;  // new parts get model links (P.68 only)
};

void PrintTo(const LabelCase& c, std::ostream* os) { *os << c.label; }

PriceRow Row(const std::string& kind, const std::string& partNo, double price, double sale) {
  PriceRow r = NamedPriceRow(kind, partNo, price, sale);
  r.Model[0] = "MX";
  return r;
}

std::string Text(SqliteFile& db, const std::string& sql) {
  const ado::Value v = db.Scalar(sql);
  return v.IsEmpty() ? "<none>" : v.ToText();
}

class NewestLabelTransfer : public ::testing::TestWithParam<LabelCase> {
 protected:
  void Build(const ParvexOptions& base = {}) {
    // The driver list must be in place before the process first asks the
    // driver manager for a driver, which every click does.
    OdbcDriver::Get();
    ParvexOptions o = base;
    o.label = GetParam().label;
    t = std::make_unique<TransferFixture>(o);
    auto db = t->Parvex();
    const std::vector<PartRow> parts = {
        {1, "G", "11111", 100, 110, 0, "OLD NAME", "ชื่อเก่า", "OLD MODEL"},
        {2, "", "22222", 50, 50, 0, "PART TWO", "สอง", "M"},
    };
    AddParts(*db, t->options, parts);
    AddPartCopies(*db, t->options, parts);
    SetPartCounters(*db, t->options, 100);
    db->Exec("INSERT INTO Pta_Doc (RecID, PartID, BrandID, PartNO, EName) VALUES (1, 1, 7, '11111', 'OLD NAME')");
    db->Exec("INSERT INTO DetailSaleRem VALUES (1, 'D1', 1, 1, 100, 0)");

    PriceRow matched = Row("G", "11111", 150, 160);
    matched.EName = "NEW NAME";
    matched.TName = "ชื่อใหม่";
    matched.Model[0] = "M1";
    matched.Model[1] = "M2";
    matched.Description = "DESC";
    matched.Import = "J";
    PriceRow withAlternates = Row("G", "33333", 200, 210);
    withAlternates.AKind[0] = "K", withAlternates.AltNO[0] = "44444";
    withAlternates.AltNO[2] = "55555";
    BuildPriceList(t->priceListPath,
                   {{1,
                     {matched, withAlternates, Row("", "22222", 60, 60),
                      // The staged row without a kind is taken first, and its delete
                      // also removes the row of kind K: the first pass cannot reach it.
                      Row("", "77777", 30, 30), Row("K", "77777", 35, 35)}},
                    {2, {Row("", "22222", 70, 70), Row("", "66666", 80, 0)}}});
  }
  std::string Part(SqliteFile& db, const std::string& column, const std::string& where) {
    return Text(db, "SELECT " + column + " FROM Pta_" + std::string(GetParam().suffix) + " WHERE " + where);
  }
  void ExpectTransferred() {
    ASSERT_FALSE(t->host.messages.empty());
    EXPECT_EQ(t->host.messages.back().text, "เสร็จแล้วจ้า");
    EXPECT_EQ(t->host.messages.size(), 1u) << t->host.messages.front().text;
    auto db = t->Parvex();
    const LabelCase& c = GetParam();
    const std::string parts = "Pta_" + std::string(c.suffix);

    // The matched part: texts, name ids, prices, its price row, document,
    // remainders and model links.
    EXPECT_EQ(Part(*db, "EName || '|' || TName || '|' || Model || '|' || Description || '|' || Import", "PartID = 1"),
              "NEW NAME|ชื่อใหม่|M1, M2|DESC|J");
    EXPECT_EQ(Part(*db, "ENameID || '|' || TNameID || '|' || Price || '|' || Sale", "PartID = 1"), "101|101|150|160");
    EXPECT_EQ(Text(*db, "SELECT APrice || '|' || ASale FROM Pta_Alt_" + std::string(c.suffix) + " WHERE AltID = 1"),
              "150|160");
    EXPECT_EQ(Text(*db, "SELECT EName || '|' || TName || '|' || Model FROM Pta_Doc WHERE PartID = 1"),
              "NEW NAME|ชื่อใหม่|M1, M2");
    EXPECT_EQ(db->Count("DetailSaleRem"), 0);
    EXPECT_EQ(Text(*db, "SELECT group_concat(Model) FROM Pta_BrandCar WHERE PartID = 1"), "M1,M2");

    // New parts: 33333 with its alternates 44444 (kind K) and 55555, 66666,
    // and both 77777, the one of kind K through the second pass.
    EXPECT_EQ(db->Count(parts), 8);
    const std::string main = Part(*db, "PartID", "FPartNO = '33333G'");
    const std::string alt = Part(*db, "PartID", "FPartNO = '44444K'");
    EXPECT_EQ(main, "101");
    EXPECT_EQ(Part(*db, "PartNO || '|' || Price || '|' || Sale", "PartID = " + main), "33333-G|200|210");
    EXPECT_EQ(Part(*db, "PartNO", "PartID = " + alt), "44444-K");
    EXPECT_EQ(db->Count(parts, "FPartNO = '55555'"), 1);
    EXPECT_EQ(Part(*db, "Sale", "FPartNO = '66666'"), "80");
    EXPECT_EQ(Part(*db, "Price", "FPartNO = '77777K'"), "35");
    EXPECT_EQ(Part(*db, "Price", "FPartNO = '77777'"), "30");
    EXPECT_EQ(db->Count("Pta_AltG_" + std::string(c.suffix), "PartID = " + main + " AND AltID = " + alt), 1);
    EXPECT_EQ(db->Count("Pta_Alt_" + std::string(c.suffix), "AltID = " + main), 1);
    EXPECT_EQ(db->Count("PriceList", "BrandID = 7"), 0);
    EXPECT_EQ(db->Count("Pta_BarCode"), c.links ? 6 : 0);
    // Part 2 takes its model through the update under both labels.
    EXPECT_EQ(db->Count("Pta_BrandCar", "Model = 'MX'"), c.links ? 7 : 1);
    // No price-row placeholder under these labels.
    EXPECT_EQ(db->Count("Pta_Alt_" + std::string(c.suffix), "AltID = 0"), 0);

    // The duplicate of 22222: re-applied by the second pass, still listed.
    EXPECT_EQ(Part(*db, "Price", "PartID = 2"), "60");
    const corrisel::FlexGrid& grid = t->form->msgDetail;
    std::vector<std::string> row1;
    for (int col = 1; col <= 7; ++col) row1.push_back(grid.TextMatrix(1, col));
    EXPECT_EQ(row1, (std::vector<std::string>{"1", "", "22222", "ชื่อ 22222", "MX", "60", "70"}));
    EXPECT_TRUE(t->form->cmdUpDate.Enabled);
  }

  std::unique_ptr<TransferFixture> t;
};

TEST_P(NewestLabelTransfer, CarriesThePriceListIntoTheParts) {
  Build();
  corrisel::cmdUpDate_Click(*t->form);
  ExpectTransferred();
}

INSTANTIATE_TEST_SUITE_P(Labels, NewestLabelTransfer,
                         ::testing::Values(LabelCase{"P.66 (Bar)", "07", false}, LabelCase{"P.68 (Bar)", "007", true}),
                         [](const auto& info) { return LabelTestName("", info.param.label); });

// The same transfer through the SQL Server connection string: counters
// through statements, Thai texts through the driver.
class NewestLabelSqlServer : public NewestLabelTransfer {};

TEST_P(NewestLabelSqlServer, CarriesThePriceListIntoTheParts) {
  if (!OdbcDriver::Get().available()) GTEST_SKIP() << "SQLite ODBC driver not installed";
  Build();
  auto& f = *t->form;
  f.optAccess.Value = false;
  f.optSQL.Value = true;
  f.txtServer.Text = "localhost";
  f.txtdbq.Text = t->parvexPath;  // the driver takes the file from database=
  std::vector<std::string> opened;
  f.connectionHooks->onOpen = [&](const std::string& cs) { opened.push_back(cs); };
  corrisel::cmdUpDate_Click(f);
  ASSERT_GE(opened.size(), 2u);
  EXPECT_EQ(opened[1].rfind("driver={SQL Server};server=localhost;", 0), 0u) << opened[1];
  ExpectTransferred();
}

INSTANTIATE_TEST_SUITE_P(Labels, NewestLabelSqlServer, ::testing::Values(LabelCase{"P.68 (Bar)", "007", true}),
                         [](const auto& info) { return LabelTestName("", info.param.label); });

}  // namespace

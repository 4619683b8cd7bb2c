// A whole transfer through the button, on a Parvex database of each of the 28
// schema labels: existing parts updated, new parts inserted with their
// alternates and groups, the price check's rows re-applied by the second pass
// and what still differs listed in the grid. The newest labels also keep name
// ids, documents and model links; one of them runs once more through the SQL
// Server connection string.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "fixtures/odbc_driver.h"
#include "fixtures/transfer_fixture.h"
#include "fixtures/transfer_parts.h"
#include "frame/frame.h"
#include "transfer/transfer.h"

using namespace fixtures;

namespace {

// How a label's parts table holds a part of a kind and number.
enum class Keys {
  // Kind and PartNO columns of their own, the number as it came.
  KindAndNumber,
  // No kind column: PartNO is number-kind, FPartNO its search key, and the
  // update keeps name ids, documents and model links instead of the copies in
  // MovementStock, SPG, Price and Sale.
  NumberKindKey,
};

// One row per schema label: the brand's tables (brand number 7) and the
// columns of its parts table that hold the list and sale prices.
struct LabelCase {
  const char* label;
  const char* parts;   // the parts table
  const char* prices;  // the price rows, AltID = PartID
  const char* groups;  // the alternate groups, (PartID, AltID) pairs
  const char* price = "Price";
  const char* sale = "Sale";
  bool searchTexts = false;  // the update writes EFind and TFind beside the names
  Keys keys = Keys::KindAndNumber;
  bool links = false;  // new parts get barcode rows and model links
};

const LabelCase kLabels[] = {
    {"Ver 3.1 SQL", "Pta7", "Alt7", "AltG7"},
    {"V.31", "Pta7", "Alt7", "AltG7"},
    {"V.32", "Pta7", "Alt7", "AltG7"},
    {"V.33", "Pta7", "Alt7", "AltG7"},
    {"V.34", "Pta7", "Alt7", "AltG7"},
    {"V.41", "Pta7", "Alt7", "AltG7"},
    {"V.42", "Pta7", "Alt7", "AltG7"},
    {"V.43", "Pta7", "Alt7", "AltG7"},
    {"V.45", "Pta7", "Alt7", "AltG7"},
    {"V.46 (Bar)", "Pta7", "Alt7", "AltG7"},
    {"V.51", "Pta7", "Alt7", "AltG7"},
    {"V.61", "Pta7", "Alt7", "AltG7"},
    {"P.42", "Pta7", "Alt7", "AltG7"},
    {"P.43", "Pta7", "Alt7", "AltG7"},
    {"P.44 (Bar)", "Pta7", "Alt7", "AltG7"},
    {"P.45 (Bar)", "Pta7", "Alt7", "AltG7", "Price1", "Sale1", true},
    {"P.46 (Bar)", "Pta7", "Alt7", "AltG7"},
    {"P.47001 (Bar)", "Pta7", "Alt7", "AltG7"},
    {"P.48 (Bar)", "Pta7", "Alt7", "AltG7"},
    {"P.49 (Bar)", "Pta7", "Alt7", "AltG7"},
    {"P.52", "Pta7", "Alt7", "AltG7"},
    {"P.61 (Bar)", "Pta7", "Alt7", "AltG7"},
    {"P.62 (Bar)", "Pta7", "Alt7", "AltG7"},
    {"P.64 (Bar)", "Pta7", "Alt7", "AltG7", "Price", "Sale", true},
    {"P.65 (Bar)", "Pta7", "Alt7", "AltG7", "Price", "Sale", true},
    {"P.66 (Bar)", "Pta_07", "Pta_Alt_07", "Pta_AltG_07", "Price", "Sale", false, Keys::NumberKindKey, false},
    {"P.68 (Bar)", "Pta_007", "Pta_Alt_007", "Pta_AltG_007", "Price", "Sale", false, Keys::NumberKindKey, true},
    {"D.47 (Bar)", "Pta7", "Alt7", "AltG7"},
};

void PrintTo(const LabelCase& c, std::ostream* os) { *os << c.label; }

bool Newest(const LabelCase& c) { return c.keys == Keys::NumberKindKey; }

// The condition that finds the part of a kind and number (plain digits here,
// so the search key is the number followed by the kind).
std::string PartWhere(const LabelCase& c, const std::string& kind, const std::string& partNo) {
  if (Newest(c)) return "FPartNO = '" + partNo + kind + "'";
  return "Kind = '" + kind + "' AND PartNO = '" + partNo + "'";
}

// The part number as a new part of that kind and number stores it.
std::string StoredPartNo(const LabelCase& c, const std::string& kind, const std::string& partNo) {
  if (Newest(c) && !kind.empty()) return partNo + "-" + kind;
  return partNo;
}

PriceRow Row(const std::string& kind, const std::string& partNo, double price, double sale) {
  PriceRow r = NamedPriceRow(kind, partNo, price, sale);
  r.Model[0] = "MX";
  return r;
}

std::string Text(SqliteFile& db, const std::string& sql) {
  const ado::Value v = db.Scalar(sql);
  return v.IsEmpty() ? "<none>" : v.IsNull() ? "<null>" : v.ToText();
}
ado::Currency Money(SqliteFile& db, const std::string& sql) { return db.Scalar(sql).ToCurrency(); }
ado::Currency Money(double v) { return ado::Currency::FromDouble(v); }

class LabelTransfer : public ::testing::TestWithParam<LabelCase> {
 protected:
  void SetUp() override {
    // The driver list must be in place before the process first asks the
    // driver manager for a driver, which every click does.
    OdbcDriver::Get();
    ParvexOptions o;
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
    if (Newest(GetParam())) {
      db->Exec("INSERT INTO Pta_Doc (Unnamed_RecID, PartID, Unnamed_BrandID, PartNO, EName) VALUES (1, 1, 7, '11111', 'OLD NAME')");
      db->Exec("INSERT INTO DetailSaleRem VALUES (1, 'D1', 1, 1, 100, 0)");
    }
  }

  // The price list of the main scenario (see ExpectMainScenario).
  void BuildMainPriceList() {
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

  std::string Column(const std::string& column, const std::string& where) {
    return "SELECT " + column + " FROM " + GetParam().parts + " WHERE " + where;
  }

  // The matched part and the tables that the update keeps beside it.
  void ExpectMatchedPartUpdated(SqliteFile& db) {
    const LabelCase& c = GetParam();
    EXPECT_EQ(Money(db, Column(c.price, "PartID = 1")), Money(150));
    EXPECT_EQ(Money(db, Column(c.sale, "PartID = 1")), Money(160));
    EXPECT_EQ(Text(db, Column("EName", "PartID = 1")), "NEW NAME");
    EXPECT_EQ(Text(db, Column("TName", "PartID = 1")), "ชื่อใหม่");
    EXPECT_EQ(Text(db, Column("Model", "PartID = 1")), "M1, M2");
    EXPECT_EQ(Text(db, Column("Description", "PartID = 1")), "DESC");
    EXPECT_EQ(Text(db, Column("Import", "PartID = 1")), "J");
    EXPECT_EQ(Money(db, "SELECT APrice FROM " + std::string(c.prices) + " WHERE AltID = 1"), Money(150));
    if (c.searchTexts) {
      EXPECT_EQ(Text(db, Column("EFind || '|' || TFind", "PartID = 1")), "NEW NAME  M1, M2|ชื่อใหม่  M1, M2");
    }
    if (Newest(c)) {
      // Name ids from the counters, the sale price in the price row too, the
      // document, the remainders of the sale and the model links.
      EXPECT_EQ(Text(db, Column("ENameID || '|' || TNameID || '|' || Price || '|' || Sale", "PartID = 1")),
                "101|101|150|160");
      EXPECT_EQ(Text(db, "SELECT APrice || '|' || ASale FROM " + std::string(c.prices) + " WHERE AltID = 1"),
                "150|160");
      EXPECT_EQ(Text(db, "SELECT EName || '|' || TName || '|' || Model FROM Pta_Doc WHERE PartID = 1"),
                "NEW NAME|ชื่อใหม่|M1, M2");
      EXPECT_EQ(db.Count("DetailSaleRem"), 0);
      EXPECT_EQ(Text(db, "SELECT group_concat(Unnamed_Model) FROM Pta_BrandCar WHERE PartID = 1"), "M1,M2");
    } else {
      EXPECT_EQ(Money(db, "SELECT Price FROM SPG WHERE PartID = 1"), Money(150));
      EXPECT_EQ(Text(db, "SELECT EName || '|' || TName || '|' || Model FROM MovementStock WHERE PartID = 1"),
                "NEW NAME|ชื่อใหม่|M1, M2");
      EXPECT_EQ(Text(db, "SELECT EName || '|' || TName || '|' || Model FROM SPG WHERE PartID = 1"),
                "NEW NAME|ชื่อใหม่|M1, M2");
      EXPECT_EQ(Text(db, "SELECT TName || '|' || Model FROM Price WHERE PartID = 1"), "ชื่อใหม่|M1, M2");
      EXPECT_EQ(Text(db, "SELECT TName || '|' || Model FROM Sale WHERE PartID = 1"), "ชื่อใหม่|M1, M2");
    }
  }

  // After a click on the main price list: the matched part updated, the new
  // parts of both passes inserted and grouped, what still differs listed.
  void ExpectMainScenario() {
    ASSERT_FALSE(t->host.messages.empty());
    EXPECT_EQ(t->host.messages.back().text, "เสร็จแล้วจ้า");
    EXPECT_EQ(t->host.messages.size(), 1u) << t->host.messages.front().text;
    const LabelCase& c = GetParam();
    auto db = t->Parvex();

    ExpectMatchedPartUpdated(*db);

    // New parts, with the alternates of 33333 in its group.
    EXPECT_EQ(db->Count(c.parts), 8);  // two existing, six new
    const std::string mainWhere = PartWhere(c, "G", "33333");
    EXPECT_EQ(Money(*db, Column(c.price, mainWhere)), Money(200));
    EXPECT_EQ(Money(*db, Column(c.sale, mainWhere)), Money(210));
    EXPECT_EQ(Text(*db, Column("PartNO", mainWhere)), StoredPartNo(c, "G", "33333"));
    EXPECT_EQ(db->Count(c.parts, PartWhere(c, "K", "44444")), 1);
    EXPECT_EQ(Text(*db, Column("PartNO", PartWhere(c, "K", "44444"))), StoredPartNo(c, "K", "44444"));
    EXPECT_EQ(db->Count(c.parts, PartWhere(c, "", "55555")), 1);
    EXPECT_EQ(Money(*db, Column(c.sale, PartWhere(c, "", "66666"))), Money(80));
    const auto main = db->Scalar(Column("PartID", mainWhere)).ToLong();
    const auto alt = db->Scalar(Column("PartID", PartWhere(c, "K", "44444"))).ToLong();
    EXPECT_EQ(main, 101);  // the first id after the counters' 100
    EXPECT_EQ(db->Count(c.groups, "PartID = " + std::to_string(main) + " AND AltID = " + std::to_string(alt)), 1);
    EXPECT_EQ(db->Count(c.prices, "AltID = " + std::to_string(main) + " AND AltNO = '" +
                                      StoredPartNo(c, "G", "33333") + "'"),
              1);
    EXPECT_EQ(db->Count("PriceList", "BrandID = 7"), 0);
    // The price-row placeholder stays under the labels that keep one.
    EXPECT_EQ(db->Count(c.prices, "AltID = 0"), Newest(c) ? 0 : 1);
    if (Newest(c)) {
      EXPECT_EQ(db->Count("Pta_BarCode"), c.links ? 6 : 0);
      // Part 2 takes its model through the update under both newest labels.
      EXPECT_EQ(db->Count("Pta_BrandCar", "Unnamed_Model = 'MX'"), c.links ? 7 : 1);
    }

    // The row the first pass could not reach was recorded and inserted by the second.
    EXPECT_EQ(Money(*db, Column(c.price, PartWhere(c, "K", "77777"))), Money(35));
    EXPECT_EQ(Money(*db, Column(c.price, PartWhere(c, "", "77777"))), Money(30));
    // The duplicate of 22222: the second pass re-applied the first table's price ...
    EXPECT_EQ(Money(*db, Column(c.price, "PartID = 2")), Money(60));
    const auto recorded = t->PriceList()->Rows("SELECT Kind, PartNO, Price FROM PriceListAll ORDER BY PartNO");
    ASSERT_EQ(recorded.size(), 2u);
    EXPECT_EQ(recorded[0][1].ToText(), "22222");
    EXPECT_EQ(recorded[0][2].ToCurrency(), Money(60));
    EXPECT_EQ(recorded[1][0].ToText(), "K");
    EXPECT_EQ(recorded[1][1].ToText(), "77777");
    // ... so the second table's row still differs and is listed.
    const corrisel::FlexGrid& grid = t->form->msgDetail;
    std::vector<std::string> row1;
    for (int col = 1; col <= 7; ++col) row1.push_back(grid.TextMatrix(1, col));
    EXPECT_EQ(row1, (std::vector<std::string>{"1", "", "22222", "ชื่อ 22222", "MX", "60", "70"}));
    EXPECT_EQ(grid.TextMatrix(2, 1), "");
    EXPECT_EQ(t->form->MousePointer, 1);
    EXPECT_TRUE(t->form->cmdUpDate.Enabled);
  }

  std::unique_ptr<TransferFixture> t;
};

TEST_P(LabelTransfer, CarriesThePriceListIntoTheParts) {
  BuildMainPriceList();
  corrisel::cmdUpDate_Click(*t->form);
  ExpectMainScenario();
}

TEST_P(LabelTransfer, WithoutDifferencesSkipsTheSecondPassAndShowsAnEmptyGrid) {
  const LabelCase& c = GetParam();
  BuildPriceList(t->priceListPath, {{1, {Row("G", "11111", 120, 0), Row("", "88888", 10, 0)}}},
                 {Row("Z", "FROM AN EARLIER TRANSFER", 1, 1)});
  // A list left from an earlier transfer is not shown as this one's.
  t->form->msgDetail.TextMatrix(1, 1) = "1";
  t->form->msgDetail.TextMatrix(1, 3) = "EARLIER";

  corrisel::cmdUpDate_Click(*t->form);

  ASSERT_EQ(t->host.messages.size(), 1u) << t->host.messages.front().text;
  EXPECT_EQ(t->host.messages.back().text, "เสร็จแล้วจ้า");
  EXPECT_EQ(t->PriceList()->Count("PriceListAll"), 0);
  EXPECT_EQ(t->form->msgDetail.TextMatrix(1, 1), "");
  EXPECT_EQ(t->form->msgDetail.TextMatrix(1, 3), "");
  EXPECT_EQ(t->form->msgDetail.TextMatrix(0, 3), "               รหัสสินค้า");
  for (const auto& p : t->host.progress) EXPECT_EQ(p.qty.find("SUBARU_All"), std::string::npos) << p.qty;
  auto db = t->Parvex();
  EXPECT_EQ(Money(*db, Column(c.price, "PartID = 1")), Money(120));
  EXPECT_EQ(Money(*db, Column(c.sale, "PartID = 1")), Money(120));
  EXPECT_EQ(db->Count(c.parts, PartWhere(c, "", "88888")), 1);
}

INSTANTIATE_TEST_SUITE_P(Labels, LabelTransfer, ::testing::ValuesIn(kLabels),
                         [](const ::testing::TestParamInfo<LabelCase>& info) {
                           return LabelTestName("", info.param.label);
                         });

// The main scenario through the SQL Server connection string: counters
// through statements, Thai texts through the driver.
class LabelTransferSqlServer : public LabelTransfer {};

TEST_P(LabelTransferSqlServer, CarriesThePriceListIntoTheParts) {
  if (!OdbcDriver::Get().available()) GTEST_SKIP() << "SQLite ODBC driver not installed";
  BuildMainPriceList();
  auto& f = *t->form;
  t->UseSqlServer();
  std::vector<std::string> opened;
  f.connectionHooks->onOpen = [&](const std::string& cs) { opened.push_back(cs); };
  corrisel::cmdUpDate_Click(f);
  ASSERT_GE(opened.size(), 2u);
  EXPECT_EQ(opened[1].rfind("driver={SQL Server};server=localhost;", 0), 0u) << opened[1];
  ExpectMainScenario();
}

const LabelCase& LabelRow(const std::string& label) {
  for (const LabelCase& c : kLabels)
    if (label == c.label) return c;
  throw std::logic_error("no row for " + label);
}

INSTANTIATE_TEST_SUITE_P(Labels, LabelTransferSqlServer, ::testing::Values(LabelRow("P.68 (Bar)")),
                         [](const ::testing::TestParamInfo<LabelCase>& info) {
                           return LabelTestName("", info.param.label);
                         });

}  // namespace

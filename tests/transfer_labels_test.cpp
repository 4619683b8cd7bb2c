// A whole transfer through the button, on a Parvex database of each schema
// label: existing parts updated, new parts inserted with their alternates and
// groups, the price check's rows re-applied by the second pass and what still
// differs listed in the grid.
#include <gtest/gtest.h>

#include "fixtures/transfer_fixture.h"
#include "fixtures/transfer_parts.h"
#include "frame/frame.h"
#include "transfer/transfer.h"

using namespace fixtures;

namespace {

// One row per label whose routines are built: the columns of its parts table
// that hold the list and sale prices. A label joins with one row when its
// routines land.
struct LabelCase {
  const char* label;
  const char* price = "Price";
  const char* sale = "Sale";
};

const LabelCase kLabels[] = {
    {"Ver 3.1 SQL"},
    {"V.31"},
    {"V.32"},
    {"V.33"},
    {"V.34"},
    {"V.41"},
    {"V.42"},
    {"V.43"},
    {"V.45"},
    {"V.46 (Bar)"},
    {"V.51"},
    {"V.61"},
    {"P.42"},
    {"P.43"},
    {"P.44 (Bar)"},
    {"P.45 (Bar)", "Price1", "Sale1"},
    {"P.46 (Bar)"},
    {"P.47001 (Bar)"},
    {"P.48 (Bar)"},
    {"P.49 (Bar)"},
    {"P.52"},
    {"P.61 (Bar)"},
    {"P.62 (Bar)"},
    {"P.64 (Bar)"},
    {"P.65 (Bar)"},
    {"D.47 (Bar)"},
};

void PrintTo(const LabelCase& c, std::ostream* os) { *os << c.label; }

PriceRow Row(const std::string& kind, const std::string& partNo, double price, double sale) {
  PriceRow r = NamedPriceRow(kind, partNo, price, sale);
  r.Model[0] = "MX";
  return r;
}

std::string Text(SqliteFile& db, const std::string& sql) { return db.Scalar(sql).ToText(); }
ado::Currency Money(SqliteFile& db, const std::string& sql) { return db.Scalar(sql).ToCurrency(); }
ado::Currency Money(double v) { return ado::Currency::FromDouble(v); }

class LabelTransfer : public ::testing::TestWithParam<LabelCase> {
 protected:
  void SetUp() override {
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
  }

  // The price list of the main scenario (see the test below).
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

  std::unique_ptr<TransferFixture> t;
};

TEST_P(LabelTransfer, CarriesThePriceListIntoTheParts) {
  BuildMainPriceList();

  corrisel::cmdUpDate_Click(*t->form);

  ASSERT_FALSE(t->host.messages.empty());
  EXPECT_EQ(t->host.messages.back().text, "เสร็จแล้วจ้า");
  EXPECT_EQ(t->host.messages.size(), 1u) << t->host.messages.front().text;
  auto db = t->Parvex();

  // The matched part and its copies.
  EXPECT_EQ(Money(*db, std::string("SELECT ") + GetParam().price + " FROM Pta7 WHERE PartID = 1"), Money(150));
  EXPECT_EQ(Money(*db, std::string("SELECT ") + GetParam().sale + " FROM Pta7 WHERE PartID = 1"), Money(160));
  EXPECT_EQ(Text(*db, "SELECT EName FROM Pta7 WHERE PartID = 1"), "NEW NAME");
  EXPECT_EQ(Text(*db, "SELECT TName FROM Pta7 WHERE PartID = 1"), "ชื่อใหม่");
  EXPECT_EQ(Text(*db, "SELECT Model FROM Pta7 WHERE PartID = 1"), "M1, M2");
  EXPECT_EQ(Text(*db, "SELECT Description FROM Pta7 WHERE PartID = 1"), "DESC");
  EXPECT_EQ(Text(*db, "SELECT Import FROM Pta7 WHERE PartID = 1"), "J");
  EXPECT_EQ(Money(*db, "SELECT APrice FROM Alt7 WHERE AltID = 1"), Money(150));
  EXPECT_EQ(Money(*db, "SELECT Price FROM SPG WHERE PartID = 1"), Money(150));
  EXPECT_EQ(Text(*db, "SELECT EName || '|' || TName || '|' || Model FROM MovementStock WHERE PartID = 1"),
            "NEW NAME|ชื่อใหม่|M1, M2");
  EXPECT_EQ(Text(*db, "SELECT EName || '|' || TName || '|' || Model FROM SPG WHERE PartID = 1"),
            "NEW NAME|ชื่อใหม่|M1, M2");
  EXPECT_EQ(Text(*db, "SELECT TName || '|' || Model FROM Price WHERE PartID = 1"), "ชื่อใหม่|M1, M2");
  EXPECT_EQ(Text(*db, "SELECT TName || '|' || Model FROM Sale WHERE PartID = 1"), "ชื่อใหม่|M1, M2");

  // New parts, with the alternates of 33333 in its group.
  EXPECT_EQ(db->Count("Pta7"), 8);  // two existing, six new
  EXPECT_EQ(Money(*db, std::string("SELECT ") + GetParam().price + " FROM Pta7 WHERE Kind = 'G' AND PartNO = '33333'"), Money(200));
  EXPECT_EQ(Money(*db, std::string("SELECT ") + GetParam().sale + " FROM Pta7 WHERE Kind = 'G' AND PartNO = '33333'"), Money(210));
  EXPECT_EQ(db->Count("Pta7", "Kind = 'K' AND PartNO = '44444'"), 1);
  EXPECT_EQ(db->Count("Pta7", "PartNO = '55555'"), 1);
  EXPECT_EQ(Money(*db, std::string("SELECT ") + GetParam().sale + " FROM Pta7 WHERE PartNO = '66666'"), Money(80));
  const auto main = db->Scalar("SELECT PartID FROM Pta7 WHERE PartNO = '33333'").ToLong();
  const auto alt = db->Scalar("SELECT PartID FROM Pta7 WHERE PartNO = '44444'").ToLong();
  EXPECT_GT(main, 100);
  EXPECT_EQ(db->Count("AltG7", "PartID = " + std::to_string(main) + " AND AltID = " + std::to_string(alt)), 1);
  EXPECT_EQ(db->Count("Alt7", "AltID = " + std::to_string(main) + " AND AltNO = '33333'"), 1);
  EXPECT_EQ(db->Count("PriceList", "BrandID = 7"), 0);

  // The row the first pass could not reach was recorded and inserted by the second.
  EXPECT_EQ(Money(*db, std::string("SELECT ") + GetParam().price + " FROM Pta7 WHERE Kind = 'K' AND PartNO = '77777'"), Money(35));
  EXPECT_EQ(Money(*db, std::string("SELECT ") + GetParam().price + " FROM Pta7 WHERE Kind = '' AND PartNO = '77777'"), Money(30));
  // The duplicate of 22222: the second pass re-applied the first table's price ...
  EXPECT_EQ(Money(*db, std::string("SELECT ") + GetParam().price + " FROM Pta7 WHERE PartID = 2"), Money(60));
  const auto recorded = t->PriceList()->Rows("SELECT Kind, PartNO, Price FROM PriceListAll ORDER BY PartNO");
  ASSERT_EQ(recorded.size(), 2u);
  EXPECT_EQ(recorded[0][1].ToText(), "22222");
  EXPECT_EQ(recorded[0][2].ToCurrency(), Money(60));
  EXPECT_EQ(recorded[1][0].ToText(), "K");
  EXPECT_EQ(recorded[1][1].ToText(), "77777");
  // ... so the second table's row still differs and is listed.
  const corrisel::FlexGrid& grid = t->form->msgDetail;
  std::vector<std::string> row1;
  for (int c = 1; c <= 7; ++c) row1.push_back(grid.TextMatrix(1, c));
  EXPECT_EQ(row1, (std::vector<std::string>{"1", "", "22222", "ชื่อ 22222", "MX", "60", "70"}));
  EXPECT_EQ(grid.TextMatrix(2, 1), "");
  EXPECT_EQ(t->form->MousePointer, 1);
  EXPECT_TRUE(t->form->cmdUpDate.Enabled);
}

TEST_P(LabelTransfer, WithoutDifferencesSkipsTheSecondPassAndShowsAnEmptyGrid) {
  BuildPriceList(t->priceListPath, {{1, {Row("G", "11111", 120, 0), Row("", "88888", 10, 0)}}},
                 {Row("Z", "FROM AN EARLIER TRANSFER", 1, 1)});
  // A list left from an earlier transfer is not shown as this one's.
  t->form->msgDetail.TextMatrix(1, 1) = "1";
  t->form->msgDetail.TextMatrix(1, 3) = "EARLIER";

  corrisel::cmdUpDate_Click(*t->form);

  ASSERT_EQ(t->host.messages.size(), 1u);
  EXPECT_EQ(t->host.messages.back().text, "เสร็จแล้วจ้า");
  EXPECT_EQ(t->PriceList()->Count("PriceListAll"), 0);
  EXPECT_EQ(t->form->msgDetail.TextMatrix(1, 1), "");
  EXPECT_EQ(t->form->msgDetail.TextMatrix(1, 3), "");
  EXPECT_EQ(t->form->msgDetail.TextMatrix(0, 3), "               รหัสสินค้า");
  for (const auto& p : t->host.progress) EXPECT_EQ(p.qty.find("SUBARU_All"), std::string::npos) << p.qty;
  auto db = t->Parvex();
  EXPECT_EQ(Money(*db, std::string("SELECT ") + GetParam().price + " FROM Pta7 WHERE PartID = 1"), Money(120));
  EXPECT_EQ(Money(*db, std::string("SELECT ") + GetParam().sale + " FROM Pta7 WHERE PartID = 1"), Money(120));
  EXPECT_EQ(db->Count("Pta7", "PartNO = '88888'"), 1);
}

INSTANTIATE_TEST_SUITE_P(Labels, LabelTransfer, ::testing::ValuesIn(kLabels),
                         [](const ::testing::TestParamInfo<LabelCase>& info) {
                           return LabelTestName("", info.param.label);
                         });

}  // namespace

// A transfer through the button on a "P.64 (Bar)" or "P.65 (Bar)" database:
// parts found by their number without separators take the row's texts with
// their search texts unless their UpRec keeps them, a row that matches no
// part is queued and becomes a part with its key and search texts in the same
// click, and a row whose number has no key overwrites no part.
#include <gtest/gtest.h>

#include "fixtures/transfer_fixture.h"
#include "fixtures/transfer_parts.h"
#include "fixtures/update_db.h"
#include "frame/frame.h"
#include "transfer/transfer.h"

using namespace fixtures;

namespace {

std::string Text(SqliteFile& db, const std::string& sql) {
  const ado::Value v = db.Scalar(sql);
  return v.IsNull() ? "<null>" : v.IsEmpty() ? "<none>" : v.ToText();
}

class P64BarTransfer : public ::testing::TestWithParam<const char*> {};

TEST_P(P64BarTransfer, UpdatesQueuesAndInsertsInOneClick) {
  ParvexOptions o;
  o.label = GetParam();
  TransferFixture t(o);
  {
    auto db = t.Parvex();
    // 703's number is separators only, so it is stored without a key.
    const std::vector<PartRow> parts = {OldPart(701, "A", "12-34"), OldPart(702, "A", "56-78", 1),
                                        OldPart(703, "", "--")};
    AddParts(*db, t.options, parts);
    AddPartCopies(*db, t.options, parts);
    SetPartCounters(*db, t.options, 900);
  }
  PriceRow open = NamedPriceRow("A", "12 34", 150, 160);
  open.EName = "PUMP", open.TName = "ปั๊ม", open.Model[0] = "M1";
  PriceRow kept = NamedPriceRow("A", "56/78", 70, 75);
  PriceRow added = NamedPriceRow("B", "90-12", 20, 25);
  added.Model[0] = "M2";
  added.AKind[0] = "C", added.AltNO[0] = "90-13";
  PriceRow noKey = NamedPriceRow("", "/", 5, 5);
  BuildPriceList(t.priceListPath, {{1, {open, kept, added, noKey}}});

  corrisel::cmdUpDate_Click(*t.form);

  ASSERT_FALSE(t.host.messages.empty());
  EXPECT_EQ(t.host.messages.back().text, "เสร็จแล้วจ้า");
  auto db = t.Parvex();
  // Found by its key: texts with their search texts, and the prices.
  EXPECT_EQ(Text(*db, "SELECT EFind || '|' || EName || '|' || TFind || '|' || TName || '|' || Model "
                      "|| '|' || Price || '|' || Sale FROM Pta7 WHERE PartID = 701"),
            "PUMP  M1|PUMP|ปั๊ม  M1|ปั๊ม|M1|150|160");
  EXPECT_EQ(Text(*db, "SELECT EName || '|' || Model FROM MovementStock WHERE PartID = 701"), "PUMP|M1");
  // UpRec set: the prices only.
  EXPECT_EQ(Text(*db, "SELECT EName || '|' || Price || '|' || Sale FROM Pta7 WHERE PartID = 702"),
            "OLD|70|75");
  EXPECT_EQ(Text(*db, "SELECT EFind FROM Pta7 WHERE PartID = 702"), "<null>");
  // Queued and inserted by the same click, with its alternate ("/" sorts
  // first and takes the first id).
  EXPECT_EQ(Text(*db, "SELECT PartID || '|' || FPartNO || '|' || EFind || '|' || TFind || '|' || "
                      "Price || '|' || Sale FROM Pta7 WHERE Kind = 'B' AND PartNO = '90-12'"),
            "902|9012|NAME 90-12  M2|ชื่อ 90-12  M2|20|25");
  EXPECT_EQ(Text(*db, "SELECT PartID || '|' || FPartNO FROM Pta7 WHERE PartNO = '90-13'"), "903|9013");
  EXPECT_EQ(db->Count("AltG7", "PartID = 902 AND AltID = 903"), 1);
  EXPECT_EQ(db->Count("Alt7", "AltID = 902 AND APrice = 20"), 1);
  // No key: the part stored without one keeps its texts and prices, and is
  // not taken for the row either; the row becomes a part of its own.
  EXPECT_EQ(Text(*db, "SELECT EName || '|' || Price FROM Pta7 WHERE PartID = 703"), "OLD|50");
  EXPECT_EQ(Text(*db, "SELECT PartID || '|' || FPartNO || '|' || Price FROM Pta7 WHERE PartNO = '/'"),
            "901||5");
  EXPECT_EQ(db->Count("AltG7", "PartID = 703 OR AltID = 703"), 0);
  EXPECT_EQ(db->Count("PriceList", "BrandID = 7"), 0);
}

INSTANTIATE_TEST_SUITE_P(Labels, P64BarTransfer, ::testing::Values("P.64 (Bar)", "P.65 (Bar)"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return LabelTestName("", info.param);
                         });

}  // namespace

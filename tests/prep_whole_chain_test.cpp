// From the supplier's raw tables to the Parvex parts: the chunk-table build
// turns raw PriceNew_<n> tables into the numbered tables, and one click of
// the window's button carries them into the parts.
#include <gtest/gtest.h>

#include "fixtures/prep_fixture.h"
#include "fixtures/transfer_fixture.h"
#include "fixtures/transfer_parts.h"
#include "frame/frame.h"
#include "transfer/transfer.h"
#include "prep/prep.h"

namespace {

using fixtures::RowValues;

RowValues Raw(const std::string& kind, const std::string& partNo, double price, double sale) {
  RowValues v = {{"Kind", kind}, {"PartNO", partNo}, {"Price", price}, {"Sale", sale}};
  v["EName"] = "NAME " + partNo;
  v["TName"] = std::string("ชื่อ");
  return v;
}

TEST(WholeChain, RawTablesThroughTheBuildIntoTheParts) {
  fixtures::TransferFixture t;  // "V.31", brand SUBARU number 7
  {
    auto db = t.Parvex();
    fixtures::AddParts(*db, t.options, {{1, "G", "11111", 100, 110, 0, "OLD NAME", "เก่า", "M"}});
    fixtures::AddPartCopies(*db, t.options, {{1, "G", "11111", 100, 110, 0, "OLD NAME", "เก่า", "M"}});
    fixtures::SetPartCounters(*db, t.options, 100);
  }
  fixtures::BuildPrepPriceList(t.priceListPath, {.priceNew = {1, 2}, .chunksListed = {1, 2}});
  {
    auto db = t.PriceList();
    RowValues matched = Raw("G", " 11111* ", 150, 0);  // cleaned; a sale of 0 takes the price
    matched["Model_1"] = std::string("xxxx");
    matched["Model_2"] = std::string("FORESTER");
    fixtures::InsertValues(*db, "PriceNew_1", matched);
    fixtures::InsertValues(*db, "PriceNew_1", Raw("G", "11111", 120, 120));  // cheaper duplicate: dropped
    fixtures::InsertValues(*db, "PriceNew_1", Raw("", "", 5, 5));            // no part number: dropped
    fixtures::InsertValues(*db, "PriceNew_2", {{"Kind", "K"}, {"PartNO", "33-333"}, {"Price", 80}});  // Nulls
    fixtures::InsertValues(*db, "PriceList_2", Raw("Z", "OLD", 1, 1));  // emptied by the build
  }
  auto& f = *t.form;
  corrisel::OpenPriceListConnection(f);
  corrisel::BuildChunkTables(f);
  f.cnADO1->Close();
  {
    auto db = t.PriceList();
    EXPECT_EQ(fixtures::TextColumn(*db, "Select Kind || '|' || PartNO || '|' || FPartNew || '|' || Price || '|' || "
                                        "Sale || '|' || Model_1 || '|' || Model_2 From PriceList_1 Order By rowid"),
              (std::vector<std::string>{"G|11111|11111|150|150||FORESTER", "K|33-333|33333|80|80||"}));
    EXPECT_EQ(db->Count("PriceList_2"), 0);
  }

  t.host.messages.clear();
  corrisel::cmdUpDate_Click(f);
  ASSERT_EQ(t.host.messages.size(), 1u);
  EXPECT_EQ(t.host.messages[0].text, "เสร็จแล้วจ้า");
  auto db = t.Parvex();
  EXPECT_EQ(db->Scalar("SELECT Price FROM Pta7 WHERE PartID = 1").ToCurrency(), ado::Currency::FromLong(150));
  EXPECT_EQ(db->Scalar("SELECT Model FROM Pta7 WHERE PartID = 1").ToText(), ", FORESTER");
  EXPECT_EQ(db->Count("Pta7", "Kind = 'K' AND PartNO = '33-333'"), 1);
  EXPECT_EQ(db->Count("Pta7"), 2);
}

}  // namespace

// The update of "P.61 (Bar)": that of the labels without a routine of their
// own, display prices written without looking at the label.
#include <gtest/gtest.h>

#include "fixtures/update_db.h"
#include "fixtures/update_support.h"
#include "update/update.h"

namespace {

using corrisel::UpdateExistingPart_P61Bar;
using corrisel::UpdateRow;
using fixtures::MakeUpdateRow;
using fixtures::Money;
using fixtures::OldPart;
using fixtures::PartRow;
using fixtures::StatementLog;
using fixtures::UpdateDb;

std::vector<PartRow> Parts() {
  return {OldPart(901, "1", "AB-12"), OldPart(902, "1", "AB12"), OldPart(903, "2", "AB-12", 7)};
}

std::vector<UpdateRow> Rows() {
  UpdateRow full = MakeUpdateRow("1", "AB-12");
  full.AltNO_1 = "ALT";
  full.EName = "FILTER";
  full.TName = "ไส้กรอง";
  full.Model_1 = "SEDAN";
  full.Description = "D";
  full.Import = "JP";
  full.Price = Money(100);
  full.DisPrice = " 100.-";
  full.Sale = Money(90);
  full.DisSale = "90.-";
  UpdateRow blankKind = full;
  blankKind.Kind = "";
  UpdateRow queued = MakeUpdateRow("1", "ZZ-99");
  queued.DisPrice = "5";
  UpdateRow alternate = MakeUpdateRow("", "AB12");
  alternate.EName = "ALTNAME";
  alternate.Sale = Money(80);
  return {full, blankKind, queued, alternate};
}

// For a "P.61 (Bar)" database the routine and that of the labels without a
// routine of their own run the same statements, with and without the second
// lookup by the stripped part number.
TEST(UpdateP61Bar, SameStatementsAsTheDefaultRoutine) {
  for (bool doke : {false, true}) {
    SCOPED_TRACE(doke ? "DOKE" : "no profile");
    const std::vector<std::string> p61 =
        fixtures::StatementsOf("P.61 (Bar)", Parts(), {doke, nullptr}, UpdateExistingPart_P61Bar, Rows());
    const std::vector<std::string> byDefault = fixtures::StatementsOf(
        "P.61 (Bar)", Parts(), {doke, nullptr}, corrisel::UpdateExistingPart_Default, Rows());
    EXPECT_EQ(p61, byDefault);
    EXPECT_FALSE(p61.empty());
  }
}

TEST(UpdateP61Bar, DisplayPricesWhateverTheLabel) {
  UpdateDb db("P.61 (Bar)", Parts());
  db.form().strSchemaLabel = "V.31";  // not read by this routine
  UpdateRow row = Rows()[0];
  EXPECT_EQ(UpdateExistingPart_P61Bar(db.form(), row), 0);
  EXPECT_EQ(db.Part(901, "DisPrice"), " 100.-");
  EXPECT_EQ(db.Part(901, "DisSale"), "90.-");
  EXPECT_EQ(db.Part(901, "EName"), "FILTER");
  EXPECT_EQ(db.Part(901, "Price"), "100");
  EXPECT_EQ(db.Part(902, "EName"), "OLD");
}

TEST(UpdateP61Bar, BlankDisplayPricesAreNotWritten) {
  UpdateDb db("P.61 (Bar)", Parts());
  UpdateRow row = MakeUpdateRow("1", "AB-12");
  row.DisPrice = "   ";
  row.DisSale = "";
  row.Price = Money(100);
  StatementLog log(db.form());
  UpdateExistingPart_P61Bar(db.form(), row);
  EXPECT_TRUE(log.StartingWith("Update Pta7 Set DisPrice").empty());
  EXPECT_TRUE(log.StartingWith("Update Pta7 Set DisSale").empty());
}

TEST(UpdateP61Bar, UpRecSetKeepsTextsTakesPrices) {
  UpdateDb db("P.61 (Bar)", Parts());
  UpdateRow row = Rows()[0];
  row.Kind = "2";
  UpdateExistingPart_P61Bar(db.form(), row);
  EXPECT_EQ(db.Part(903, "EName"), "OLD");
  EXPECT_EQ(db.Part(903, "lAtNO"), "<null>");
  EXPECT_EQ(db.Part(903, "Price"), "100");
  EXPECT_EQ(db.Part(903, "DisPrice"), " 100.-");
}

TEST(UpdateP61Bar, StrippedMatchGetsDisplayPricesToo) {
  UpdateDb db("P.61 (Bar)", Parts(), {true, nullptr});
  UpdateRow row = MakeUpdateRow("1", "AB-12");
  row.DisPrice = "7.-";
  row.Sale = Money(70);
  UpdateExistingPart_P61Bar(db.form(), row);
  // AB-12 itself, then AB12 by the key.
  EXPECT_EQ(db.Part(901, "DisPrice"), "7.-");
  EXPECT_EQ(db.Part(902, "DisPrice"), "7.-");
  EXPECT_EQ(db.Part(902, "Sale"), "70");
  EXPECT_EQ(db.Part(902, "PartNO"), "AB12");
  EXPECT_EQ(db.form().lngMatchedPartCount, 1);
  EXPECT_EQ(db.form().arrMatchedParts[0].PartID, 902);
}

}  // namespace

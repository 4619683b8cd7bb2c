// Each entry of a transfer pass (a price-list row, or one alternate entry of
// a row) updates its parts in one transaction: an error half-way through an
// entry leaves none of that entry's writes behind, while the entries before
// it stay written.
#include <gtest/gtest.h>

#include "fixtures/sqlite_file.h"
#include "fixtures/transfer_fixture.h"
#include "fixtures/transfer_parts.h"
#include "frame/frame.h"
#include "transfer/transfer.h"
#include "staging/staging.h"

using namespace fixtures;

namespace {

const char* const kCannotSave = "ไม่สามรถบันทึกได้";

struct EntryCase {
  const char* name;
  bool secondPass;  // the rows come from PriceListAll through the second pass
};

class EntryTransaction : public ::testing::TestWithParam<EntryCase> {
 protected:
  void SetUp() override {
    auto db = t.Parvex();
    const std::vector<PartRow> parts = {
        {1, "G", "11111", 100, 110, 0, "OLD ONE", "เก่าหนึ่ง", "M"},
        {2, "", "22222", 50, 55, 0, "OLD TWO", "เก่าสอง", "M"},
    };
    AddParts(*db, t.options, parts);
    AddPartCopies(*db, t.options, parts);
    SetPartCounters(*db, t.options, 100);
    // Part 2 takes its new English name in the parts table, then its copy in
    // SPG is refused: the entry fails after its first write.
    db->Exec("CREATE TRIGGER refuse BEFORE UPDATE OF EName ON SPG WHEN OLD.PartID = 2 "
             "BEGIN SELECT RAISE(ABORT, 'refused'); END");
  }

  TransferFixture t;
};

TEST_P(EntryTransaction, ErrorRollsBackItsEntryOnly) {
  PriceRow first = NamedPriceRow("G", "11111", 150, 160);
  first.EName = "NEW ONE";
  PriceRow second = NamedPriceRow("", "22222", 70, 75);
  second.EName = "NEW TWO";
  if (GetParam().secondPass) {
    BuildPriceList(t.priceListPath, {{1, {}}}, {first, second});
    t.OpenConnections();
    try {
      corrisel::TransferPriceDifferences(*t.form);
      ADD_FAILURE() << "the refused update must end the pass";
    } catch (const ado::Error&) {
    }
    // The failed entry is rolled back, and the entries before it are
    // committed, before the error leaves the pass: nothing stays locked.
    EXPECT_FALSE(fixtures::WriteLockHeld(*t.form->cnADO2));
    t.form->rsList->Close();
  } else {
    // The row of part 1 names part 2 as its alternate: the row's own entry
    // is written, its alternate entry for part 2 is refused.
    first.AltNO[0] = "22222";
    BuildPriceList(t.priceListPath, {{1, {first}}});
    corrisel::cmdUpDate_Click(*t.form);
    ASSERT_FALSE(t.host.messages.empty());
    EXPECT_EQ(t.host.messages.back().text, kCannotSave);
  }

  auto db = t.Parvex();
  // The entry before the error: every write committed.
  EXPECT_EQ(db->Scalar("SELECT EName FROM Pta7 WHERE PartID = 1").ToText(), "NEW ONE");
  EXPECT_EQ(db->Scalar("SELECT EName FROM MovementStock WHERE PartID = 1").ToText(), "NEW ONE");
  EXPECT_EQ(db->Scalar("SELECT Price FROM Pta7 WHERE PartID = 1").ToCurrency(), ado::Currency::FromDouble(150));
  // The failed entry: its first write is gone with the rest.
  EXPECT_EQ(db->Scalar("SELECT EName FROM Pta7 WHERE PartID = 2").ToText(), "OLD TWO");
  EXPECT_EQ(db->Scalar("SELECT EName FROM MovementStock WHERE PartID = 2").ToText(), "OLD TWO");
  EXPECT_EQ(db->Scalar("SELECT Price FROM Pta7 WHERE PartID = 2").ToCurrency(), ado::Currency::FromDouble(50));
}

INSTANTIATE_TEST_SUITE_P(Passes, EntryTransaction,
                         ::testing::Values(EntryCase{"FirstPassAlternateEntry", false},
                                           EntryCase{"SecondPassRow", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

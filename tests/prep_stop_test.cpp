// A stop asked for while a tool runs (Ctrl-C or SIGTERM in corrisel-prep)
// ends the tool at the start of its next row: the row it was on is finished,
// nothing of the next one is done.
#include <gtest/gtest.h>

#include "fixtures/prep_fixture.h"
#include "prep/prep.h"

namespace {

using fixtures::PrepFixture;

// Every test leaves no stop behind for the next.
class StopTest : public ::testing::Test {
 protected:
  void TearDown() override { corrisel::ClearToolStop(); }
};

TEST_F(StopTest, TheNextRowIsNeitherCountedNorShown) {
  PrepFixture fx;
  auto& f = *fx.form;
  std::int32_t done = 0;
  corrisel::ProgressLine(f, "กำลังแยกรายการสินค้า", 3, done, "row 1");
  corrisel::RequestToolStop();
  EXPECT_THROW(corrisel::ProgressLine(f, "กำลังแยกรายการสินค้า", 3, done, "row 2"), corrisel::ToolInterrupted);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(f.txtPartNO.Text, "row 1");
  EXPECT_EQ(fx.host.progress.size(), 1u);
}

// Stopped in the split of a build, every row is either in its numbered table
// or still in the intermediate table, never in both or neither.
TEST_F(StopTest, ABuildStoppedInItsSplitHasEveryRowInExactlyOnePlace) {
  PrepFixture fx({.chunksListed = {1}});
  {
    auto db = fx.Db();
    for (int i = 1; i <= 10; ++i) fixtures::InsertValues(*db, "PriceNew_1", fixtures::GeneratedRawRow(i));
  }
  int splitRows = 0;
  fx.host.onEvents = [&](corrisel::frmBrisvale& f) {
    if (f.txtQTY.Text.rfind("กำลังแยกรายการสินค้า", 0) == 0 && ++splitRows == 4) corrisel::RequestToolStop();
  };
  EXPECT_THROW(corrisel::BuildChunkTables(*fx.form), corrisel::ToolInterrupted);
  auto db = fx.Db();
  EXPECT_EQ(db->Count("PriceList_1"), 4);
  EXPECT_EQ(db->Count("PriceList"), 6);
  EXPECT_EQ(db->Scalar("Select Count(*) From PriceList_1 Where PartNO In (Select PartNO From PriceList)").ToLong(), 0);
  EXPECT_EQ(fx.form->rsList->State(), 0);
  EXPECT_EQ(fx.form->rsCheck->State(), 0);
}

// A tool of fixed statements stops between two statements.
TEST_F(StopTest, AStatementToolStopsBeforeItsNextStatement) {
  PrepFixture fx;
  fx.WatchStatements();
  std::size_t seen = 0;
  fx.form->connectionHooks->onStatement = [&](const std::string&, const std::string&) {
    if (++seen == 2) corrisel::RequestToolStop();
  };
  EXPECT_THROW(corrisel::ClearDotModels(*fx.form), corrisel::ToolInterrupted);
  EXPECT_EQ(seen, 2u);
}

}  // namespace

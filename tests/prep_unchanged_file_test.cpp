// A run of a preparation tool that ends with "nothing was changed" (it
// failed, or was stopped, even after its last row) leaves the price-list file
// exactly as it was, byte for byte: the engine writes no planner statistics
// for a run that commits nothing. A run that commits its work takes the
// statistics of the tables it looked up with it.
#include <gtest/gtest.h>
#include <signal.h>

#include <functional>
#include <string>

#include "fixtures/prep_fixture.h"
#include "fixtures/prep_support.h"
#include "fixtures/sqlite_file.h"
#include "frame/frame.h"
#include "prep/prep.h"
#include "prep/tools.h"

namespace {

using corrisel::ToolRunResult;
using fixtures::FileBytes;
using Ending = ToolRunResult::Ending;

void CloseAll(corrisel::frmBrisvale& f) {
  for (auto* cn : {&f.cnADO1, &f.cnADO2})
    if (cn->peek() && (*cn)->State() == 1) (*cn)->Close();
}

bool AtTheLastRowOfTheSplit(const corrisel::frmBrisvale& f) {
  return f.txtQTY.Text.rfind("กำลังแยกรายการสินค้า", 0) == 0 && f.txtQTY.Text.find("100 %") != std::string::npos;
}

struct RunCase {
  const char* name;
  std::function<void(fixtures::PrepFixture&)> setUp;  // the fault or the stop
  Ending ending;
};

void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }

class BuildRun : public ::testing::TestWithParam<RunCase> {
 protected:
  void TearDown() override { corrisel::ClearToolStop(); }
};

// A build of 150 rows, enough for the statistics of the tables it looks rows
// up in to be taken when the run commits.
TEST_P(BuildRun, LeavesTheFileAsItWasUnlessItCommits) {
  const RunCase& c = GetParam();
  fixtures::PrepFixture fx({.chunksListed = {1}});
  {
    auto db = fx.Db();
    db->Exec("BEGIN");
    for (int i = 1; i <= 150; ++i) fixtures::InsertValues(*db, "PriceNew_1", fixtures::GeneratedRawRow(i));
    db->Exec("COMMIT");
  }
  c.setUp(fx);
  CloseAll(*fx.form);
  const std::string before = FileBytes(fx.path);

  const ToolRunResult r = fixtures::RunAsCorriselPrep(*fx.form, "build-chunk-tables");
  EXPECT_EQ(r.ending, c.ending) << r.message;
  CloseAll(*fx.form);
  auto db = fx.Db();
  const bool statistics = db->HasTable("sqlite_stat1") && db->Count("sqlite_stat1") > 0;
  db.reset();
  if (c.ending == Ending::kDone) {
    EXPECT_TRUE(statistics);
    EXPECT_FALSE(FileBytes(fx.path) == before);
  } else {
    EXPECT_FALSE(statistics);
    EXPECT_TRUE(FileBytes(fx.path) == before);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Endings, BuildRun,
    ::testing::Values(
        RunCase{"Failed",
                [](fixtures::PrepFixture& fx) {
                  // The split is refused once every row is staged.
                  fx.Db()->Exec("CREATE TRIGGER Refused BEFORE INSERT ON PriceList_1 "
                                "BEGIN SELECT RAISE(ABORT, 'refused'); END");
                },
                Ending::kFailed},
        RunCase{"StoppedAfterItsLastRow",
                [](fixtures::PrepFixture& fx) {
                  fx.host.onEvents = [](corrisel::frmBrisvale& f) {
                    if (!corrisel::ToolStopRequested() && AtTheLastRowOfTheSplit(f))
                      corrisel::RequestToolStop(SIGTERM);
                  };
                },
                Ending::kStopped},
        RunCase{"Done", [](fixtures::PrepFixture&) {}, Ending::kDone}),
    [](const auto& i) { return std::string(i.param.name); });

}  // namespace

// A preparation tool on a price list that another program is writing: the
// tool's run waits for it once, announced once, whatever the file's journal
// mode; when the wait runs out the run fails with an error that names the
// file and the statement that waited, and nothing is changed.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "fixtures/prep_fixture.h"
#include "fixtures/prep_process.h"
#include "fixtures/prep_support.h"
#include "fixtures/sqlite_file.h"
#include "fixtures/transfer_fixture.h"

namespace {

using Ending = corrisel::ToolRunResult::Ending;

class ToolWhileAnotherWrites : public ::testing::TestWithParam<const char*> {};  // the file's journal mode

TEST_P(ToolWhileAnotherWrites, WaitsOnceAndNamesTheStatementThatWaited) {
  fixtures::PrepFixture fx({.chunksListed = {1}});
  fixtures::InsertValues(*fx.Db(), "PriceNew_1", fixtures::GeneratedRawRow(1));
  for (auto* cn : {&fx.form->cnADO1, &fx.form->cnADO2})
    if (cn->peek() && (*cn)->State() == 1) (*cn)->Close();
  fixtures::SetJournalMode(fx.path, GetParam());
  const std::string before = fixtures::FileBytes(fx.path);
  std::vector<std::string> heard;
  fx.form->connectionHooks->onWaitForWriter = [&](const std::string& file, int seconds) {
    heard.push_back(file + " " + std::to_string(seconds));
  };
  // Ends the wait as soon as it is announced, as if 20 s had passed.
  fx.form->connectionHooks->endWait = [&] { return !heard.empty(); };
  corrisel::ToolRunResult r;
  {
    fixtures::SqliteFile other(fx.path, false);
    other.Exec("BEGIN IMMEDIATE");
    other.Exec("DELETE FROM PriceNew_1");
    r = fixtures::RunAsCorriselPrep(*fx.form, "build-chunk-tables");
    for (auto* cn : {&fx.form->cnADO1, &fx.form->cnADO2})
      if (cn->peek() && (*cn)->State() == 1) (*cn)->Close();
    other.Exec("ROLLBACK");
  }
  EXPECT_EQ(r.ending, Ending::kFailed);
  EXPECT_NE(r.message.find("another program is writing " + fx.path), std::string::npos) << r.message;
  EXPECT_NE(r.message.find("the statement that waited: BEGIN IMMEDIATE"), std::string::npos) << r.message;
  EXPECT_EQ(heard, std::vector<std::string>{fx.path + " 20"});
  EXPECT_TRUE(fixtures::FileBytes(fx.path) == before);
}

// corrisel-prep in a process of its own, while the test's connection writes
// the price list: the tool says once that it waits, goes on when the other
// program commits, and leaves the file in the journal mode it found.
TEST_P(ToolWhileAnotherWrites, InAProcessOfItsOwnWaitsOnceAndKeepsTheJournalMode) {
  fixtures::PrepFixture fx({.chunksListed = {1}});
  fixtures::InsertValues(*fx.Db(), "PriceList_1", {{"Kind", "A"}, {"PartNO", "OLD"}});
  fx.form.reset();
  fixtures::SetJournalMode(fx.path, GetParam());
  const std::string waits = "clear-chunk-tables waits for another program that is writing " + fx.path;
  {
    fixtures::SqliteFile other(fx.path, false);
    other.Exec("BEGIN IMMEDIATE");
    other.Exec("INSERT INTO PriceNew_Count (Count) VALUES (9)");
    fixtures::PrepProcess child(CORRISEL_PREP_EXE, fx.dir.file("stderr.txt"),
                                {"clear-chunk-tables", "--pricelist", fx.path});
    ASSERT_TRUE(child.ReadUntil(waits)) << child.shown;
    other.Exec("COMMIT");
    const int raw = child.Wait();
    ASSERT_TRUE(WIFEXITED(raw)) << raw;
    EXPECT_EQ(WEXITSTATUS(raw), 0) << child.Err();
    EXPECT_EQ(child.shown.find(waits), child.shown.rfind(waits)) << child.shown;
    EXPECT_NE(child.shown.find("clear-chunk-tables: done\n"), std::string::npos) << child.shown;
  }
  EXPECT_EQ(fixtures::InWal(fx.path), std::string(GetParam()) == "WAL");
  EXPECT_EQ(fixtures::JournalFilesBeside(fx.path), std::vector<std::string>{});
  EXPECT_EQ(fx.Db()->Count("PriceList_1"), 0);
}

INSTANTIATE_TEST_SUITE_P(JournalModes, ToolWhileAnotherWrites, ::testing::Values("DELETE", "WAL"),
                         [](const auto& i) { return std::string(i.param); });

// Another program holds the Parvex file, writes a row of its own and commits
// while a tool waits for it. Its commit is no change of the tool's: a tool
// run that is refused, or that finds nothing to do, leaves the file in
// rollback-journal mode as the other program left it, byte for byte, with
// nothing beside it.
struct UnchangingRun {
  const char* name;
  std::vector<std::string> args;  // after the tool's name and --parvex
  int status;
  const char* said;
};

void PrintTo(const UnchangingRun& c, std::ostream* os) { *os << c.name; }

class ToolAfterAnotherCommits : public ::testing::TestWithParam<UnchangingRun> {};

TEST_P(ToolAfterAnotherCommits, LeavesTheFileInRollbackJournalModeWithNothingBeside) {
  const UnchangingRun& c = GetParam();
  fixtures::TransferFixture fx;
  fx.Parvex()->Exec("INSERT INTO Pta7 (PartID, PartNO) VALUES (1, 'A')");
  fx.form.reset();
  fixtures::SetJournalMode(fx.parvexPath, "DELETE");
  const std::string tool = c.args.front();
  std::vector<std::string> args = c.args;
  args.insert(args.begin() + 1, {"--parvex", fx.parvexPath});
  std::string afterOther;
  {
    fixtures::SqliteFile other(fx.parvexPath, false);
    other.Exec("BEGIN EXCLUSIVE");
    other.Exec("INSERT INTO Brand (BrandID, BrandName) VALUES (8, 'OTHER')");
    fixtures::PrepProcess child(CORRISEL_PREP_EXE, fx.dir.file("stderr.txt"), args);
    ASSERT_TRUE(child.ReadUntil(tool + " waits for another program that is writing " + fx.parvexPath))
        << child.shown << child.Err();
    other.Exec("COMMIT");
    afterOther = fixtures::FileBytes(fx.parvexPath);
    const int raw = child.Wait();
    ASSERT_TRUE(WIFEXITED(raw)) << raw;
    EXPECT_EQ(WEXITSTATUS(raw), c.status) << child.shown << child.Err();
    EXPECT_NE((child.shown + child.Err()).find(c.said), std::string::npos) << child.shown << child.Err();
  }
  EXPECT_FALSE(fixtures::InWal(fx.parvexPath));
  EXPECT_EQ(fixtures::JournalFilesBeside(fx.parvexPath), std::vector<std::string>{});
  EXPECT_TRUE(fixtures::FileBytes(fx.parvexPath) == afterOther);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, ToolAfterAnotherCommits,
    ::testing::Values(UnchangingRun{"RefusedLinkToAMissingPart",
                                    {"link-part-to-model", "--part-id", "999", "--model", "XV"},
                                    1,
                                    "holds no part with PartID 999"},
                      UnchangingRun{"PurgeWithNothingToPurge", {"purge-parts-without-partno"}, 0,
                                    "purge-parts-without-partno: done"}),
    [](const auto& i) { return std::string(i.param.name); });

}  // namespace

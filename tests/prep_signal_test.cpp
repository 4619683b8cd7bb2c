// corrisel-prep, the real executable, stopped where a check between two rows
// cannot hear it: in one long statement, during or after the commit, and by
// a second Ctrl-C while the first cannot be acted on. The program waits for
// the test's word where the moment matters: for the write lock the test
// holds, and for room in its output, which the test keeps full.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <memory>
#include <thread>

#include "fixtures/prep_fixture.h"
#include "fixtures/prep_process.h"

namespace {

struct Child : fixtures::PrepProcess {
  Child(const fixtures::TempDir& dir, const std::vector<std::string>& args)
      : PrepProcess(CORRISEL_PREP_EXE, dir.file("stderr.txt"), args) {}
};

bool Has(const std::string& text, const std::string& what) { return text.find(what) != std::string::npos; }

std::string SignalText(int signal) { return signal == SIGINT ? "Ctrl-C (SIGINT)" : "SIGTERM"; }

std::string Waits(const std::string& tool, const std::string& path) {
  return tool + " waits for another program that is writing " + path + " (up to 20 s; Ctrl-C ends the wait)\n";
}

// Starts corrisel-prep's `tool` on the price list of `fx` while the test
// holds the file's write lock, and gives the lock up once the tool has said
// that it waits: the run begins when the test lets it. With `fillOutput` the
// tool's output is full by then, as behind a paused terminal.
void StartAfterAWait(const fixtures::PrepFixture& fx, const std::string& tool, bool fillOutput,
                     std::unique_ptr<Child>& child) {
  fixtures::SqliteFile other(fx.path, false);
  other.Exec("BEGIN IMMEDIATE");
  child = std::make_unique<Child>(fx.dir, std::vector<std::string>{tool, "--pricelist", fx.path});
  ASSERT_TRUE(child->ReadUntil(Waits(tool, fx.path))) << child->shown;
  if (fillOutput) {
    ASSERT_GT(child->FillOutput(), 0);
  }
  other.Exec("ROLLBACK");
}

class PrepStopTest : public ::testing::TestWithParam<int> {};

// Emptying PriceList_2 takes hours: before its row goes, a trigger counts the
// rows of a join of four copies of a table of 1000 rows. The stop interrupts
// that statement; the run rolls back (PriceList_1, emptied before it, too),
// says so and ends by the signal.
TEST_P(PrepStopTest, InOneLongStatementEndsItAndChangesNothing) {
  fixtures::PrepFixture fx({.chunksListed = {1, 2}});
  {
    auto db = fx.Db();
    fixtures::InsertValues(*db, "PriceList_1", {{"Kind", "A"}, {"PartNO", "OLD1"}});
    fixtures::InsertValues(*db, "PriceList_2", {{"Kind", "A"}, {"PartNO", "OLD2"}});
    db->Exec("CREATE TABLE Spin (N INTEGER)");
    db->Exec("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c LIMIT 1000) INSERT INTO Spin SELECT x FROM c");
    db->Exec("CREATE TRIGGER Spin_Before_Delete BEFORE DELETE ON PriceList_2 "
             "BEGIN SELECT Count(*) FROM Spin a, Spin b, Spin c, Spin d; END");
  }
  fx.form.reset();
  const auto before = fixtures::TableContents(fx.path);
  std::unique_ptr<Child> started;
  ASSERT_NO_FATAL_FAILURE(StartAfterAWait(fx, "clear-chunk-tables", false, started));
  Child& child = *started;
  // Its run has begun; nothing but its statements follow, and the long one does not end.
  ASSERT_TRUE(child.WaitUntilItHoldsTheWriteLock(fx.path)) << child.Err();
  ASSERT_EQ(kill(child.pid, GetParam()), 0);
  const int raw = child.Wait();
  ASSERT_TRUE(WIFSIGNALED(raw)) << raw << child.Err();
  EXPECT_EQ(WTERMSIG(raw), GetParam());
  EXPECT_EQ(child.Err(),
            "corrisel-prep: clear-chunk-tables was stopped by " + SignalText(GetParam()) + "; nothing was changed\n");
  EXPECT_FALSE(Has(child.shown, "done")) << child.shown;
  EXPECT_EQ(fixtures::TableContents(fx.path), before);
  EXPECT_EQ(fixtures::SqliteFile(fx.path, false).Scalar("PRAGMA integrity_check").ToText(), "ok");
}

// The stop comes once the run is committed, while its output waits for room:
// the tool still says it is done, says that the stop came after its work was
// saved, and ends by the signal, so that a shell loop stops there.
TEST_P(PrepStopTest, AfterTheCommitSaysDoneAndEndsByTheSignal) {
  fixtures::PrepFixture fx({.chunksListed = {1}});
  fixtures::InsertValues(*fx.Db(), "PriceList_1", {{"Kind", "A"}, {"PartNO", "OLD"}});
  fx.form.reset();
  std::unique_ptr<Child> started;
  ASSERT_NO_FATAL_FAILURE(StartAfterAWait(fx, "clear-chunk-tables", true, started));
  Child& child = *started;
  // The tool writes nothing before its last line: it runs, commits and then waits for room.
  while (child.Running() && fixtures::SqliteFile(fx.path, false).Count("PriceList_1") > 0)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  ASSERT_TRUE(child.Running()) << child.Err();
  ASSERT_EQ(kill(child.pid, GetParam()), 0);
  ASSERT_TRUE(child.WaitUntilTaken(GetParam()));
  const int raw = child.Wait();
  ASSERT_TRUE(WIFSIGNALED(raw)) << raw << child.Err();
  EXPECT_EQ(WTERMSIG(raw), GetParam());
  EXPECT_TRUE(Has(child.shown, "clear-chunk-tables: done\n")) << child.shown;
  EXPECT_EQ(child.Err(), "corrisel-prep: clear-chunk-tables was stopped by " + SignalText(GetParam()) +
                             " after its work was saved\n");
  EXPECT_EQ(fixtures::SqliteFile(fx.path, false).Count("PriceList_1"), 0);
}

INSTANTIATE_TEST_SUITE_P(Signals, PrepStopTest, ::testing::Values(SIGINT, SIGTERM),
                         [](const auto& i) { return std::string(i.param == SIGINT ? "SIGINT" : "SIGTERM"); });

// The first Ctrl-C cannot be acted on while the build's first line waits for
// room in its output (as behind a paused terminal); the second ends the
// process at once, by the signal, without another word. Its transaction was
// never committed, so every table is as it was, and the next run builds.
TEST(PrepStop, ASecondCtrlCEndsTheProcessAtOnce) {
  fixtures::PrepFixture fx({.chunksListed = {1}});
  {
    auto db = fx.Db();
    for (int i = 1; i <= 50; ++i) fixtures::InsertValues(*db, "PriceNew_1", fixtures::GeneratedRawRow(i));
    fixtures::InsertValues(*db, "PriceList_1", {{"Kind", "A"}, {"PartNO", "OLD"}});
  }
  fx.form.reset();
  const auto before = fixtures::TableContents(fx.path);
  {
    std::unique_ptr<Child> started;
    ASSERT_NO_FATAL_FAILURE(StartAfterAWait(fx, "build-chunk-tables", true, started));
    Child& child = *started;
    ASSERT_TRUE(child.WaitUntilItHoldsTheWriteLock(fx.path)) << child.Err();
    ASSERT_EQ(kill(child.pid, SIGINT), 0);
    ASSERT_TRUE(child.WaitUntilTaken(SIGINT)) << child.Err();
    ASSERT_EQ(kill(child.pid, SIGINT), 0);
    const int raw = child.Wait();
    ASSERT_TRUE(WIFSIGNALED(raw)) << raw << child.Err();
    EXPECT_EQ(WTERMSIG(raw), SIGINT);
    EXPECT_EQ(child.Err(), "");
  }
  EXPECT_EQ(fixtures::TableContents(fx.path), before);
  EXPECT_EQ(fixtures::SqliteFile(fx.path, false).Scalar("PRAGMA integrity_check").ToText(), "ok");

  Child again(fx.dir, {"build-chunk-tables", "--pricelist", fx.path});
  const int raw = again.Wait();
  ASSERT_TRUE(WIFEXITED(raw)) << raw;
  EXPECT_EQ(WEXITSTATUS(raw), 0) << again.Err();
  EXPECT_EQ(fixtures::SqliteFile(fx.path, false).Count("PriceList_1"), 50);
}

}  // namespace

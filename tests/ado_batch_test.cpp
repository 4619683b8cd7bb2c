// Transactions of a connection that batches them: each is a savepoint inside
// one outer transaction, committed once it has run for its time, when the
// connection is told to, after a rolled-back transaction and on close. What
// callers committed is never lost by a later failure, and what another
// connection sees is always whole transactions.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "ado/ado.h"
#include "ado/batch_timing.h"
#include "fixtures/access_connection.h"
#include "fixtures/sqlite_file.h"
#include "fixtures/temp_dir.h"

namespace {

using namespace std::chrono_literals;

class AdoBatch : public ::testing::Test {
 protected:
  AdoBatch() {
    fixtures::SqliteFile db(path);
    db.Exec("PRAGMA journal_mode=WAL");
    db.Exec("CREATE TABLE T (ID INTEGER, Name TEXT)");
  }
  ~AdoBatch() override { ado::SetBatchTiming(ado::BatchTiming{}); }

  // Batches of `batch`, with no pause for other writers.
  static void Timing(std::chrono::milliseconds batch) {
    ado::BatchTiming t;
    t.batch = batch;
    t.pauseEvery = 24h;
    t.pause = 0ms;
    ado::SetBatchTiming(t);
  }

  std::unique_ptr<ado::Connection> OpenBatched() {
    auto cn = std::make_unique<ado::Connection>();
    cn->SetConnectionString(fixtures::AccessConnectionString(path));
    cn->CommandTimeout = 5;
    cn->BatchTransactions = true;
    cn->Open();
    return cn;
  }

  // Entries 1 and 2 committed, entry 3 begun with its first row.
  static void TwoEntriesAndAnOpenOne(ado::Connection& cn) {
    Entry(cn, 1);
    Entry(cn, 2);
    cn.BeginTrans();
    cn.Execute("Insert Into T Values( 3, 'entry' )");
  }

  static void Entry(ado::Connection& cn, int id) {
    cn.BeginTrans();
    cn.Execute("Insert Into T Values( " + std::to_string(id) + ", 'entry' )");
    cn.Execute("Update T Set Name = 'entry " + std::to_string(id) + "' Where ID = " + std::to_string(id));
    cn.CommitTrans();
  }

  // What another program reads: committed rows only.
  std::string Committed() {
    fixtures::SqliteFile db(path, false);
    std::string ids;
    for (const auto& row : db.Rows("SELECT ID, Name FROM T ORDER BY ID")) {
      EXPECT_EQ(row[1].ToText(), "entry " + row[0].ToText()) << "half an entry is seen";
      ids += (ids.empty() ? "" : ",") + row[0].ToText();
    }
    return ids;
  }

  // Whether another program could take the write lock right now.
  bool AnotherCanWrite() {
    fixtures::SqliteFile db(path, false);
    sqlite3_busy_timeout(db.handle(), 0);
    if (sqlite3_exec(db.handle(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return false;
    sqlite3_exec(db.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    return true;
  }

  fixtures::TempDir dir;
  std::string path = dir.file("Parvex.accdb");
};

TEST_F(AdoBatch, EntriesReachTheDatabaseWhenTheBatchIsCommitted) {
  Timing(24h);
  auto cn = OpenBatched();
  Entry(*cn, 1);
  Entry(*cn, 2);
  EXPECT_FALSE(cn->InTransaction());
  EXPECT_TRUE(cn->HoldsTransaction());
  EXPECT_EQ(Committed(), "");
  EXPECT_FALSE(AnotherCanWrite());

  cn->CommitBatch();
  EXPECT_FALSE(cn->HoldsTransaction());
  EXPECT_EQ(Committed(), "1,2");
  EXPECT_TRUE(AnotherCanWrite());

  // A statement between entries goes with the batch that is open.
  Entry(*cn, 3);
  cn->Execute("Insert Into T Values( 4, 'entry 4' )");
  EXPECT_EQ(Committed(), "1,2");
  cn->CommitBatch();
  EXPECT_EQ(Committed(), "1,2,3,4");
}

TEST_F(AdoBatch, ABatchIsCommittedAtTheFirstEntryEndAfterItsTime) {
  Timing(0ms);
  auto cn = OpenBatched();
  for (int id = 1; id <= 3; ++id) {
    Entry(*cn, id);
    EXPECT_FALSE(cn->HoldsTransaction()) << "after entry " << id;
    EXPECT_EQ(Committed(), id == 1 ? "1" : id == 2 ? "1,2" : "1,2,3");
  }
}

TEST_F(AdoBatch, CommittingWhileAnEntryIsOpenWaitsForItsEnd) {
  Timing(24h);
  auto cn = OpenBatched();
  Entry(*cn, 1);
  cn->BeginTrans();
  cn->Execute("Insert Into T Values( 2, 'entry' )");
  cn->CommitBatch();  // the open entry is not cut in half
  EXPECT_EQ(Committed(), "");
  cn->Execute("Update T Set Name = 'entry 2' Where ID = 2");
  cn->CommitTrans();
  cn->CommitBatch();
  EXPECT_EQ(Committed(), "1,2");
}

// A failing entry in the middle of a batch: the entries before it are
// committed when it is rolled back, it leaves nothing, and the next entries
// go on in a new batch.
TEST_F(AdoBatch, FailingEntryRollsBackAloneAndTheEarlierOnesAreCommitted) {
  Timing(24h);
  auto cn = OpenBatched();
  TwoEntriesAndAnOpenOne(*cn);
  EXPECT_THROW(cn->Execute("Insert Into Missing Values( 3 )"), ado::Error);
  cn->RollbackTrans();
  EXPECT_FALSE(cn->HoldsTransaction());
  EXPECT_EQ(Committed(), "1,2");
  EXPECT_TRUE(AnotherCanWrite());

  Entry(*cn, 4);
  cn->CommitBatch();
  EXPECT_EQ(Committed(), "1,2,4");
}

struct EndCase {
  const char* name;
  bool close;  // Close(), or the connection object simply goes
};

class AdoBatchEnd : public AdoBatch, public ::testing::WithParamInterface<EndCase> {};

// Closing keeps what was committed and undoes the entry still open.
TEST_P(AdoBatchEnd, KeepsTheBatchAndRollsBackTheOpenEntry) {
  Timing(24h);
  {
    auto cn = OpenBatched();
    TwoEntriesAndAnOpenOne(*cn);
    if (GetParam().close) {
      cn->Close();
      EXPECT_FALSE(cn->HoldsTransaction());
    }
  }
  EXPECT_EQ(Committed(), "1,2");
  fixtures::SqliteFile db(path, false);
  EXPECT_EQ(db.Scalar("PRAGMA integrity_check").ToText(), "ok");
}

INSTANTIATE_TEST_SUITE_P(Ends, AdoBatchEnd,
                         ::testing::Values(EndCase{"Close", true}, EndCase{"Destruction", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A connection that does not batch commits each transaction on its own.
TEST_F(AdoBatch, WithoutBatchingEachTransactionIsCommittedAtOnce) {
  Timing(24h);
  auto cn = fixtures::OpenAccessConnection(path, 5);
  Entry(*cn, 1);
  EXPECT_FALSE(cn->HoldsTransaction());
  EXPECT_EQ(Committed(), "1");
}

// A statement that changes more pages than the page cache holds, committed
// on its own: once the statement has returned, a crash of the program (kill
// -9 while it is idle) must not bring the rows back, nor lose commits made
// after it.
TEST_F(AdoBatch, CommitOfAStatementLargerThanThePageCacheSurvivesAKill) {
  {
    fixtures::SqliteFile db(path, false);
    db.Exec("BEGIN");
    for (int i = 0; i < 40000; ++i)
      db.Exec("INSERT INTO T VALUES( " + std::to_string(i) + ", 'entry " + std::to_string(i) + " " +
              std::string(60, 'x') + "' )");
    db.Exec("COMMIT");
  }
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(ready[0]);
    try {
      auto cn = OpenBatched();
      cn->Execute("Delete From T Where ID % 2 = 0");
      cn->Execute("Insert Into T Values( -1, 'after' )");
      const char done = 'd';
      if (write(ready[1], &done, 1) != 1) _exit(2);
      for (;;) pause();  // idle until killed
    } catch (...) {
      _exit(3);
    }
  }
  close(ready[1]);
  char done = 0;
  ASSERT_EQ(read(ready[0], &done, 1), 1);
  close(ready[0]);
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));

  fixtures::SqliteFile db(path, false);
  EXPECT_EQ(db.Count("T", "ID % 2 = 0 AND ID >= 0"), 0);
  EXPECT_EQ(db.Count("T", "ID % 2 = 1"), 20000);
  EXPECT_EQ(db.Count("T", "ID = -1"), 1);
  EXPECT_EQ(db.Scalar("PRAGMA integrity_check").ToText(), "ok");
}

}  // namespace

// Transactions of a connection that batches them: each is a savepoint inside
// one outer transaction, committed once it has run for its time, when the
// connection is told to, after a rolled-back transaction and on close. What
// callers committed is never lost by a later failure, and what another
// connection sees is always whole transactions.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "ado/ado.h"
#include "ado/batch_timing.h"
#include "fixtures/access_connection.h"
#include "fixtures/failing_disk.h"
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
    // Room for the large rows that fill the file up to the connection's
    // limit, and rows whose missing parent only the commit finds.
    db.Exec("CREATE TABLE Ballast (Data BLOB)");
    db.Exec("CREATE TABLE Parent (ID INTEGER PRIMARY KEY)");
    db.Exec("CREATE TABLE Child (ParentID INTEGER REFERENCES Parent (ID) DEFERRABLE INITIALLY DEFERRED)");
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

  // The file may grow by a few pages only on this connection: a large row
  // then fails with a full disk.
  static void LimitGrowth(ado::Connection& cn) {
    const auto pages = cn.Query("PRAGMA page_count", false).rows.at(0).at(0).ToLong();
    cn.Execute("PRAGMA max_page_count = " + std::to_string(pages + 8));
  }

  // A row larger than the file may grow. An insert of one row needs no
  // statement journal, so the engine rolls back and ends the whole
  // transaction when the disk is full.
  static void FillTheDisk(ado::Connection& cn) { cn.Execute("Insert Into Ballast Values( zeroblob(2000000) )"); }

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
  bool AnotherCanWrite() { return !fixtures::WriteLockHeld(path); }

  // After a full disk that ended a batch: with the entries `committed` saved
  // and the lock free, the disk gets room again, and the connection writes
  // entry `id` and commits it as it closes.
  void WritesOnOnceTheDiskHasRoom(ado::Connection& cn, int id, const std::string& committed) {
    EXPECT_EQ(Committed(), committed);
    EXPECT_TRUE(AnotherCanWrite());
    cn.Execute("PRAGMA max_page_count = 1000000");
    Entry(cn, id);
    EXPECT_NO_THROW(cn.Close());
    EXPECT_EQ(Committed(), (committed.empty() ? "" : committed + ",") + std::to_string(id));
  }

  fixtures::TempDir dir;
  std::string path = dir.file("Parvex.accdb");
};

// Whether an error says that entries already committed into a batch were lost.
::testing::AssertionResult SaysEntriesNotSaved(const std::function<void()>& step, const std::string& cause = "") {
  try {
    step();
  } catch (const ado::EntriesNotSaved& e) {
    const std::string text = e.what();
    if (text.find(ado::kEntriesNotSaved) == std::string::npos)
      return ::testing::AssertionFailure() << "the error does not say what was lost: " << text;
    if (text.find(cause) == std::string::npos)
      return ::testing::AssertionFailure() << "the error does not name its cause \"" << cause << "\": " << text;
    // The engine's own codes of its cause go with it (a commit refused for a
    // constraint loses the batch too: the type, not the code, says the loss).
    if (e.codes().source != ado::ErrorSource::kEmbedded || e.codes().sqliteCode == 0)
      return ::testing::AssertionFailure() << "the engine's codes are lost (result code " << e.codes().sqliteCode
                                           << "): " << text;
    return ::testing::AssertionSuccess();
  } catch (const std::exception& e) {
    return ::testing::AssertionFailure() << "another error: " << e.what();
  }
  return ::testing::AssertionFailure() << "no error";
}

// Whether an error says that the engine ended the transaction and undid only
// the work of the failing entry (or, without batches, of the transaction): a
// failure of the database, but no loss of committed entries.
::testing::AssertionResult SaysOnlyThatIsUndone(const std::function<void()>& step, const std::string& words,
                                                const std::string& cause = "") {
  try {
    step();
  } catch (const ado::EntriesNotSaved& e) {
    return ::testing::AssertionFailure() << "a loss of committed entries: " << e.what();
  } catch (const ado::DatabaseFailure& e) {
    const std::string text = e.what();
    if (text.find(ado::kEntriesNotSaved) != std::string::npos)
      return ::testing::AssertionFailure() << "the words of a loss in another error: " << text;
    if (text.find(words) == std::string::npos)
      return ::testing::AssertionFailure() << "the error does not say \"" << words << "\": " << text;
    if (text.find(cause) == std::string::npos)
      return ::testing::AssertionFailure() << "the error does not name its cause \"" << cause << "\": " << text;
    return ::testing::AssertionSuccess();
  } catch (const std::exception& e) {
    return ::testing::AssertionFailure() << "another error: " << e.what();
  }
  return ::testing::AssertionFailure() << "no error";
}

const char* const kEntryUndone = "only the failing entry was undone";
const char* const kTransactionUndone = "ended the transaction itself and undid it";

TEST_F(AdoBatch, EntriesReachTheDatabaseWhenTheBatchIsCommitted) {
  Timing(24h);
  auto cn = OpenBatched();
  Entry(*cn, 1);
  Entry(*cn, 2);
  EXPECT_FALSE(cn->InTransaction());
  EXPECT_TRUE(fixtures::WriteLockHeld(*cn));
  EXPECT_EQ(Committed(), "");
  EXPECT_FALSE(AnotherCanWrite());

  cn->CommitBatch();
  EXPECT_FALSE(fixtures::WriteLockHeld(*cn));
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
    EXPECT_FALSE(fixtures::WriteLockHeld(*cn)) << "after entry " << id;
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
  EXPECT_FALSE(fixtures::WriteLockHeld(*cn));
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
      EXPECT_FALSE(fixtures::WriteLockHeld(path));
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
  EXPECT_FALSE(fixtures::WriteLockHeld(*cn));
  EXPECT_EQ(Committed(), "1");
}

// The engine ends the whole transaction by itself when the disk is full in
// the middle of an entry: the entries released into the batch since its last
// commit go with it. The failing statement says so; every further step of
// that entry is refused with the same words, so that nothing of it runs and
// is committed on its own; the rollback says it once more and leaves the
// connection ready for the next entry.
struct AfterEndCase {
  const char* name;
  std::function<void(ado::Connection&)> step;
};

void PrintTo(const AfterEndCase& c, std::ostream* os) { *os << c.name; }

const AfterEndCase kAfterEndCases[] = {
    {"Execute", [](ado::Connection& cn) { cn.Execute("Insert Into T Values( 99, 'entry 99' )"); }},
    {"Open",
     [](ado::Connection& cn) {
       ado::Recordset rs;
       rs.Open("Select ID From T", cn);
     }},
    {"Query", [](ado::Connection& cn) { (void)cn.Query("Select ID From T", false); }},
    {"CommitTrans", [](ado::Connection& cn) { cn.CommitTrans(); }},
    {"RollbackTrans", [](ado::Connection& cn) { cn.RollbackTrans(); }},
};

class AdoBatchEndedByEngine : public AdoBatch, public ::testing::WithParamInterface<AfterEndCase> {};

TEST_P(AdoBatchEndedByEngine, RefusesTheRestOfTheEntryAndSaysTheBatchWasLost) {
  Timing(24h);
  auto cn = OpenBatched();
  Entry(*cn, 1);
  cn->CommitBatch();
  Entry(*cn, 2);
  Entry(*cn, 3);
  cn->BeginTrans();
  cn->Execute("Insert Into T Values( 4, 'entry' )");
  LimitGrowth(*cn);
  EXPECT_TRUE(SaysEntriesNotSaved([&] { FillTheDisk(*cn); }, "database or disk is full"));
  // Entries 2 and 3 are gone with the open one; the lock is free at once.
  EXPECT_EQ(Committed(), "1");
  EXPECT_TRUE(AnotherCanWrite());

  EXPECT_TRUE(SaysEntriesNotSaved([&] { GetParam().step(*cn); }, "database or disk is full"));
  if (cn->InTransaction()) {
    // Still refused: the step changed nothing.
    EXPECT_TRUE(SaysEntriesNotSaved([&] { cn->Execute("Update T Set Name = 'changed' Where ID = 1"); }));
    EXPECT_EQ(Committed(), "1") << "a statement of the entry ran and was committed on its own";
    fixtures::SqliteFile db(path, false);
    EXPECT_EQ(db.Scalar("SELECT Name FROM T WHERE ID = 1").ToText(), "entry 1");
    EXPECT_TRUE(SaysEntriesNotSaved([&] { cn->RollbackTrans(); }));
  }
  EXPECT_FALSE(cn->InTransaction());
  // Ready again: the next entries are batched and committed as usual.
  cn->Execute("PRAGMA max_page_count = 1000000");
  Entry(*cn, 5);
  cn->CommitBatch();
  EXPECT_EQ(Committed(), "1,5");
  EXPECT_TRUE(AnotherCanWrite());
}

INSTANTIATE_TEST_SUITE_P(Steps, AdoBatchEndedByEngine, ::testing::ValuesIn(kAfterEndCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A statement between entries that the engine ends the batch with: the
// entries before it are lost, which it says; so do the next entry's start
// and every statement, until the batch is committed (which says it once
// more) or the connection closes.
TEST_F(AdoBatch, EndedBetweenEntriesRefusesTheConnectionUntilTheBatchCommitSaysSo) {
  Timing(24h);
  auto cn = OpenBatched();
  Entry(*cn, 1);
  Entry(*cn, 2);
  LimitGrowth(*cn);
  EXPECT_TRUE(SaysEntriesNotSaved([&] { FillTheDisk(*cn); }, "database or disk is full"));
  EXPECT_TRUE(SaysEntriesNotSaved([&] { cn->BeginTrans(); }));
  EXPECT_FALSE(cn->InTransaction());
  EXPECT_TRUE(SaysEntriesNotSaved([&] { cn->Execute("Insert Into T Values( 99, 'entry 99' )"); }));
  EXPECT_TRUE(SaysEntriesNotSaved([&] { cn->CommitBatch(); }, "database or disk is full"));
  WritesOnOnceTheDiskHasRoom(*cn, 3, "");
}

// The same on a connection that does not batch: its transaction is refused
// after the engine ended it, the rollback says so and the connection goes on.
// Nothing committed before was lost, and the error says only that the
// transaction was undone.
TEST_F(AdoBatch, WithoutBatchingATransactionEndedByTheEngineIsRefusedUntilRolledBack) {
  auto cn = fixtures::OpenAccessConnection(path, 5);
  Entry(*cn, 1);
  cn->BeginTrans();
  cn->Execute("Insert Into T Values( 2, 'entry 2' )");
  LimitGrowth(*cn);
  EXPECT_TRUE(SaysOnlyThatIsUndone([&] { FillTheDisk(*cn); }, kTransactionUndone, "database or disk is full"));
  EXPECT_TRUE(SaysOnlyThatIsUndone([&] { cn->Execute("Insert Into T Values( 3, 'entry 3' )"); }, kTransactionUndone));
  EXPECT_TRUE(SaysOnlyThatIsUndone([&] { cn->CommitTrans(); }, kTransactionUndone));
  EXPECT_EQ(Committed(), "1");
  EXPECT_TRUE(SaysOnlyThatIsUndone([&] { cn->RollbackTrans(); }, kTransactionUndone));
  cn->Execute("PRAGMA max_page_count = 1000000");
  Entry(*cn, 4);
  EXPECT_EQ(Committed(), "1,4");
}

// The first entry of a batch that the engine ends: no entry had been
// released into the batch since its last commit, so nothing committed is
// lost, and the error says that the failing entry alone was undone, from
// the failing statement to the rollback.
TEST_F(AdoBatch, AnEndedFirstEntryOfABatchLosesNothingCommittedAndSaysSo) {
  Timing(24h);
  auto cn = OpenBatched();
  Entry(*cn, 1);
  Entry(*cn, 2);
  cn->CommitBatch();
  cn->BeginTrans();
  cn->Execute("Insert Into T Values( 3, 'entry' )");
  LimitGrowth(*cn);
  EXPECT_TRUE(SaysOnlyThatIsUndone([&] { FillTheDisk(*cn); }, kEntryUndone, "database or disk is full"));
  EXPECT_TRUE(SaysOnlyThatIsUndone([&] { cn->Execute("Insert Into T Values( 4, 'entry 4' )"); }, kEntryUndone));
  EXPECT_TRUE(SaysOnlyThatIsUndone([&] { cn->RollbackTrans(); }, kEntryUndone));
  WritesOnOnceTheDiskHasRoom(*cn, 5, "1,2");
}

// A transaction that nobody committed is never committed by the close of a
// connection that does not batch, whatever began it.
TEST_F(AdoBatch, CloseWithoutBatchingNeverCommitsAnOpenTransaction) {
  auto cn = fixtures::OpenAccessConnection(path, 5);
  Entry(*cn, 1);
  cn->Execute("BEGIN IMMEDIATE");
  cn->Execute("Insert Into T Values( 2, 'entry 2' )");
  EXPECT_NO_THROW(cn->CommitBatch());
  EXPECT_FALSE(AnotherCanWrite());
  EXPECT_NO_THROW(cn->Close());
  EXPECT_EQ(Committed(), "1");
  EXPECT_TRUE(AnotherCanWrite());
}

// A disk that fills up in a statement with a journal of its own (one that
// changes many rows and may stop half-way) undoes only that statement: the
// entry and the batch stay, and the entry may go on or be rolled back alone.
TEST_F(AdoBatch, AFullDiskThatUndoesOnlyItsStatementKeepsTheBatch) {
  Timing(24h);
  auto cn = OpenBatched();
  Entry(*cn, 1);
  cn->BeginTrans();
  cn->Execute("Insert Into T Values( 2, 'entry' )");
  LimitGrowth(*cn);
  try {
    cn->Execute("Insert Into Ballast Select zeroblob(500000) From T");
    ADD_FAILURE() << "the disk did not fill up";
  } catch (const ado::EntriesNotSaved& e) {
    ADD_FAILURE() << "the batch was not lost: " << e.what();
  } catch (const ado::Error& e) {
    EXPECT_NE(std::string(e.what()).find("database or disk is full"), std::string::npos) << e.what();
  }
  EXPECT_TRUE(fixtures::WriteLockHeld(*cn));
  cn->RollbackTrans();
  EXPECT_EQ(Committed(), "1");
}

// An I/O error (here the disk refuses to write the log) ends the transaction
// too: in a statement that has to move its pages to the log half-way, or in
// the batch's commit. Either way the error says that the entries since the
// last commit were lost, nothing of them is written, the lock is free, and
// the connection goes on once the disk works again.
struct IoErrorCase {
  const char* name;
  std::function<void(ado::Connection&, fixtures::FailingDisk&)> step;
};

void PrintTo(const IoErrorCase& c, std::ostream* os) { *os << c.name; }

const IoErrorCase kIoErrorCases[] = {
    {"InAStatement",
     [](ado::Connection& cn, fixtures::FailingDisk& disk) {
       cn.Execute("PRAGMA cache_size = 10");  // a large row cannot wait in memory for the commit
       cn.BeginTrans();
       cn.Execute("Insert Into T Values( 3, 'entry' )");
       disk.Fail(true);
       EXPECT_TRUE(SaysEntriesNotSaved([&] { cn.Execute("Insert Into Ballast Values( zeroblob(2000000) )"); },
                                       "disk I/O error"));
       EXPECT_TRUE(SaysEntriesNotSaved([&] { cn.Execute("Insert Into T Values( 4, 'entry 4' )"); }));
       EXPECT_TRUE(SaysEntriesNotSaved([&] { cn.RollbackTrans(); }, "disk I/O error"));
     }},
    {"InTheBatchCommit",
     [](ado::Connection& cn, fixtures::FailingDisk& disk) {
       disk.Fail(true);
       EXPECT_TRUE(SaysEntriesNotSaved([&] { cn.CommitBatch(); }, "disk I/O error"));
     }},
};

class AdoBatchIoError : public AdoBatch, public ::testing::WithParamInterface<IoErrorCase> {};

TEST_P(AdoBatchIoError, EndsTheBatchAndSaysSo) {
  Timing(24h);
  fixtures::FailingDisk disk;
  auto cn = OpenBatched();
  Entry(*cn, 1);
  cn->CommitBatch();
  Entry(*cn, 2);
  GetParam().step(*cn, disk);
  EXPECT_GT(disk.refused(), 0);
  disk.Fail(false);
  EXPECT_FALSE(cn->InTransaction());
  EXPECT_EQ(Committed(), "1");
  EXPECT_TRUE(AnotherCanWrite());

  Entry(*cn, 5);
  cn->CommitBatch();
  EXPECT_EQ(Committed(), "1,5");
  cn->Close();
  fixtures::SqliteFile db(path, false);
  EXPECT_EQ(db.Scalar("PRAGMA integrity_check").ToText(), "ok");
}

INSTANTIATE_TEST_SUITE_P(Moments, AdoBatchIoError, ::testing::ValuesIn(kIoErrorCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The batch's commit fails (here: a row whose parent is missing, which the
// engine checks only when the whole batch commits). Wherever that commit
// comes, its failure is raised with the words that say the entries since the
// last commit were lost, none of the batch is written, and the lock is free.
struct FailedCommitCase {
  const char* name;
  std::chrono::milliseconds batch;
  // Ends the entry with the missing parent, then reaches the batch's commit.
  std::function<void(ado::Connection&)> step;
  const char* committed;  // what the database holds afterwards
  bool closes = false;    // the step closes the connection
};

void PrintTo(const FailedCommitCase& c, std::ostream* os) { *os << c.name; }

const FailedCommitCase kFailedCommitCases[] = {
    {"CommitBatch", 24h, [](ado::Connection& cn) { cn.CommitTrans(); cn.CommitBatch(); }, "1"},
    {"Close", 24h, [](ado::Connection& cn) { cn.CommitTrans(); cn.Close(); }, "1", true},
    {"CloseWithAnEntryOpen", 24h,
     [](ado::Connection& cn) {
       cn.CommitTrans();
       cn.BeginTrans();
       cn.Execute("Insert Into T Values( 4, 'entry' )");
       cn.Close();
     },
     "1", true},
    {"RollbackOfTheNextEntry", 24h,
     [](ado::Connection& cn) {
       cn.CommitTrans();
       cn.BeginTrans();
       cn.Execute("Insert Into T Values( 4, 'entry' )");
       cn.RollbackTrans();
     },
     "1"},
    // Each entry is committed at its end: entry 2 is written, 3 is not.
    {"CommitOfTheEntryAfterItsTime", 0ms, [](ado::Connection& cn) { cn.CommitTrans(); }, "1,2"},
};

class AdoBatchFailedCommit : public AdoBatch, public ::testing::WithParamInterface<FailedCommitCase> {};

TEST_P(AdoBatchFailedCommit, IsRaisedAndWritesNothingOfTheBatch) {
  const FailedCommitCase& c = GetParam();
  Timing(c.batch);
  auto cn = OpenBatched();
  cn->Execute("PRAGMA foreign_keys = ON");
  Entry(*cn, 1);
  cn->CommitBatch();
  Entry(*cn, 2);
  cn->BeginTrans();
  cn->Execute("Insert Into T Values( 3, 'entry 3' )");
  cn->Execute("Insert Into Child Values( 42 )");

  EXPECT_TRUE(SaysEntriesNotSaved([&] { c.step(*cn); }, "FOREIGN KEY constraint failed"));
  EXPECT_EQ(Committed(), c.committed);
  EXPECT_TRUE(AnotherCanWrite());
  EXPECT_EQ(cn->State(), c.closes ? 0 : 1);
  if (c.closes) return;
  // The entry whose commit failed is over; the connection goes on.
  if (cn->InTransaction()) {
    EXPECT_NO_THROW(cn->RollbackTrans());
  }
  Entry(*cn, 5);
  cn->CommitBatch();
  EXPECT_EQ(Committed(), std::string(c.committed) + ",5");
  fixtures::SqliteFile db(path, false);
  EXPECT_EQ(db.Count("Child"), 0);
}

INSTANTIATE_TEST_SUITE_P(Commits, AdoBatchFailedCommit, ::testing::ValuesIn(kFailedCommitCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A connection that simply goes, with a batch that cannot be committed: no
// caller is left to raise the error to, so it goes to standard error.
TEST_F(AdoBatch, FailedCommitOnDestructionIsReportedOnStandardError) {
  Timing(24h);
  {
    auto cn = OpenBatched();
    cn->Execute("PRAGMA foreign_keys = ON");
    Entry(*cn, 1);
    cn->BeginTrans();
    cn->Execute("Insert Into Child Values( 42 )");
    cn->CommitTrans();
    ::testing::internal::CaptureStderr();
    cn.reset();
  }
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find(ado::kEntriesNotSaved), std::string::npos) << err;
  EXPECT_NE(err.find("FOREIGN KEY constraint failed"), std::string::npos) << err;
  EXPECT_EQ(Committed(), "");
  EXPECT_TRUE(AnotherCanWrite());
}

// The rollback of an entry fails (its savepoint was taken away by a RELEASE
// of the caller's own): the part of the entry written before that RELEASE
// is in the batch by now. The whole batch is rolled back, so that no later
// commit writes half an entry, and the rollback says what was lost.
TEST_F(AdoBatch, FailedRollbackOfAnEntryDropsTheBatchInsteadOfWritingHalfOfIt) {
  Timing(24h);
  auto cn = OpenBatched();
  Entry(*cn, 1);
  cn->CommitBatch();
  Entry(*cn, 2);
  cn->BeginTrans();
  cn->Execute("Insert Into T Values( 3, 'entry' )");
  cn->Execute("RELEASE entry");
  cn->Execute("Insert Into T Values( 4, 'entry' )");
  EXPECT_TRUE(SaysEntriesNotSaved([&] { cn->RollbackTrans(); }, "no such savepoint"));
  EXPECT_FALSE(cn->InTransaction());
  EXPECT_FALSE(fixtures::WriteLockHeld(*cn));
  EXPECT_TRUE(AnotherCanWrite());
  EXPECT_NO_THROW(cn->Close());
  EXPECT_EQ(Committed(), "1");  // Committed() also fails on half an entry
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

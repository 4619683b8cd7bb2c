// Another program using the same SQLite file: our statements, transactions
// and the switch to WAL wait for its locks instead of failing at once.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "ado/ado.h"
#include "fixtures/access_connection.h"
#include "fixtures/sqlite_file.h"
#include "fixtures/temp_dir.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

using fixtures::AccessConnectionString;

// Holds the write lock of the file from a thread of its own for `hold`, once
// it has the lock (`taken` tells when).
class LockHolder {
 public:
  LockHolder(const std::string& path, std::chrono::milliseconds hold) {
    thread_ = std::thread([this, path, hold] {
      fixtures::SqliteFile db(path, false);
      db.Exec("BEGIN IMMEDIATE");
      db.Exec("INSERT INTO T VALUES( 1000, 'holder' )");
      taken_ = true;
      std::this_thread::sleep_for(hold);
      db.Exec("COMMIT");
    });
    while (!taken_) std::this_thread::sleep_for(1ms);
  }
  ~LockHolder() { thread_.join(); }

 private:
  std::atomic<bool> taken_{false};
  std::thread thread_;
};

class AdoLocking : public ::testing::Test {
 protected:
  AdoLocking() {
    fixtures::SqliteFile db(path);
    db.Exec("PRAGMA journal_mode=WAL");
    db.Exec("CREATE TABLE T (ID INTEGER, Name TEXT)");
    db.Exec("CREATE TABLE Busy (ID INTEGER)");
  }
  std::unique_ptr<ado::Connection> Open() { return fixtures::OpenAccessConnection(path, 20); }

  // A connection whose waits for another writer are heard in `heard`, each
  // as its file and limit.
  std::unique_ptr<ado::Connection> OpenHeard(int commandTimeout) {
    auto hooks = std::make_shared<ado::ConnectionHooks>();
    hooks->onWaitForWriter = [this](const std::string& file, int seconds) {
      heard.push_back(file + " " + std::to_string(seconds));
    };
    auto cn = std::make_unique<ado::Connection>(hooks);
    cn->SetConnectionString(AccessConnectionString(path));
    cn->CommandTimeout = commandTimeout;
    cn->Open();
    return cn;
  }

  fixtures::TempDir dir;
  std::string path = dir.file("Parvex.accdb");
  std::vector<std::string> heard;
};

TEST_F(AdoLocking, TransactionWaitsForAnotherWritersLock) {
  auto cn = Open();
  const auto start = Clock::now();
  {
    LockHolder holder(path, 700ms);
    cn->BeginTrans();  // waits here until the holder commits
    EXPECT_GE(Clock::now() - start, 500ms);
    ado::Recordset rs;
    rs.Open("Select Count(*) As N From T", *cn);
    EXPECT_EQ(rs.Fields("N").ToLong(), 1);  // the holder's row is seen
    rs.Close();
    cn->Execute("Insert Into T Values( 1, 'ours' )");
    cn->CommitTrans();
  }
  EXPECT_EQ(fixtures::SqliteFile(path, false).Count("T"), 2);
}

// A transaction that reads before it writes, while another connection commits
// a row every few milliseconds: every one of ours gets its write through.
TEST_F(AdoLocking, ReadThenWriteTransactionsSurviveAStreamOfCommits) {
  std::atomic<bool> stop{false};
  std::thread writer([&] {
    fixtures::SqliteFile db(path, false);
    for (int i = 0; !stop; ++i) {
      db.Exec("INSERT INTO Busy VALUES( " + std::to_string(i) + " )");
      std::this_thread::sleep_for(2ms);
    }
  });
  auto cn = Open();
  std::string failure;
  for (int i = 0; i < 60 && failure.empty(); ++i) {
    try {
      cn->BeginTrans();
      ado::Recordset rs;
      rs.Open("Select Count(*) As N From Busy", *cn);
      rs.Close();
      std::this_thread::sleep_for(3ms);  // the writer commits meanwhile
      cn->Execute("Insert Into T Values( " + std::to_string(i) + ", 'row' )");
      cn->CommitTrans();
    } catch (const ado::Error& e) {
      failure = e.what();
    }
  }
  stop = true;
  writer.join();
  EXPECT_EQ(failure, "");
  EXPECT_EQ(fixtures::SqliteFile(path, false).Count("T"), 60);
}

// A file in rollback-journal mode that another program is writing opens
// without a wait, is read, and keeps its mode: opening and reading change
// nothing of it.
TEST_F(AdoLocking, ARollbackJournalFileOpensWithoutWaitingAndKeepsItsMode) {
  fixtures::SetJournalMode(path, "DELETE");
  {
    fixtures::SqliteFile other(path, false);
    other.Exec("BEGIN IMMEDIATE");
    other.Exec("INSERT INTO T VALUES( 1000, 'other' )");
    auto cn = OpenHeard(20);
    ado::Recordset rs;
    rs.Open("Select Count(*) As N From T", *cn);
    EXPECT_EQ(rs.Fields("N").ToLong(), 0);  // the other program's row is not committed yet
    rs.Close();
    cn->Close();
    other.Exec("COMMIT");
  }
  EXPECT_EQ(heard, std::vector<std::string>{});
  EXPECT_FALSE(fixtures::InWal(path));
}

// One statement waits for another program's write lock once, for the
// connection's CommandTimeout in all, whatever the file's journal mode and
// even when the file must be switched to WAL first (its second write on a
// file in rollback-journal mode): announced once, and its error names the
// file and the statement that waited. Once the other program has committed,
// the same statement goes through.
struct WaitCase {
  const char* name;
  const char* mode;   // the file's journal mode
  bool afterAChange;  // the connection committed a change before
  bool begin;         // the statement that waits begins a transaction (else an insert)
};

void PrintTo(const WaitCase& c, std::ostream* os) { *os << c.name; }

class OneWait : public AdoLocking, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(OneWait, IsAnnouncedOnceAndItsErrorNamesTheStatement) {
  const WaitCase& c = GetParam();
  fixtures::SetJournalMode(path, c.mode);
  auto cn = OpenHeard(1);
  if (c.afterAChange) cn->Execute("Insert Into T Values( 1, 'before' )");
  const std::string insert = "Insert Into T Values( 2, 'ours' )";
  auto statement = [&] {
    if (!c.begin) return cn->Execute(insert);
    cn->BeginTrans();
    cn->Execute(insert);
    cn->CommitTrans();
  };
  fixtures::SqliteFile other(path, false);
  other.Exec("BEGIN IMMEDIATE");
  other.Exec("INSERT INTO T VALUES( 1000, 'other' )");
  try {
    statement();
    ADD_FAILURE() << "no error";
  } catch (const ado::DatabaseFailure& e) {
    const std::string text = e.what();
    EXPECT_NE(text.find("another program is writing " + path), std::string::npos) << text;
    EXPECT_NE(text.find("the statement that waited: " + (c.begin ? std::string("BEGIN IMMEDIATE") : insert)),
              std::string::npos)
        << text;
  }
  EXPECT_FALSE(cn->InTransaction());
  EXPECT_EQ(heard, std::vector<std::string>{path + " 1"});
  other.Exec("COMMIT");
  statement();
  EXPECT_EQ(heard.size(), 1u);
  EXPECT_EQ(other.Count("T"), c.afterAChange ? 3 : 2);
}

INSTANTIATE_TEST_SUITE_P(
    Statements, OneWait,
    ::testing::Values(WaitCase{"RollbackJournalInsert", "DELETE", false, false},
                      WaitCase{"RollbackJournalBegin", "DELETE", false, true},
                      WaitCase{"SwitchToWalThenInsert", "DELETE", true, false},
                      WaitCase{"SwitchToWalThenBegin", "DELETE", true, true},
                      WaitCase{"WalInsert", "WAL", false, false}, WaitCase{"WalBegin", "WAL", true, true}),
    [](const auto& i) { return std::string(i.param.name); });

// The wait has its limit: the command timeout. The error names the file.
TEST_F(AdoLocking, LockHeldBeyondTheTimeoutEndsTheWaitWithAnError) {
  auto cn = fixtures::OpenAccessConnection(path, 1);
  LockHolder holder(path, 2500ms);
  const auto start = Clock::now();
  try {
    cn->BeginTrans();
    ADD_FAILURE() << "no error";
  } catch (const ado::Error& e) {
    EXPECT_NE(std::string(e.what()).find("database is locked: another program is writing " + path),
              std::string::npos)
        << e.what();
  }
  EXPECT_FALSE(cn->InTransaction());
  EXPECT_GE(Clock::now() - start, 800ms);
}

// The hooks hear once, with the file and the limit, that a statement waits
// for another writer; a statement that gets the lock after the wait goes on.
TEST_F(AdoLocking, AWaitIsAnnouncedOnceWithItsFile) {
  auto heardConnection = OpenHeard(20);
  ado::Connection& cn = *heardConnection;
  {
    LockHolder holder(path, 600ms);
    cn.Execute("Insert Into T Values( 1, 'ours' )");  // waits here, through many sleeps
  }
  EXPECT_EQ(heard, std::vector<std::string>{path + " 20"});
  // Ours went in after the other program had committed its row.
  ado::Recordset rs;
  rs.Open("Select ID From T Order By rowid", cn);
  EXPECT_EQ(rs.Fields("ID").ToLong(), 1000);
  rs.Close();
  cn.BeginTrans();  // no wait: nothing more is heard
  cn.CommitTrans();
  EXPECT_EQ(heard.size(), 1u);
  EXPECT_EQ(fixtures::SqliteFile(path, false).Count("T"), 2);
}

// A wait can be ended from outside (Ctrl-C in corrisel-prep) long before its
// limit: the statement then fails as when the wait runs out, while the other
// program still holds the lock. The limit here is an hour: a wait that did
// not end would outlast the test's own time limit.
TEST_F(AdoLocking, AWaitEndsWhenAskedToWhileTheLockIsStillHeld) {
  auto hooks = std::make_shared<ado::ConnectionHooks>();
  std::atomic<bool> end{false};
  int announcements = 0;
  bool announcedBeforeTheEnd = false;
  hooks->endWait = [&] { return end.load(); };
  hooks->onWaitForWriter = [&](const std::string&, int) {
    ++announcements;
    if (announcements == 1) announcedBeforeTheEnd = !end.load();
    end = true;  // Ctrl-C, as soon as the wait is announced
  };
  ado::Connection cn(hooks);
  cn.SetConnectionString(AccessConnectionString(path));
  cn.CommandTimeout = 3600;
  cn.Open();
  fixtures::SqliteFile other(path, false);
  other.Exec("BEGIN IMMEDIATE");
  other.Exec("INSERT INTO T VALUES( 1000, 'other' )");
  EXPECT_THROW(cn.BeginTrans(), ado::Error);
  EXPECT_THROW(cn.Execute("Insert Into T Values( 1, 'ours' )"), ado::Error);
  EXPECT_FALSE(cn.InTransaction());
  EXPECT_TRUE(announcedBeforeTheEnd);
  EXPECT_EQ(announcements, 2);  // once for each statement that waited
  other.Exec("COMMIT");
  EXPECT_EQ(fixtures::SqliteFile(path, false).Count("T"), 1);
}

}  // namespace
